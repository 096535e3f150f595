// The units book (list, editors, the chooser role for the nomenclature editors) and the
// nomenclature book (its information panel, the join on units, the twin editors with their tax
// rules), driven through the main window's menu on a temporary database.
#include "ReferenceTestHelpers.h"
#include "app/ListView.h"
#include "reference/NomenclatureEditor.h"
#include "reference/UnitEditor.h"
#include "reference/frmNomenclature.h"
#include "reference/frmUnits.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace ref;

namespace {

// Writes the row straight to the table and returns its new id. Each test starts with a fresh
// database, so the first unit added gets id 1 and the second id 2; several checks below name those
// numbers directly, so the order of these calls matters.
qint64 addUnit(Database& db, const QString& code, const QString& shortName,
               const QString& fullName) {
    return db.insert("units", {{"code", code}, {"shortname", shortName}, {"fullname", fullName}})
        .value();
}

// One row of the nomenclature table before it is inserted. isnds and isnsp say whether a tax
// applies, nds and nsp hold the rates in percent, and ndsin and nspin say whether the tax is
// already inside the price. Group 0 is the root of the tree.
struct Goods {
    QString name;
    qint64 unit = 0;
    QVariant price = 0.0;
    int isnds = 0;
    int nds = 0;
    int ndsin = 0;
    int isnsp = 0;
    int nsp = 0;
    int nspin = 0;
    qint64 group = 0;
    QString country;
};

// Builds the row from positional arguments, so the order of the tax numbers matters: flag, rate
// and "included" for VAT, then the same three for sales tax. For example 1, 20, 0, 1, 5, 0 means
// 20% VAT and 5% sales tax, both added on top of the price.
Goods goods(const QString& name, qint64 unit, const QVariant& price, int isnds = 0, int nds = 0,
            int ndsin = 0, int isnsp = 0, int nsp = 0, int nspin = 0, qint64 group = 0,
            const QString& country = {}) {
    Goods g;
    g.name = name;
    g.unit = unit;
    g.price = price;
    g.isnds = isnds;
    g.nds = nds;
    g.ndsin = ndsin;
    g.isnsp = isnsp;
    g.nsp = nsp;
    g.nspin = nspin;
    g.group = group;
    g.country = country;
    return g;
}

// Inserts without going through the editor and its rules. Tests use this to store rows the editor
// would refuse to build, such as sales tax included without VAT included, or a unit id that does
// not exist.
qint64 addGoods(Database& db, const Goods& g) {
    return db
        .insert("nomenclature", {{"id_field", g.group},
                                 {"name", g.name},
                                 {"unit", g.unit},
                                 {"price", g.price},
                                 {"isnds", g.isnds},
                                 {"nds", g.nds},
                                 {"ndsin", g.ndsin},
                                 {"isnsp", g.isnsp},
                                 {"nsp", g.nsp},
                                 {"nspin", g.nspin},
                                 {"country", g.country}})
        .value();
}

// Opens the book by its menu command and then looks the window up by name, so the test takes the
// same path as a user.
frmNomenclature* openGoods(TestApp& app) {
    app.menu("mnuDirectoryNomenclature");
    return app.windows.find<frmNomenclature>("frmNomenclature");
}

frmUnits* openUnits(TestApp& app) {
    app.menu("mnuDirectoryUnits");
    return app.windows.find<frmUnits>("frmUnits");
}

// Collects the label texts in index order, so a whole panel compares with one list: 0 and 1 are
// the tax captions, 2 the name with both prices, 3 and 4 the VAT rate and its "included" mark, 5
// and 6 the same for sales tax, 7 and 8 the two amounts.
QStringList panel(frmNomenclature* w) {
    QStringList texts;
    for (QLabel* l : w->lbl)
        texts << l->text();
    return texts;
}

// Reads the displayed texts from top to bottom, so a comparison checks the order of the rows and
// their number as well as the content.
QStringList column(ListView* list, int c) {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->text(r, c);
    return texts;
}

// Selects a tree node with a real mouse click, so the window reacts as it does to a user. The
// QVERIFY2 and QCOMPARE here return from this helper only: a failure is recorded, but the calling
// test carries on.
void selectNode(frmNomenclature* w, const QString& key) {
    QTreeWidgetItem* node = w->findNode(key);
    QVERIFY2(node, qPrintable(key));
    // A node under a collapsed parent has no visible rectangle, and the click below would miss it.
    w->rootNode()->setExpanded(true);
    const QRect rect = w->tvTree->visualItemRect(node);
    QTest::mouseClick(w->tvTree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(w->selectedNodeKey(), key);
}

// Clicks in the first column of the row. visualRect gives viewport coordinates, so the click must
// go to the viewport and not to the list itself.
void clickRow(ListView* list, int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Qt Test runs the private slots one after another. Each builds its own TestApp, so no rows, ids
// or open windows carry over and a test can be run alone or moved.
class tst_nomenclature : public QObject {
    Q_OBJECT
private slots:
    // The units book: the three required fields, the limit of the full name, a new unit
    // selected as the last row, an edit keeping its row, a marked unit gone.
    void unitsBook() {
        TestApp app;
        startApp(app);
        addUnit(app.db, "796", "шт", "Штука");
        frmUnits* w = openUnits(app);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Справочник: Единицы измерения"));
        QCOMPARE(control<ListView>(w, "lvTable")->columns(),
                 QStringList({"Код", "Наименование", "Полное наименование"}));
        // Button 14 is the choose command: it is disabled while the book is merely browsed and
        // enabled when an editor has asked for a unit, as unitChooser checks.
        for (int b : {2, 4, 5, 8, 12, 14, 16, 19})
            QVERIFY2(!control<Toolbar>(w, "tb")->isEnabled(b), qPrintable(QString::number(b)));
        QCOMPARE(control<ListView>(w, "lvTable")->rowAt(0).texts,
                 QStringList({"796", "шт", "Штука"}));
        // Enter while browsing chooses nothing and the book stays.
        QTest::keyClick(control<ListView>(w, "lvTable"), Qt::Key_Return);
        QVERIFY(open<frmUnits>(app, "frmUnits"));

        // Toolbar buttons are pressed by number. Both books use 1 for new, 7 for edit and 9 for
        // copy; 11 marks a unit for deletion, and 8 views an item in the nomenclature book.
        press(control<Toolbar>(w, "tb"), 1);
        auto* e = open<UnitEditor>(app, "frmAddUnits");
        QVERIFY(e);
        // The book hides while its editor is open and must come back once the editor closes.
        QVERIFY(!shown(w));
        // The three messages differ only in the field they name. The tail starts with a space
        // because it is appended directly to that name.
        const QString tail = " согласно Общероссийскому классификатору единиц измерения ОК "
                             "015-94 (ОКЕИ) (утвержден постановлением Госстандарта РФ от 26 "
                             "декабря 1994 г. №366).";
        // OK checks code, name and full name in that order and stops at the first empty one: it
        // writes the message, turns that field's label red and moves the focus there. The steps
        // below fill one field at a time to reach the next check.
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), "Необходимо ввести КОД" + tail);
        QVERIFY(isRed(e->lbl[0]));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(e, "txtCode"));
        type(control<QLineEdit>(e, "txtCode"), "166");
        // Enter in a text box moves on to the next field and does not save.
        QTest::keyClick(control<QLineEdit>(e, "txtCode"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(e, "txtName"));
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), "Необходимо ввести НАИМЕНОВАНИЕ" + tail);
        // A new check first clears the red mark of the field that has been filled since.
        QVERIFY(!isRed(e->lbl[0]));
        QVERIFY(isRed(e->lbl[1]));
        type(control<QLineEdit>(e, "txtName"), "кг");
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), "Необходимо ввести ПОЛНОЕ НАИМЕНОВАНИЕ" + tail);
        QVERIFY(isRed(e->lbl[2]));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(e, "txtFullName"));
        // 225 characters fit the full name, the 226th does not.
        const QString full = QString(224, QChar(u'к')) + "г";
        control<QLineEdit>(e, "txtFullName")->setFocus();
        type(control<QLineEdit>(e, "txtFullName"), full + "x");
        QCOMPARE(control<QLineEdit>(e, "txtFullName")->text(), full);
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!open<UnitEditor>(app, "frmAddUnits"));
        QVERIFY(shown(w));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 2);
        // Rows count from 0, so 1 is the last of the two.
        QCOMPARE(control<ListView>(w, "lvTable")->selectedRow(), 1);
        QCOMPARE(rows(app.db, "SELECT code, shortname, fullname FROM units WHERE id=2"),
                 QList<QVariantList>({{"166", "кг", full}}));

        // Edit from the selected row: the row stays selected after the refill.
        control<ListView>(w, "lvTable")->selectRow(0);
        press(control<Toolbar>(w, "tb"), 7);
        auto* edit = open<UnitEditor>(app, "frmEditUnits");
        QVERIFY(edit);
        QCOMPARE(control<QLineEdit>(edit, "txtFullName")->text(), QString("Штука"));
        // An edit window's tag holds the id of the edited row; a new item's window in the
        // nomenclature book holds the group there instead.
        QCOMPARE(edit->tag(), QString("1"));
        // Without the selection the typed text would be added to the old name and not replace it.
        control<QLineEdit>(edit, "txtFullName")->selectAll();
        type(control<QLineEdit>(edit, "txtFullName"), "Штука (единица)");
        click(control<QPushButton>(edit, "cmbOk"));
        // List keys are "id" followed by the row's database id, so this check holds whatever
        // position the row has after the refill.
        QCOMPARE(control<ListView>(w, "lvTable")->selectedKey(), QString("id1"));
        QCOMPARE(control<ListView>(w, "lvTable")->text(0, 2), QString("Штука (единица)"));
        // Edited again from the refreshed row, the changed unit saves again.
        press(control<Toolbar>(w, "tb"), 7);
        edit = open<UnitEditor>(app, "frmEditUnits");
        control<QLineEdit>(edit, "txtName")->setText("шт.");
        click(control<QPushButton>(edit, "cmbOk"));
        QVERIFY(!open<UnitEditor>(app, "frmEditUnits"));
        // The version stands at 2 after two saves, which confirms that the second one also reached
        // the table.
        QCOMPARE(rows(app.db, "SELECT shortname, row_version FROM units WHERE id=1"),
                 QList<QVariantList>({{"шт.", 2}}));

        // Copy starts a new unit from the row.
        press(control<Toolbar>(w, "tb"), 9);
        auto* copy = open<UnitEditor>(app, "frmAddUnits");
        QVERIFY(copy);
        QCOMPARE(control<QLineEdit>(copy, "txtCode")->text(), QString("796"));
        click(control<QPushButton>(copy, "cmbCancel"));
        // Cancelling the copy leaves the two existing units and adds none.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM units"), 2);

        // Marking asks with the full name; the unit is no longer listed.
        control<ListView>(w, "lvTable")->selectRow(0);
        press(control<Toolbar>(w, "tb"), 11);
        QCOMPARE(app.dialogs.asked.last().text,
                 QString("Пометить запись на удаление?\r\nНаименование: Штука (единица)"));
        QCOMPARE(column(control<ListView>(w, "lvTable"), 0), QStringList({"166"}));
        // Here count reads a single flag and not a number of rows: the unit stays in the table
        // with isdelete set to 1, and the list leaves it out.
        QCOMPARE(count(app.db, "SELECT isdelete FROM units WHERE id=1"), 1);
    }

    // A nomenclature editor asks the units book for a unit: the editor hides, the book cannot
    // be closed, the full name and the id come back and the focus goes to the price.
    void unitChooser() {
        TestApp app;
        startApp(app);
        addUnit(app.db, "796", "шт", "Штука");
        // This unit gets id 2 and stands in row 1, so choosing it shows that the answer comes from
        // the selected row and not from the first.
        addUnit(app.db, "166", "кг", "Килограмм");
        frmNomenclature* goods = openGoods(app);
        QVERIFY(goods);
        press(control<Toolbar>(goods, "tb"), 1);
        auto* e = open<NomenclatureEditor>(app, "frmAddNomenclature");
        QVERIFY(e);
        // A new item's tag is the group selected in the tree, here the root, 0. The same number is
        // later stored in id_field.
        QCOMPARE(e->tag(), QString("0"));
        QVERIFY(!shown(goods));
        type(control<QLineEdit>(e, "txtName"), "Сахар");
        QTest::keyClick(control<QLineEdit>(e, "txtName"), Qt::Key_Return);
        // Enter skips the unit's text box and goes to the button that opens the units book.
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(e, "cmbUnit"));
        click(control<QPushButton>(e, "cmbUnit"));
        auto* units = open<frmUnits>(app, "frmUnits");
        QVERIFY(units);
        QVERIFY(shown(units));
        QVERIFY(!shown(e));
        QVERIFY(control<Toolbar>(units, "tb")->isEnabled(14));
        // The hidden editor is waiting for an answer, so the book refuses to unload until a choice
        // is made.
        QVERIFY(!units->unload());
        control<ListView>(units, "lvTable")->selectRow(1);
        // Enter chooses the row in this role, while in plain browsing it does nothing.
        QTest::keyClick(control<ListView>(units, "lvTable"), Qt::Key_Return);
        QVERIFY(!open<frmUnits>(app, "frmUnits"));
        QVERIFY(shown(e));
        // After a choice the box shows the full name, but an editor opened from an existing row
        // shows the short one, as the next test expects.
        QCOMPARE(control<QLineEdit>(e, "txtUnits")->text(), QString("Килограмм"));
        QCOMPARE(e->unitId(), std::optional<qint64>(2));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(e, "txtPrice"));
        type(control<QLineEdit>(e, "txtPrice"), "12.5");
        click(control<QPushButton>(e, "cmbOk"));
        // The price typed with a point is shown with a comma in the box and stored as the number
        // 12.5.
        QCOMPARE(rows(app.db, "SELECT id_field, name, unit, price FROM nomenclature"),
                 QList<QVariantList>({{0, "Сахар", 2, 12.5}}));
        QVERIFY(shown(goods));
        // The list shows the short name of the unit and the price with two decimals; the country
        // was left empty.
        QCOMPARE(control<ListView>(goods, "lvTable")->rowAt(0).texts,
                 QStringList({"Сахар", "кг", "12,50", ""}));
        QCOMPARE(goods->lbl[2]->text(),
                 QString("Сахар\r\nЦена без налогов: 12,50 / Цена с налогами: 12,50"));
    }

    // With an empty list the select command gives the editor back unchanged.
    void unitChosenFromEmptyList() {
        TestApp app;
        startApp(app);
        const qint64 unit = addUnit(app.db, "796", "шт", "Штука");
        addGoods(app.db, goods("Ручка", unit, 10.0));
        // From here on this variable hides the goods() helper, so rows must be built before this
        // line.
        frmNomenclature* goods = openGoods(app);
        press(control<Toolbar>(goods, "tb"), 7);
        auto* e = open<NomenclatureEditor>(app, "frmEditNomenclature");
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txtUnits")->text(), QString("шт"));
        // The units are marked after the editor has loaded its item, so the book opens empty while
        // the editor still holds a valid unit.
        QVERIFY(app.db.execute("UPDATE units SET isdelete=1").ok());
        click(control<QPushButton>(e, "cmbUnit"));
        auto* units = open<frmUnits>(app, "frmUnits");
        QVERIFY(units);
        QCOMPARE(control<ListView>(units, "lvTable")->rowCount(), 0);
        // With no row to pick, the command still closes the book and shows the editor, whose unit
        // text and id stay as they were.
        press(control<Toolbar>(units, "tb"), 14);
        QVERIFY(!open<frmUnits>(app, "frmUnits"));
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txtUnits")->text(), QString("шт"));
        QCOMPARE(e->unitId(), std::optional<qint64>(unit));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(e, "txtPrice"));
    }

    // The panel of an item, the panel after a row click and a group change, an empty group.
    void infoPanel() {
        TestApp app;
        startApp(app);
        const qint64 unit = addUnit(app.db, "796", "шт", "Штука");
        // A group without items, used below to see how the window behaves with an empty list.
        const qint64 group = app.db.insert("fieldsnomenclature", {{"name", "Пустая"}}).value();
        // With 20% VAT inside the price, 120 splits into 120 * 20 / 120 = 20 of tax and 100
        // without it.
        addGoods(app.db, goods("Бумага", unit, 120.0, 1, 20, 1));
        // Both taxes come on top, and sales tax is taken from the price with VAT: 100 + 20 = 120,
        // 5% of 120 is 6, and the total is 126.
        addGoods(app.db, goods("Вода", unit, 100.0, 1, 20, 0, 1, 5, 0));
        // A stored row the arithmetic refuses: sales tax included while VAT is not.
        addGoods(app.db, goods("Сбой", unit, 100.0, 1, 20, 0, 1, 5, 1));
        frmNomenclature* w = openGoods(app);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Справочник: Номенклатура"));
        QCOMPARE(w->frmInfo->title(), QString("Дополнительная информация"));
        QCOMPARE(control<ListView>(w, "lvTable")->columns(),
                 QStringList({"Наименование", "Ед.Изм.", "Цена", "Страна"}));
        // The unit cell shows the short name but carries the unit's id as its tag.
        QCOMPARE(control<ListView>(w, "lvTable")->tag(0, 1), QString::number(unit));
        // The first row is selected on opening, so the panel is filled without a click. A tax that
        // does not apply shows "-" for its rate and a zero amount.
        QCOMPARE(panel(w), QStringList({"НДС, %:", "Налог с продаж, %:",
                                        "Бумага\r\nЦена без налогов: 100,00 / Цена с налогами: "
                                        "120,00",
                                        "20", "НДС в том числе", "-", "", "= 20,00", "= 0,00"}));
        clickRow(control<ListView>(w, "lvTable"), 1);
        QCOMPARE(panel(w), QStringList({"НДС, %:", "Налог с продаж, %:",
                                        "Вода\r\nЦена без налогов: 100,00 / Цена с налогами: "
                                        "126,00",
                                        "20", "", "5", "", "= 20,00", "= 6,00"}));
        clickRow(control<ListView>(w, "lvTable"), 2);
        // The refusal is shown in the label that otherwise holds the name and prices, and the
        // amounts stay empty, so no figures from the previous row remain.
        QVERIFY(w->lbl[2]->text().contains("Если НСП в том числе, то и НДС тоже должен быть"));
        QVERIFY(w->lbl[7]->text().isEmpty());
        // The window stays usable.
        clickRow(control<ListView>(w, "lvTable"), 0);
        QCOMPARE(w->lbl[7]->text(), QString("= 20,00"));

        selectNode(w, "id" + QString::number(group));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
        // All nine labels are cleared, the two captions included.
        QCOMPARE(panel(w), QStringList(9, QString()));
        // Edit and view do nothing on an empty list; copy opens an empty new item.
        press(control<Toolbar>(w, "tb"), 7);
        press(control<Toolbar>(w, "tb"), 8);
        QVERIFY(!open<NomenclatureEditor>(app, "frmEditNomenclature"));
        press(control<Toolbar>(w, "tb"), 9);
        auto* e = open<NomenclatureEditor>(app, "frmAddNomenclature");
        QVERIFY(e);
        QVERIFY(control<QLineEdit>(e, "txtName")->text().isEmpty());
        // Even with nothing to copy, the new item belongs to the group selected in the tree.
        QCOMPARE(e->tag(), QString::number(group));
        click(control<QPushButton>(e, "cmbCancel"));

        selectNode(w, "NOMENCLATURE");
        QCOMPARE(w->lbl[2]->text().left(6), QString("Бумага"));
        // Enter and a double click open nothing here.
        QTest::keyClick(control<ListView>(w, "lvTable"), Qt::Key_Return);
        QTest::mouseDClick(control<ListView>(w, "lvTable")->viewport(), Qt::LeftButton, {},
                           control<ListView>(w, "lvTable")
                               ->visualRect(control<ListView>(w, "lvTable")->model()->index(0, 0))
                               .center());
        // Lets any queued events run first, so that a window opened late would still be caught by
        // the two checks below.
        QApplication::processEvents();
        QVERIFY(!open<NomenclatureEditor>(app, "frmEditNomenclature"));
        QVERIFY(!open<NomenclatureEditor>(app, "frmAddNomenclature"));
        // The window does not take Enter: it reaches the control that has the focus.
        QSignalSpy treeEnter(w->tvTree, &QAbstractItemView::activated);
        w->tvTree->setFocus();
        QTest::keyClick(w->tvTree, Qt::Key_Return);
        QCOMPARE(treeEnter.count(), 1);
        // The panel is under the tree and the list, full width.
        QCOMPARE(w->frmInfo->width(), w->width());
        // The lower edge of the list is mapped to window coordinates, since the list may sit
        // inside another widget and its own geometry would be relative to that one.
        QVERIFY(w->frmInfo->geometry().top() >=
                control<ListView>(w, "lvTable")
                    ->mapTo(w, QPoint(0, control<ListView>(w, "lvTable")->height()))
                    .y());
    }

    // An item whose unit is marked is still listed; one whose unit is gone is not.
    void joinOnUnits() {
        TestApp app;
        startApp(app);
        const qint64 marked = addUnit(app.db, "796", "шт", "Штука");
        QVERIFY(app.db.execute("UPDATE units SET isdelete=1 WHERE id=?", {marked}).ok());
        addGoods(app.db, goods("Ручка", marked, 10.0));
        // No unit has id 99, so the join finds no partner and the item drops out of the list.
        addGoods(app.db, goods("Без единицы", 99, 10.0));
        frmNomenclature* w = openGoods(app);
        // The join goes by id and ignores isdelete, so marking a unit does not hide the items that
        // use it or blank their unit column.
        QCOMPARE(column(control<ListView>(w, "lvTable"), 0), QStringList({"Ручка"}));
        QCOMPARE(column(control<ListView>(w, "lvTable"), 1), QStringList({"шт"}));
    }

    // The editor's keys, check-box rules and amounts.
    void editorRules() {
        TestApp app;
        startApp(app);
        frmNomenclature* w = openGoods(app);
        press(control<Toolbar>(w, "tb"), 1);
        auto* e = open<NomenclatureEditor>(app, "frmAddNomenclature");
        QVERIFY(e);
        // A new item starts with every tax control disabled and both amounts at zero.
        QVERIFY(!control<QLineEdit>(e, "txtNDS")->isEnabled());
        QVERIFY(!control<QCheckBox>(e, "chkNSPIn")->isEnabled());
        QCOMPARE(control<QLabel>(e, "lblNDS")->text(), QString("0,00"));
        QCOMPARE(control<QLabel>(e, "lblNSP")->text(), QString("0,00"));

        // The price: one comma, never first; "." types as ",".
        control<QLineEdit>(e, "txtPrice")->setFocus();
        // The leading comma is refused, "12" goes in, the point becomes a comma, "3" follows, and
        // the second point, the comma, the letter and the minus are refused, which leaves "12,3".
        type(control<QLineEdit>(e, "txtPrice"), ",12.3.,a-");
        QCOMPARE(control<QLineEdit>(e, "txtPrice")->text(), QString("12,3"));
        control<QLineEdit>(e, "txtPrice")->clear();
        type(control<QLineEdit>(e, "txtPrice"), "12.");
        QCOMPARE(control<QLineEdit>(e, "txtPrice")->text(), QString("12,"));
        control<QLineEdit>(e, "txtPrice")->clear();
        // With a rate of 18% this price gives different amounts for the two modes: 118 * 0.18 =
        // 21.24 on top, and 118 * 18 / 118 = 18 when included.
        type(control<QLineEdit>(e, "txtPrice"), "118");

        click(control<QCheckBox>(e, "chkNDS"));
        QVERIFY(control<QLineEdit>(e, "txtNDS")->isEnabled());
        // The rate boxes take two digits and one digit.
        type(control<QLineEdit>(e, "txtNDS"), "1x85");
        QCOMPARE(control<QLineEdit>(e, "txtNDS")->text(), QString("18"));
        // Sales tax is not checked yet, so its rate box is disabled and the typed digits have no
        // effect.
        type(control<QLineEdit>(e, "txtNSP"), "55");
        QCOMPARE(control<QLineEdit>(e, "txtNSP")->text(), QString(""));
        QCOMPARE(control<QLabel>(e, "lblNDS")->text(), QString("21,24"));
        click(control<QCheckBox>(e, "chkNDSIn"));
        QCOMPARE(control<QLabel>(e, "lblNDS")->text(), QString("18,00"));
        click(control<QCheckBox>(e, "chkNDSIn"));
        QCOMPARE(control<QLabel>(e, "lblNDS")->text(), QString("21,24"));

        // Sales tax included pulls VAT included with it; VAT's cannot be cleared meanwhile.
        click(control<QCheckBox>(e, "chkNSP"));
        control<QLineEdit>(e, "txtNSP")->setFocus();
        type(control<QLineEdit>(e, "txtNSP"), "57");
        QCOMPARE(control<QLineEdit>(e, "txtNSP")->text(), QString("5"));
        // The arithmetic refuses sales tax included while VAT is not, and the editor keeps that
        // pair from arising: checking one box checks the other, and the click on VAT's box below
        // leaves it checked.
        click(control<QCheckBox>(e, "chkNSPIn"));
        QVERIFY(control<QCheckBox>(e, "chkNDSIn")->isChecked());
        click(control<QCheckBox>(e, "chkNDSIn"));
        QVERIFY(control<QCheckBox>(e, "chkNDSIn")->isChecked());
        // Unchecking sales tax clears its "в том числе"; unchecking VAT keeps VAT's, disabled.
        click(control<QCheckBox>(e, "chkNSP"));
        QVERIFY(!control<QCheckBox>(e, "chkNSPIn")->isChecked());
        click(control<QCheckBox>(e, "chkNDS"));
        QVERIFY(control<QCheckBox>(e, "chkNDSIn")->isChecked());
        QVERIFY(!control<QCheckBox>(e, "chkNDSIn")->isEnabled());
        // A tax that is switched off counts as zero whatever its other settings hold.
        QCOMPARE(control<QLabel>(e, "lblNDS")->text(), QString("0,00"));

        // "Россия" locks the country box and typing it checks the box.
        click(control<QCheckBox>(e, "chkRu"));
        QCOMPARE(control<QLineEdit>(e, "txtCountry")->text(), QString("Россия"));
        QVERIFY(!control<QLineEdit>(e, "txtCountry")->isEnabled());
        click(control<QCheckBox>(e, "chkRu"));
        QVERIFY(control<QLineEdit>(e, "txtCountry")->isEnabled());
        // Unchecking unlocks the box but keeps the text, so it has to be cleared before typing.
        QCOMPARE(control<QLineEdit>(e, "txtCountry")->text(), QString("Россия"));
        control<QLineEdit>(e, "txtCountry")->clear();
        // One letter short of the full name the box stays unchecked; the last letter completes the
        // match, checks the box and locks the field.
        type(control<QLineEdit>(e, "txtCountry"), "Росси");
        QVERIFY(!control<QCheckBox>(e, "chkRu")->isChecked());
        type(control<QLineEdit>(e, "txtCountry"), "я");
        QVERIFY(control<QCheckBox>(e, "chkRu")->isChecked());
        QVERIFY(!control<QLineEdit>(e, "txtCountry")->isEnabled());

        // Enter moves by the rules.
        control<QCheckBox>(e, "chkNDS")->setFocus();
        QTest::keyClick(control<QCheckBox>(e, "chkNDS"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QCheckBox>(e, "chkNSP"));
        QTest::keyClick(control<QCheckBox>(e, "chkNSP"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(e, "cmbOk"));

        // Without name and unit nothing is written.
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), QString("Необходимо ввести НАИМЕНОВАНИЕ."));
        QVERIFY(isRed(e->lbl[0]));
        type(control<QLineEdit>(e, "txtName"), "Сахар");
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), QString("Необходимо выбрать ЕДИНИЦЫ ИЗМЕРЕНИЯ."));
        QVERIFY(isRed(e->lbl[1]));
        QVERIFY(!isRed(e->lbl[0]));
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(e, "cmbUnit"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM nomenclature"), 0);
    }

    // Edit from the row and the panel, and the save that reselects the edited row.
    void editAndSave() {
        TestApp app;
        startApp(app);
        const qint64 unit = addUnit(app.db, "796", "шт", "Штука");
        // The first item gets id 1, which the tag, the list key and the queries below rely on.
        addGoods(app.db, goods("Бумага", unit, 120.0, 1, 20, 1, 0, 0, 0, 0, "Россия"));
        // VAT applies at rate 0: the editor opens with a cleared VAT box.
        const qint64 zero = addGoods(app.db, goods("Хлеб", unit, 12.5, 1, 0, 0));
        addGoods(app.db, goods("Соль", unit, 5.0));
        frmNomenclature* w = openGoods(app);

        press(control<Toolbar>(w, "tb"), 7);
        auto* e = open<NomenclatureEditor>(app, "frmEditNomenclature");
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QString("Изменение элемента"));
        QCOMPARE(e->tag(), QString("1"));
        QCOMPARE(control<QLineEdit>(e, "txtPrice")->text(), QString("120,00"));
        QVERIFY(control<QCheckBox>(e, "chkRu")->isChecked());
        QVERIFY(control<QCheckBox>(e, "chkNDS")->isChecked());
        QVERIFY(control<QCheckBox>(e, "chkNDSIn")->isChecked());
        QCOMPARE(control<QLineEdit>(e, "txtNDS")->text(), QString("20"));
        QCOMPARE(control<QLabel>(e, "lblNDS")->text(), QString("20,00"));
        // The pointer is tested first, since a missing label would otherwise crash the test and
        // not just fail it.
        QVERIFY(e->lbl[4] && e->lbl[4]->isEnabled());
        control<QLineEdit>(e, "txtPrice")->selectAll();
        type(control<QLineEdit>(e, "txtPrice"), "12,5");
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!open<NomenclatureEditor>(app, "frmEditNomenclature"));
        // The price alone was changed; the tax settings and the country must come back from the
        // editor as they were loaded.
        QCOMPARE(rows(app.db, "SELECT price, isnds, nds, ndsin, country FROM nomenclature "
                              "WHERE id=1"),
                 QList<QVariantList>({{12.5, 1, 20, 1, "Россия"}}));
        QCOMPARE(control<ListView>(w, "lvTable")->selectedKey(), QString("id1"));
        QCOMPARE(control<ListView>(w, "lvTable")->text(0, 2), QString("12,50"));
        // The panel is recalculated from the saved price: 12.5 * 20 / 120 = 2.083, shown as 2,08.
        QCOMPARE(w->lbl[7]->text(), QString("= 2,08"));
        // Edited again from the refreshed row, the changed item saves again.
        press(control<Toolbar>(w, "tb"), 7);
        e = open<NomenclatureEditor>(app, "frmEditNomenclature");
        control<QLineEdit>(e, "txtCountry")->setText("Беларусь");
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!open<NomenclatureEditor>(app, "frmEditNomenclature"));
        QCOMPARE(rows(app.db, "SELECT country, row_version FROM nomenclature WHERE id=1"),
                 QList<QVariantList>({{"Беларусь", 2}}));

        control<ListView>(w, "lvTable")->selectByKey("id" + QString::number(zero));
        press(control<Toolbar>(w, "tb"), 7);
        e = open<NomenclatureEditor>(app, "frmEditNomenclature");
        QVERIFY(!control<QCheckBox>(e, "chkNDS")->isChecked());
        QVERIFY(!control<QLineEdit>(e, "txtNDS")->isEnabled());
        click(control<QPushButton>(e, "cmbCancel"));

        // View: the caption says so and nothing can be saved.
        press(control<Toolbar>(w, "tb"), 8);
        // Viewing uses the same window name as editing, so the caption and the disabled OK button
        // are what tell the two apart.
        e = open<NomenclatureEditor>(app, "frmEditNomenclature");
        QCOMPARE(e->windowTitle(), QString("Просмотр элемента."));
        QVERIFY(!control<QPushButton>(e, "cmbOk")->isEnabled());
        click(control<QPushButton>(e, "cmbCancel"));

        // A copy is stored as a new item in the selected group and selected as the last row.
        control<ListView>(w, "lvTable")->selectRow(0);
        press(control<Toolbar>(w, "tb"), 9);
        e = open<NomenclatureEditor>(app, "frmAddNomenclature");
        QCOMPARE(control<QLineEdit>(e, "txtName")->text(), QString("Бумага"));
        // The copy brings the unit's id along, so OK passes the unit check without a visit to the
        // units book.
        QCOMPARE(e->unitId(), std::optional<qint64>(unit));
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM nomenclature WHERE name='Бумага'"), 2);
        // Three items held rows 0 to 2, so the copy is row 3, although the item it was copied
        // from, with the same name, stands in row 0.
        QCOMPARE(control<ListView>(w, "lvTable")->selectedRow(), 3);
        QCOMPARE(w->lbl[2]->text().left(6), QString("Бумага"));
    }
};

// Supplies a main() that creates the application object the widgets need. The generated .moc file
// must be included after it because the Q_OBJECT class is declared in a .cpp file and not in a
// header.
QTEST_MAIN(tst_nomenclature)
#include "tst_nomenclature.moc"
