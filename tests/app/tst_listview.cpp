// The report view of the lists: keys, selection, widths in twips, first-start widths, header
// captions, one-line columns, alignment.
#include "app/ListHeader.h"
#include "app/ListSource.h"
#include "app/ListView.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QtTest>

namespace {

const QStringList journalColumns = {"№", "Дата платежа", "Сумма", "Контрагент",
                                    "Содержание платежа"};

// A journal-shaped list: "Сумма" right-aligned, the purpose on one line.
std::unique_ptr<ListView> journalList() {
    auto list = std::make_unique<ListView>();
    list->setColumns(journalColumns);
    list->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    list->setColumnSingleLine(4);
    return list;
}

QVector<ListRow> numberedRows(int count, int firstId = 1) {
    QVector<ListRow> rows;
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        rows.append(ListRow(QStringLiteral("id%1").arg(id),
                            {QString::number(id), "15.05.2026", "1 234,50",
                             QStringLiteral("ООО \"Поставщик %1\"").arg(id), "Оплата"}));
    }
    return rows;
}

QStringList keysOf(const ListView& list) {
    QStringList keys;
    for (int i = 0; i < list.rowCount(); ++i)
        keys << list.rowKey(i);
    return keys;
}

// A list of `count` rows made up as they are read: row i has the key "id<i+1>" and its place is
// i. Every read is counted, and the rows passed over by each.
class CountingSource : public ListSource {
public:
    explicit CountingSource(int count) : rows(count) {}
    int rows;
    int reads = 0;
    int passedOver = 0;
    bool fail = false;
    bool later = false;
    int counts = 0;

    DbResult<int> count() override {
        ++counts;
        return rows;
    }
    bool countsLater() const override { return later; }
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit) override {
        ++reads;
        passedOver += skip;
        if (fail)
            return DbError{3146, "сбой чтения"};
        int first = forward ? (from.isValid() ? from.toInt() + 1 : 0) + skip
                            : (from.isValid() ? from.toInt() : rows) - skip - limit;
        first = qMax(0, first);
        Page page;
        for (int i = first; i < qMin(rows, first + limit); ++i)
            page.rows.append(ListRow(QStringLiteral("id%1").arg(i + 1),
                                     {QString::number(i + 1), "15.05.2026", "1,00", "x", "y"}));
        if (!page.rows.isEmpty()) {
            page.first = first;
            page.last = first + int(page.rows.size()) - 1;
        }
        return page;
    }
    DbResult<int> position(const QString& key, int) override {
        const int id = key.mid(2).toInt();
        return id >= 1 && id <= rows ? id - 1 : -1;
    }
};

} // namespace

class TestListView : public QObject {
    Q_OBJECT
private slots:
    void modelPassesTester();
    void pagedRowsReadAsShown();
    // A source that counts later: its first page shows at once, the count is never asked of
    // it, and the rows after the first page come when the count is given.
    void countGivenAfterTheFirstPage() {
        for (const int total : {0, 5, ListModel::PageRows, 1000}) {
            ListView list;
            auto source = std::make_unique<CountingSource>(total);
            source->later = true;
            CountingSource* raw = source.get();
            QVERIFY(list.setSource(std::move(source)));
            QCOMPARE(raw->counts, 0);
            QCOMPARE(raw->reads, 1);
            QCOMPARE(list.rowCount(), qMin(total, int(ListModel::PageRows)));
            QCOMPARE(list.listModel()->isCountPending(), total >= ListModel::PageRows);
            QAbstractItemModelTester tester(list.listModel(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            list.listModel()->setCount(total);
            QVERIFY(!list.listModel()->isCountPending());
            QCOMPARE(list.rowCount(), total);
            if (total > 0) {
                QCOMPARE(list.rowKey(total - 1), QString("id%1").arg(total));
            }
            // A count smaller than the page takes the rows past it away.
            list.listModel()->setCount(total / 2);
            QCOMPARE(list.rowCount(), total / 2);
        }
    }
    void rowsKeepOrderAndCells();
    void fillingSelectsFirstRow();
    void selectByKey_data();
    void selectByKey();
    void selectLastScrollsIntoView();
    void removeRowKeepsARowSelected_data();
    void removeRowKeepsARowSelected();
    void keyChangedSignal();
    void userCannotClearSelection();
    void extendedSelection();
    void doubleClickActivates();
    void enterIsLeftToTheWindow();
    void widthTwips_data();
    void widthTwips();
    void widthAfterUserResize();
    void firstStartWidth_data();
    void firstStartWidth();
    void narrowHeaderEndsInEllipsis_data();
    void narrowHeaderEndsInEllipsis();
    void oneLineColumn_data();
    void oneLineColumn();
    void toolTipsAndTags();
    void rightAlignedColumn();
    void nothingIsEditable();
    void rowNumberColumn();
};

void TestListView::modelPassesTester() {
    ListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumns(journalColumns);
    model.setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    model.setColumnSingleLine(4, true);
    model.setRows(numberedRows(50));
    ListRow short_("id99", {"99"});
    short_.setToolTip(3, "подсказка");
    short_.setTag(1, "7");
    model.addRow(short_);
    QVERIFY(model.setText(3, 4, "две\r\nстроки"));
    QVERIFY(model.setToolTip(3, 4, "две\r\nстроки"));
    QVERIFY(model.setTag(3, 0, "5"));
    QVERIFY(model.removeRow(0));
    QVERIFY(model.removeRow(model.count() - 1));
    QVERIFY(!model.removeRow(model.count()));
    model.setColumnAlignment(0, Qt::AlignHCenter | Qt::AlignVCenter);
    model.setColumns({"Код", "Наименование", "Полное наименование"});
    model.clear();
    model.setRows({});
    QCOMPARE(model.rowCount(), 0);
}

void TestListView::rowsKeepOrderAndCells() {
    auto list = journalList();
    QVector<ListRow> rows = numberedRows(3, 5);
    rows.append(ListRow("id2", {"2"})); // fewer texts than columns
    list->setRows(std::move(rows));
    list->addRow("id1", {"1", "01.01.2026"});

    QCOMPARE(keysOf(*list), QStringList({"id5", "id6", "id7", "id2", "id1"}));
    QCOMPARE(list->text(1, 0), "6");
    QCOMPARE(list->text(1, 3), "ООО \"Поставщик 6\"");
    QCOMPARE(list->text(3, 4), QString());
    QCOMPARE(list->text(4, 1), "01.01.2026");
    QCOMPARE(list->findRow("id7"), 2);
    QCOMPARE(list->findRow("id70"), -1);
    QCOMPARE(list->findRow(""), -1);
    // Out of range asks give nothing and change nothing.
    QCOMPARE(list->text(9, 0), QString());
    QCOMPARE(list->text(0, 9), QString());
    QCOMPARE(list->rowKey(-1), QString());
    QVERIFY(!list->setText(9, 0, "x"));
    QVERIFY(!list->setText(0, 5, "x"));
    QVERIFY(!list->removeRow(5));
    QCOMPARE(list->rowCount(), 5);

    QVERIFY(list->setText(0, 3, "ИП Иванов"));
    QCOMPARE(list->text(0, 3), "ИП Иванов");

    list->clear();
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(list->selectedKey(), QString());
    QCOMPARE(list->columnCount(), 5);

    // The widget's own tool tip is still there beside the cells' ones.
    list->setToolTip("Список");
    QCOMPARE(list->toolTip(), "Список");
}

void TestListView::fillingSelectsFirstRow() {
    auto list = journalList();
    QCOMPARE(list->selectedRow(), -1);
    QCOMPARE(list->selectedKey(), QString());

    list->addRow("id4", {"4"});
    QCOMPARE(list->selectedKey(), "id4");
    list->addRow("id8", {"8"});
    QCOMPARE(list->selectedKey(), "id4"); // adding does not move the selection

    list->selectRow(1);
    list->setRows(numberedRows(10, 20));
    QCOMPARE(list->selectedRow(), 0);
    QCOMPARE(list->selectedKey(), "id20");
    QCOMPARE(list->currentIndex().row(), 0); // the keyboard starts from the selected row

    // New captions keep the rows and a selected one.
    list->setColumns({"Код", "Наименование", "Полное наименование"});
    QCOMPARE(list->selectedKey(), "id20");

    list->setRows({});
    QCOMPARE(list->selectedRow(), -1);
    QCOMPARE(list->selectedKey(), QString());
}

void TestListView::selectByKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("selected");
    QTest::newRow("present") << "id7" << true << "id7";
    QTest::newRow("last") << "id10" << true << "id10";
    QTest::newRow("missing") << "id77" << false << "id3";
    QTest::newRow("prefix of a key") << "id1" << true << "id1";
    QTest::newRow("empty") << "" << false << "id3";
    QTest::newRow("case differs") << "ID7" << false << "id3";
}

void TestListView::selectByKey() {
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, selected);
    auto list = journalList();
    list->setRows(numberedRows(10));
    QVERIFY(list->selectByKey("id3"));
    QSignalSpy changed(list.get(), &ListView::currentKeyChanged);

    QCOMPARE(list->selectByKey(key), found);
    QCOMPARE(list->selectedKey(), selected);
    QCOMPARE(changed.count(), selected == "id3" ? 0 : 1);
}

void TestListView::selectLastScrollsIntoView() {
    auto list = journalList();
    list->resize(400, 200);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setRows(numberedRows(1000));
    QCOMPARE(list->verticalScrollBar()->value(), 0);

    list->selectLastAndScroll();
    QCOMPARE(list->selectedRow(), 999);
    QCOMPARE(list->selectedKey(), "id1000");
    const QRect last = list->visualRect(list->listModel()->index(999, 0));
    QVERIFY(list->viewport()->rect().contains(last));

    list->selectFirst();
    QCOMPARE(list->selectedKey(), "id1");
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->listModel()->index(0, 0))));

    QVERIFY(list->selectByKey("id500"));
    QVERIFY(
        list->viewport()->rect().intersects(list->visualRect(list->listModel()->index(499, 0))));

    // On an empty list both are harmless.
    list->clear();
    list->selectLastAndScroll();
    list->selectFirst();
    QCOMPARE(list->selectedRow(), -1);
}

void TestListView::removeRowKeepsARowSelected_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("selected in the middle") << 1 << 1 << "id3";
    QTest::newRow("selected last") << 2 << 2 << "id2";
    QTest::newRow("selected first") << 0 << 0 << "id2";
    QTest::newRow("another row") << 2 << 0 << "id3";
}

void TestListView::removeRowKeepsARowSelected() {
    QFETCH(int, selected);
    QFETCH(int, removed);
    QFETCH(QString, selectedAfter);
    auto list = journalList();
    list->setRows(numberedRows(3));
    QVERIFY(list->selectRow(selected));
    QVERIFY(list->removeRow(removed));
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->selectedKey(), selectedAfter);
}

void TestListView::keyChangedSignal() {
    auto list = journalList();
    QSignalSpy changed(list.get(), &ListView::currentKeyChanged);

    list->setRows(numberedRows(100));
    QCOMPARE(changed.count(), 1); // one signal for a whole reload
    QCOMPARE(changed.takeFirst().at(0).toString(), "id1");

    list->selectRow(4);
    QCOMPARE(changed.takeFirst().at(0).toString(), "id5");

    list->setRows(numberedRows(5, 30));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toString(), "id30");

    list->clear();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toString(), QString());
}

void TestListView::userCannotClearSelection() {
    auto list = journalList();
    list->resize(500, 300);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setRows(numberedRows(3));
    QSignalSpy clicked(list.get(), &ListView::rowClicked);

    const QPoint second = list->visualRect(list->listModel()->index(1, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(list->selectedKey(), "id2");
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);

    // Ctrl+click on the selected row, and a click below the last row, keep it selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    QCOMPARE(list->selectedKey(), "id2");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(10, list->viewport()->height() - 5));
    QCOMPARE(list->selectedKey(), "id2");
    QCOMPARE(clicked.count(), 2);

    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Down);
    QCOMPARE(list->selectedKey(), "id3");
    QTest::keyClick(list.get(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(list->selectedKey(), "id3");
}

// As an option several rows may be selected; the one-row commands act on the current row and
// the last selected row still cannot be taken away. Without the option Ctrl+click selects one.
void TestListView::extendedSelection() {
    auto list = journalList();
    list->resize(500, 300);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setRows(numberedRows(5));
    const auto at = [&](int row) {
        return list->visualRect(list->listModel()->index(row, 1)).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
    QCOMPARE(list->selectedKeys(), QStringList{"id3"});

    list->setExtendedSelection(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(1));
    QCOMPARE(list->selectedKeys(), QStringList({"id2", "id4"}));
    QCOMPARE(list->selectedKey(), "id2");
    QCOMPARE(list->selectedRow(), 1);
    // Ctrl+click takes a row out; the current row left, the first selected one counts.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(1));
    QCOMPARE(list->selectedKeys(), QStringList{"id4"});
    QCOMPARE(list->selectedKey(), "id4");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(3));
    QCOMPARE(list->selectedKeys(), QStringList{"id4"});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(0));
    QCOMPARE(list->selectedKeys(), QStringList({"id1", "id2", "id3", "id4"}));
    QCOMPARE(list->selectedKey(), "id1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(4));
    QCOMPARE(list->selectedKeys(), QStringList{"id5"});
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(list->selectedKeys(), QStringList({"id4", "id5"}));
    QCOMPARE(list->selectedKey(), "id4");
    list->setRows(numberedRows(3));
    QCOMPARE(list->selectedKeys(), QStringList{"id1"});
}

void TestListView::doubleClickActivates() {
    auto list = journalList();
    list->resize(500, 300);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setRows(numberedRows(3));
    QSignalSpy activated(list.get(), &ListView::activated);

    const QPoint third = list->visualRect(list->listModel()->index(2, 3)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(list->selectedKey(), "id3");

    // Double click anywhere on the list does what Enter does in its window.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(10, list->viewport()->height() - 5));
    QCOMPARE(activated.count(), 2);
    QCOMPARE(list->selectedKey(), "id3");

    QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, third);
    QCOMPARE(activated.count(), 2);
}

void TestListView::enterIsLeftToTheWindow() {
    auto list = journalList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setRows(numberedRows(3));
    list->setFocus();
    QSignalSpy activated(list.get(), &ListView::activated);
    QTest::keyClick(list.get(), Qt::Key_Return);
    QTest::keyClick(list.get(), Qt::Key_Enter);
    QCOMPARE(activated.count(), 0);
}

void TestListView::widthTwips_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("readBack");
    QTest::newRow("default width") << 1000 << 67 << 1000;
    QTest::newRow("whole pixels") << 1500 << 100 << 1500;
    QTest::newRow("not whole pixels") << 1007 << 67 << 1007;
    QTest::newRow("one pixel") << 15 << 1 << 15;
    QTest::newRow("below half a pixel") << 7 << 0 << 7;
    QTest::newRow("zero") << 0 << 0 << 0;
    QTest::newRow("negative") << -300 << 0 << 0;
}

void TestListView::widthTwips() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QFETCH(int, readBack);
    auto list = journalList();
    list->setColumnWidthTwips(3, twips);
    QCOMPARE(list->header()->sectionSize(3), pixels);
    QCOMPARE(list->columnWidthTwips(3), readBack);
    // The other columns keep the default.
    QCOMPARE(list->columnWidthTwips(2), ListView::DefaultColumnTwips);
    QCOMPARE(list->header()->sectionSize(2), 67);
    // Saved and restored again, the width does not drift.
    auto other = journalList();
    other->setColumnWidthTwips(3, list->columnWidthTwips(3));
    QCOMPARE(other->columnWidthTwips(3), readBack);
    QCOMPARE(other->header()->sectionSize(3), pixels);
}

void TestListView::widthAfterUserResize() {
    auto list = journalList();
    for (int i = 0; i < list->columnCount(); ++i)
        QCOMPARE(list->columnWidthTwips(i), 1000);
    list->setColumnWidthTwips(0, 1007);
    list->header()->resizeSection(0, 80); // the user drags the divider
    QCOMPARE(list->columnWidthTwips(0), 1200);
    // A huge stored width is cut to what the header takes; no overflow.
    list->setColumnWidthTwips(1, std::numeric_limits<int>::max());
    QCOMPARE(list->header()->sectionSize(1), list->header()->maximumSectionSize());
    QCOMPARE(list->columnWidthTwips(1), list->header()->maximumSectionSize() * 15);
    // Columns that do not exist.
    list->setColumnWidthTwips(5, 3000);
    list->setColumnWidthTwips(-1, 3000);
    QCOMPARE(list->columnWidthTwips(5), 0);
    // New captions start at the default width again.
    list->setColumns({"Наименование", "ИНН", "Адрес"});
    QCOMPARE(list->columnWidthTwips(0), 1000);
    QCOMPARE(list->columnWidthTwips(1), 1000);
}

// A column set with its widest expected text is, at first start, as wide as the wider of its
// caption and a cell holding that text; the list as a whole has room for all of them.
void TestListView::firstStartWidth_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("captionWider");
    QTest::newRow("date under a long caption") << "Дата платежа"
                                               << "31.12.2026" << true;
    QTest::newRow("amount under a short caption") << "Сумма"
                                                  << "1\u00a0000\u00a0000\u00a0000,00" << false;
    QTest::newRow("account") << "Номер счета"
                             << "40702810900000012345" << false;
    QTest::newRow("no sample") << "Дополнительные сведения" << QString() << true;
}

void TestListView::firstStartWidth() {
    QFETCH(QString, caption);
    QFETCH(QString, sample);
    QFETCH(bool, captionWider);
    ListView list;
    list.setColumns(QList<ListColumn>{{"№", "999999"}, {caption, sample}});
    list.setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list.addRow("id1", {"999999", sample});
    list.resize(list.firstStartListWidth(), 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QAbstractItemView* view = &list;
    const int captionWidth = list.header()->sectionSizeHint(1);
    const int cellWidth = view->sizeHintForColumn(1);
    QCOMPARE(captionWidth >= cellWidth, captionWider);
    QCOMPARE(list.columnWidth(1), qMax(captionWidth, cellWidth));
    QCOMPARE(list.firstStartWidth(1), list.columnWidth(1));
    // Read back in twips exactly, so that a width stored unchanged comes back unchanged.
    QCOMPARE(list.columnWidthTwips(1), list.columnWidth(1) * 15);
    QCOMPARE(list.firstStartWidthsTwips(),
             (QList<int>{list.columnWidthTwips(0), list.columnWidthTwips(1)}));
    // Both columns show whole, the vertical bar's room included.
    QVERIFY(list.header()->sectionViewportPosition(1) + list.columnWidth(1) <=
            list.viewport()->width());
    QCOMPARE(static_cast<ListHeader*>(list.header())->shownText(1), caption);
}

namespace {

// Notes the caption text of every header label the style draws.
class LabelRecorder : public QProxyStyle {
public:
    LabelRecorder() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_HeaderLabel)
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
                drawn << header->text;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList drawn;
};

} // namespace

// A caption wider than its column ends in "…" inside the column, a centred one too (not cut at
// both ends); the header's tool tip holds the whole caption. A column wide enough shows it
// whole.
void TestListView::narrowHeaderEndsInEllipsis_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("elided");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
    QTest::newRow("left, narrow") << left << 45 << true;
    QTest::newRow("centred, narrow") << centre << 45 << true;
    QTest::newRow("left, wide") << left << 200 << false;
    QTest::newRow("centred, wide") << centre << 200 << false;
}

void TestListView::narrowHeaderEndsInEllipsis() {
    QFETCH(int, alignment);
    QFETCH(int, width);
    QFETCH(bool, elided);
    const QString caption = QStringLiteral("Тип документа");
    LabelRecorder style;
    ListView list;
    list.header()->setStyle(&style);
    list.setColumns(QList<ListColumn>{{caption, QString()}});
    list.setColumnAlignment(0, Qt::Alignment(alignment));
    list.setColumnWidth(0, width);
    list.resize(300, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    style.drawn.clear();
    list.header()->viewport()->repaint();

    QCOMPARE(style.drawn.size(), 1);
    const QString shown = style.drawn.first();
    QCOMPARE(static_cast<ListHeader*>(list.header())->shownText(0), shown);
    if (elided) {
        QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
        QVERIFY(caption.startsWith(shown.chopped(1)));
        QStyleOptionHeader option;
        option.initFrom(list.header());
        option.rect = QRect(0, 0, width, list.header()->height());
        const QRect label = style.subElementRect(QStyle::SE_HeaderLabel, &option, list.header());
        QVERIFY(list.header()->fontMetrics().horizontalAdvance(shown) <= label.width());
    } else {
        QCOMPARE(shown, caption);
    }
    QCOMPARE(list.model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), caption);
}

void TestListView::oneLineColumn_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << "Оплата по счету 12\r\nНДС не облагается"
                           << "Оплата по счету 12 НДС не облагается";
    QTest::newRow("LF") << "первая\nвторая"
                        << "первая вторая";
    QTest::newRow("CR") << "первая\rвторая"
                        << "первая вторая";
    QTest::newRow("two CR LF") << "а\r\n\r\nб"
                               << "а  б";
    QTest::newRow("LF CR") << "а\n\rб"
                           << "а  б";
    QTest::newRow("break at the end") << "а\r\n"
                                      << "а ";
    QTest::newRow("no break") << "Оплата"
                              << "Оплата";
    QTest::newRow("empty") << ""
                           << "";
}

void TestListView::oneLineColumn() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    auto list = journalList();
    ListRow row("id1", {"1", "15.05.2026", "10,00", stored, stored});
    row.setToolTip(4, stored);
    list->addRow(std::move(row));

    QCOMPARE(list->text(0, 4), shown);
    const QModelIndex purpose = list->listModel()->index(0, 4);
    QCOMPARE(purpose.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(purpose.data(Qt::ToolTipRole).toString(), stored);
    QCOMPARE(list->toolTip(0, 4), stored);
    // A column not marked one-line shows the text as stored.
    QCOMPARE(list->text(0, 3), stored);
    // Text set later is shown on one line as well.
    list->setText(0, 4, stored + "\nещё");
    QCOMPARE(list->text(0, 4), shown + " ещё");
}

void TestListView::toolTipsAndTags() {
    auto list = std::make_unique<ListView>();
    list->setColumns({"Наименование", "ИНН", "Адрес"});
    ListRow row("id3", {"ООО \"Ромашка\"", "", "г. Москва, ул. Длинная, д. 1"});
    row.setToolTip(0, "ООО \"Ромашка\"");
    row.setToolTip(2, "г. Москва, ул. Длинная, д. 1");
    row.setTag(0, "12");
    row.setTag(2, "44");
    list->addRow(std::move(row));
    list->addRow("id4", {"Без подсказок"});

    QCOMPARE(list->toolTip(0, 0), "ООО \"Ромашка\"");
    QCOMPARE(list->toolTip(0, 1), QString());
    QCOMPARE(list->toolTip(0, 2), "г. Москва, ул. Длинная, д. 1");
    QCOMPARE(list->tag(0, 0), "12");
    QCOMPARE(list->tag(0, 1), QString());
    QCOMPARE(list->tag(0, 2), "44");
    QCOMPARE(list->tag(1, 0), QString());
    QCOMPARE(list->listModel()->index(0, 2).data(ListModel::TagRole).toString(), "44");
    QCOMPARE(list->listModel()->index(0, 2).data(ListModel::KeyRole).toString(), "id3");
    // A cell without a tool tip gives none at all, so no empty tip box appears.
    QVERIFY(!list->listModel()->index(0, 1).data(Qt::ToolTipRole).isValid());
    QVERIFY(!list->listModel()->index(1, 0).data(Qt::ToolTipRole).isValid());

    QVERIFY(list->setTag(1, 0, "5"));
    QVERIFY(list->setToolTip(1, 2, "адрес"));
    QCOMPARE(list->tag(1, 0), "5");
    QCOMPARE(list->toolTip(1, 2), "адрес");
    QVERIFY(!list->setTag(2, 0, "5"));
    QCOMPARE(list->tag(7, 0), QString());
    QCOMPARE(list->toolTip(7, 0), QString());
}

void TestListView::rightAlignedColumn() {
    auto list = journalList();
    list->setColumnWidthTwips(2, 3000);
    list->resize(700, 200);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->addRow("id1", {"1", "15.05.2026", "5,00", "Контрагент", "Оплата"});
    const auto alignment = [&](int column) {
        return Qt::Alignment(
            list->listModel()->index(0, column).data(Qt::TextAlignmentRole).toInt());
    };
    QVERIFY(alignment(2) & Qt::AlignRight);
    QVERIFY(alignment(0) & Qt::AlignLeft);
    QVERIFY(alignment(4) & Qt::AlignLeft);
    const auto header = Qt::Alignment(
        list->listModel()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    QVERIFY(header & Qt::AlignRight);

    // The amount is drawn at the right end of its cell (the second row: the first is selected).
    list->addRow("id2", {"2", "15.05.2026", "5,00", "Контрагент", "Оплата"});
    const QRect cell = list->visualRect(list->listModel()->index(1, 2));
    const QImage shot = list->viewport()->grab().toImage();
    int leftmostInk = cell.right() + 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                leftmostInk = qMin(leftmostInk, x);
    QVERIFY(leftmostInk <= cell.right());
    QVERIFY2(leftmostInk > cell.center().x(), qPrintable(QString::number(leftmostInk)));
}

void TestListView::nothingIsEditable() {
    auto list = journalList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->setRows(numberedRows(2));
    const QModelIndex cell = list->listModel()->index(0, 0);
    QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    QVERIFY(!list->listModel()->setData(cell, "x"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_F2);
    QVERIFY(list->viewport()->findChildren<QLineEdit*>().isEmpty()); // no editor opened
    QCOMPARE(list->text(0, 0), "1");
}

// A hundred thousand rows from a source: the list knows their number, reads a page for what it
// shows, keeps a bounded number of pages, finds rows by key and says when a read failed.
void TestListView::pagedRowsReadAsShown() {
    auto list = journalList();
    list->resize(600, 400);
    auto owned = std::make_unique<CountingSource>(100000);
    CountingSource* source = owned.get();
    QVERIFY(list->setSource(std::move(owned)).ok());
    QAbstractItemModelTester tester(list->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QCOMPARE(list->rowCount(), 100000);
    QCOMPARE(list->selectedKey(), "id1");
    QVERIFY(source->reads <= 2);

    // The end is read from the end, passing over nothing.
    source->passedOver = 0;
    list->selectLastAndScroll();
    QApplication::processEvents();
    QCOMPARE(list->selectedKey(), "id100000");
    QCOMPARE(list->text(99999, 0), "100000");
    QCOMPARE(source->passedOver, 0);

    // A page next to one at hand is read from its edge; a far one passes over the rows from
    // the nearest place known.
    QCOMPARE(list->text(99999 - ListModel::PageRows, 0),
             QString::number(100000 - ListModel::PageRows));
    QCOMPARE(source->passedOver, 0);
    QCOMPARE(list->rowKey(50000), "id50001");
    QCOMPARE(list->rowKey(50000 + ListModel::PageRows),
             QString("id%1").arg(50001 + ListModel::PageRows));
    QCOMPARE(list->rowKey(49999), "id50000");
    QVERIFY(source->passedOver < 50000);

    // However far the list is walked, it keeps a bounded number of pages.
    for (int row = 0; row < 200 * ListModel::PageRows; row += ListModel::PageRows)
        QCOMPARE(list->rowKey(row), QString("id%1").arg(row + 1));
    const int readsBefore = source->reads;
    QCOMPARE(list->rowKey(0), "id1");
    QVERIFY(source->reads > readsBefore); // the first page was let go

    // Select by key finds a row not at hand by its position.
    QVERIFY(list->selectByKey("id77777"));
    QCOMPARE(list->selectedRow(), 77776);
    QVERIFY(!list->selectByKey("id100001"));

    // A reload keeps the selected row; a failed read shows empty rows and is signalled.
    QVERIFY(list->reload().ok());
    QCOMPARE(list->selectedKey(), "id77777");
    QSignalSpy failed(list->listModel(), &ListModel::readFailed);
    source->fail = true;
    QCOMPARE(list->rowKey(30000), QString());
    QCOMPARE(failed.size(), 1);
    // The page that failed is no place to read its neighbours from.
    source->fail = false;
    QCOMPARE(list->rowKey(30000 + ListModel::PageRows),
             QString("id%1").arg(30001 + ListModel::PageRows));
}

// A column that numbers the rows shows 1 for the first row whatever the rows hold there, in
// held rows (renumbered when one is removed) and in rows of a source read far from the start.
void TestListView::rowNumberColumn() {
    auto list = journalList();
    // The tester takes the first column of a row that moves up to keep its data, so the
    // numbers go to the second one.
    QAbstractItemModelTester tester(list->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    list->setRows(numberedRows(4, 11));
    QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
    list->setRowNumberColumn(1);
    QCOMPARE(changed.size(), 1);
    QStringList numbers;
    for (int r = 0; r < list->rowCount(); ++r)
        numbers << list->text(r, 1);
    QCOMPARE(numbers, (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(list->rowAt(0).text(1), "15.05.2026"); // the row keeps its own text
    QCOMPARE(list->text(0, 0), "11");

    changed.clear();
    QVERIFY(list->removeRow(1));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 1);
    QCOMPARE(changed[0][1].toModelIndex().row(), 2);
    QCOMPARE(list->rowKey(1), "id13");
    QCOMPARE(list->text(1, 1), "2");
    QCOMPARE(list->text(2, 1), "3");

    // A source's rows hold "x" in the fourth column; numbered, it shows the row's number.
    auto owned = std::make_unique<CountingSource>(100000);
    CountingSource* source = owned.get();
    QVERIFY(list->setSource(std::move(owned)).ok());
    list->setRowNumberColumn(3);
    const int readsBefore = source->reads;
    // The number alone needs no read.
    QCOMPARE(list->text(70000, 3), "70001");
    QCOMPARE(source->reads, readsBefore);
    QCOMPARE(list->text(99999, 3), "100000");
    QCOMPARE(list->rowKey(99999), "id100000");
    QCOMPARE(list->text(99999, 0), "100000");

    list->setRowNumberColumn(-1);
    QCOMPARE(list->text(99999, 3), "x");
    QCOMPARE(list->listModel()->rowNumberColumn(), -1);
}

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
