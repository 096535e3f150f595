// Every list at the keyboard and under the right button: the toolbar's commands on their keys
// while the list has the focus, the same commands in the rows' menu with their keys, and F5.
#include "PaymentFixture.h"
#include "app/ListWindow.h"
#include "reference/GroupedReferenceWindow.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace pay;

namespace {

// The keys of the lists, in the order the tables below give their commands.
const QList<QKeySequence> Keys = {
    QKeySequence(Qt::Key_Insert),       QKeySequence(Qt::Key_F2),
    QKeySequence(Qt::Key_F3),           QKeySequence(Qt::Key_Delete),
    QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)};

// The program with a row in every list, started, and a list window opened from its menu.
struct ListApp {
    TestApp app;
    ListWindow* window = nullptr;
    explicit ListApp(const QString& menuItem, const QString& form) {
        fill(app);
        addPayment(app, 7, QDate(2026, 5, 4));
        start(app);
        app.menu(menuItem);
        QApplication::processEvents();
        window = app.windows.find<ListWindow>(form);
    }
    ListView* list() const { return control<ListView>(window, "lvTable"); }
    Toolbar* tb() const { return control<Toolbar>(window, "tb"); }
};

// The toolbar positions a spy saw clicked.
QList<int> positions(const QSignalSpy& spy) {
    QList<int> seen;
    for (const QList<QVariant>& args : spy)
        seen << args.at(0).toInt();
    return seen;
}

// The list windows and the menu items that open them.
struct ListOf {
    const char* tag;
    const char* menuItem;
    const char* form;
};
const ListOf Lists[] = {
    {"journal", "mnuMagazineAccount", "frmPayment"},
    {"accounts", "mnuDirectoryBankAccountNumber", "frmAccount"},
    {"units", "mnuDirectoryUnits", "frmUnits"},
    {"banks", "mnuDirectoryBank", "frmBank"},
    {"contractors", "mnuDirectoryContractor", "frmContractor"},
    {"nomenclature", "mnuDirectoryNomenclature", "frmNomenclature"},
};

void addListColumns() {
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("form");
}

// The next row of a list, stored behind the window's back as another program would (`n`
// tells them apart); a book's into its group `group`.
void storeElement(TestApp& app, const QString& form, int n, qint64 group = 0) {
    // Another program on the same file: the list learns of its rows only when it reads again.
    Database other;
    if (const DbResult<void> opened = other.connectFile(app.databasePath()); !opened)
        qFatal("cannot open the database again: %s", qPrintable(opened.error().description));
    const auto add = [&](const QString& table, const QVariantMap& values) {
        const DbResult<qint64> id = other.insert(table, values);
        if (!id)
            qFatal("insert into %s failed: %s", qPrintable(table),
                   qPrintable(id.error().description));
        return id.value();
    };
    const QString name = QStringLiteral("Элемент %1").arg(n);
    if (form == "frmPayment")
        add("payment", {{"number", 100 + n},
                        {"my_account", MainAccount},
                        {"id_org", Romashka},
                        {"org_account", RomashkaFirst},
                        {"data_plat", QDate(2026, 5, 4 + n).toString(Qt::ISODate)},
                        {"commenting", "Оплата"},
                        {"sum", 100.0}});
    else if (form == "frmAccount")
        add("account", {{"name", name}, {"r_account", SpareNumber}, {"id_bank", Bank}});
    else if (form == "frmUnits")
        add("units", {{"code", QString::number(900 + n)}, {"shortname", name}});
    else if (form == "frmNomenclature")
        // The book lists the goods of a unit it knows.
        add("nomenclature", {{"name", name},
                             {"id_field", group},
                             {"unit", add("units", {{"code", QString::number(900 + n)}})}});
    else
        add(form == "frmBank" ? "bank" : "contractor", {{"name", name}, {"id_field", group}});
}

} // namespace

class tst_listkeys : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Each key runs the toolbar command it stands for, where the window has that command; a
    // key whose button the window disables does nothing. Each key is pressed in a program of
    // its own, since most commands open a window in front of the list.
    void keysRunTheToolbarsCommands_data() {
        addListColumns();
        QTest::addColumn<QList<int>>("commands"); // per key of Keys; 0: none
        const QList<int> journal = {Toolbar::NewElement,    Toolbar::Edit,  Toolbar::View,
                                    Toolbar::DeleteElement, Toolbar::Print, Toolbar::PrintPreview};
        const QList<int> flat = {
            Toolbar::NewElement, Toolbar::Edit, 0, Toolbar::DeleteElement, 0, 0};
        const QList<int> grouped = {
            Toolbar::NewElement, Toolbar::Edit, Toolbar::View, Toolbar::DeleteElement, 0, 0};
        const QList<int> commands[] = {journal, flat, flat, grouped, grouped, grouped};
        for (int i = 0; i < 6; ++i)
            QTest::newRow(Lists[i].tag) << Lists[i].menuItem << Lists[i].form << commands[i];
    }
    void keysRunTheToolbarsCommands() {
        QFETCH(QString, menuItem);
        QFETCH(QString, form);
        QFETCH(QList<int>, commands);
        for (int k = 0; k < Keys.size(); ++k) {
            ListApp l(menuItem, form);
            QVERIFY(l.window);
            // A question the command asks is answered "Отмена".
            l.app.dialogs.answers << Dialogs::Answer::Cancel;
            QSignalSpy clicked(l.tb(), &Toolbar::clicked);
            l.list()->setFocus();
            QTest::keySequence(l.list(), Keys[k]);
            QApplication::processEvents();
            const QList<int> expected = commands[k] ? QList<int>{commands[k]} : QList<int>{};
            QVERIFY2(positions(clicked) == expected, qPrintable(Keys[k].toString()));
        }
    }

    // The keys are the list's own: in the group tree of a book they do nothing, and neither
    // does the key of a button the window has disabled, whose menu entry is disabled too.
    void keysStayWithTheList() {
        ListApp l("mnuDirectoryBank", "frmBank");
        auto* book = qobject_cast<GroupedReferenceWindow*>(l.window);
        QVERIFY(book);
        QSignalSpy clicked(l.tb(), &Toolbar::clicked);
        book->tvTree->setFocus();
        for (const QKeySequence& key : Keys)
            QTest::keySequence(book->tvTree, key);
        QCOMPARE(positions(clicked), QList<int>{});
        QCOMPARE(l.app.windows.openWindows().size(), 1);

        l.tb()->setEnabled(Toolbar::Edit, false);
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_F2);
        QCOMPARE(positions(clicked), QList<int>{});
        QMenu* menu = openListMenu(l.list());
        QVERIFY(menu);
        QVERIFY(!menuEntry(menu, "Изменить")->isEnabled());
        QVERIFY(menuEntry(menu, "Просмотр")->isEnabled());
        menu->close();
    }

    // Delete in the journal marks the selected order as the button does: it asks first.
    void deleteKeyMarksTheOrder() {
        ListApp l("mnuMagazineAccount", "frmPayment");
        QVERIFY(l.window);
        l.app.dialogs.answers << Dialogs::Answer::Ok;
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_Delete);
        QCOMPARE(l.app.dialogs.asked.size(), 1);
        QVERIFY(l.app.dialogs.asked[0].text.startsWith("Пометить запись на удаление?\nНомер: 7"));
        QCOMPARE(payment(l.app, 1).value("isdelete").toInt(), 1);
        QCOMPARE(l.list()->rowCount(), 0);
    }

    // F5 reads the list again: what another program stored shows, and the selected row stays
    // selected.
    void f5ReadsTheListAgain_data() {
        addListColumns();
        for (const ListOf& list : Lists)
            QTest::newRow(list.tag) << list.menuItem << list.form;
    }
    void f5ReadsTheListAgain() {
        QFETCH(QString, menuItem);
        QFETCH(QString, form);
        ListApp l(menuItem, form);
        QVERIFY(l.window);
        storeElement(l.app, form, 1);
        const int before = l.list()->rowCount();
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_F5);
        QCOMPARE(l.list()->rowCount(), before + 1);
        QVERIFY(l.list()->selectRow(before));
        const QString selected = l.list()->selectedKey();
        storeElement(l.app, form, 2);
        QTest::keyClick(l.list(), Qt::Key_F5);
        QCOMPARE(l.list()->rowCount(), before + 2);
        QCOMPARE(l.list()->selectedKey(), selected);
    }

    // In a book F5 stays in the selected group.
    void f5KeepsTheGroup() {
        ListApp l("mnuDirectoryBank", "frmBank");
        auto* book = qobject_cast<GroupedReferenceWindow*>(l.window);
        QVERIFY(book);
        const qint64 group = add(l.app, "fieldsbank", {{"name", "Свои банки"}});
        storeElement(l.app, "frmBank", 1, group);
        storeElement(l.app, "frmBank", 2, group);
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_F5);
        const QString node = "id" + QString::number(group);
        book->rootNode()->setExpanded(true);
        book->tvTree->setCurrentItem(book->findNode(node));
        QCOMPARE(l.list()->rowCount(), 2);
        QVERIFY(l.list()->selectRow(1));
        const QString selected = l.list()->selectedKey();
        storeElement(l.app, "frmBank", 3, group);
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_F5);
        QCOMPARE(book->selectedNodeKey(), node);
        QCOMPARE(book->windowTitle(), QString("Справочник: Банки - Свои банки"));
        QCOMPARE(l.list()->rowCount(), 3);
        QCOMPARE(l.list()->selectedKey(), selected);
    }

    // The rows' menu holds the commands the window's toolbar has, in its order and with their
    // keys, then F5 and the window's own commands; an entry is the button's own command.
    void menuHoldsTheToolbarsCommands_data() {
        addListColumns();
        QTest::addColumn<QStringList>("entries");
        const QStringList flat = {
            "Новый элемент (Ins)",   "-", "Изменить (F2)", "Копировать элемент", "-",
            "Удалить элемент (Del)", "-", "Обновить (F5)"};
        const QStringList grouped = {"Новый элемент (Ins)",
                                     "Новая группа",
                                     "-",
                                     "Изменить (F2)",
                                     "Просмотр (F3)",
                                     "Копировать элемент",
                                     "-",
                                     "Удалить элемент (Del)",
                                     "Удалить группу",
                                     "-",
                                     "Обновить (F5)"};
        QStringList banks = grouped;
        banks.insert(banks.size() - 1, "Сверить банки со справочником");
        banks.insert(banks.size() - 1, "-");
        const QStringList journal = {"Новый элемент (Ins)",
                                     "-",
                                     "Печать (Ctrl+P)",
                                     "Предварительный просмотр (Ctrl+Shift+P)",
                                     "-",
                                     "Изменить (F2)",
                                     "Просмотр (F3)",
                                     "Копировать элемент",
                                     "-",
                                     "Удалить элемент (Del)",
                                     "-",
                                     "Временной интервал журнала",
                                     "Поиск (Ctrl+F)",
                                     "-",
                                     "Обновить (F5)",
                                     "-",
                                     "Сохранить в PDF...",
                                     "Выгрузить в банк... (Ctrl+E)",
                                     "Снять отметку"};
        const QStringList entries[] = {journal, flat, flat, banks, grouped, grouped};
        for (int i = 0; i < 6; ++i)
            QTest::newRow(Lists[i].tag) << Lists[i].menuItem << Lists[i].form << entries[i];
    }
    void menuHoldsTheToolbarsCommands() {
        QFETCH(QString, menuItem);
        QFETCH(QString, form);
        QFETCH(QStringList, entries);
        ListApp l(menuItem, form);
        QVERIFY(l.window);
        // A row for the command to act on.
        storeElement(l.app, form, 1);
        l.list()->setFocus();
        QTest::keyClick(l.list(), Qt::Key_F5);
        QMenu* menu = openListMenu(l.list());
        QVERIFY(menu);
        QCOMPARE(menuEntries(menu), entries);
        for (QAction* a : menu->actions())
            QVERIFY2(a->isSeparator() || a->isEnabled(), qPrintable(a->text()));
        QSignalSpy clicked(l.tb(), &Toolbar::clicked);
        l.app.dialogs.answers << Dialogs::Answer::Cancel;
        menuEntry(menu, "Удалить элемент")->trigger();
        QCOMPARE(positions(clicked), QList<int>{Toolbar::DeleteElement});
        QCOMPARE(l.app.dialogs.asked.size(), 1);
        menu->close();
    }
};

QTEST_MAIN(tst_listkeys)
#include "tst_listkeys.moc"
