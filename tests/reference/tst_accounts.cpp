// Own bank accounts: the accounts list, its editors with the bank chosen through the bank book,
// and the list as a chooser for a waiting window, driven through the main window's menu.
#include "HeldLock.h"
#include "ReferenceTestHelpers.h"
#include "app/ListView.h"
#include "app/WindowRegistry.h"
#include "app/frmHelp.h"
#include "books/Choosers.h"
#include "orders/ControlChecks.h"
#include "reference/AccountEditor.h"
#include "reference/AccountRules.h"
#include "reference/frmAccount.h"
#include "reference/frmBank.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace ref;

namespace {

// Twenty digits, the full length of an account number. Its key digit is the ninth, 9; the data of
// checksOfTheEditor puts 0 there to break the key and drops the last digit to break the length.
const QString Twenty = "40702810938000012345";

// Goes through the menu as a user would, then looks the window up by its form name. Calling it
// again while the list is open gives the same window, which lockedListIsReported relies on to read
// the list once more.
frmAccount* openAccounts(TestApp& app) {
    app.menu("mnuDirectoryBankAccountNumber");
    return app.windows.find<frmAccount>("frmAccount");
}

// Finds an editor that is already open and opens nothing itself. A null result is how the tests
// see that an editor has closed, so a QVERIFY on its negation is a check in its own right. One
// class serves three form names: frmAddAccount, frmEditAccount and frmAddAccountContractor.
AccountEditor* editor(TestApp& app, const QString& form) {
    return open<AccountEditor>(app, form);
}

// The three texts of a row in column order: name, number, bank name. The bank appears here by
// name, while accountRow gives its id.
QStringList listRow(ListView* list, int row) {
    return {list->text(row, 0), list->text(row, 1), list->text(row, 2)};
}

// account.name, r_account, id_bank, id_org, isdefault, isdelete
QVariantList accountRow(TestApp& app, qint64 id) {
    // Tests index into this row by position, for example 0 for the name and 5 for isdelete, so the
    // order of the selected columns must stay. When no account has the id, value(0) gives an empty
    // list, and the comparison fails instead of reading past the end.
    return rows(app.db,
                "SELECT name, r_account, id_bank, id_org, isdefault, isdelete FROM account WHERE "
                "id=?",
                {id})
        .value(0);
}

// Picks a bank in the open bank book as the user does and chooses it with "Выбрать".
void chooseBank(TestApp& app, qint64 bankId, const QString& how = "button") {
    // A failed QVERIFY in this helper leaves the helper alone; the calling test runs on with the
    // failure recorded. Callers therefore check the outcome themselves, such as the editor's
    // bankId().
    frmBank* book = open<frmBank>(app, "frmBank");
    QVERIFY(book);
    QVERIFY(shown(book));
    QVERIFY(book->isChoosing());
    // Button 14 is "Выбрать". It is enabled while a window waits for the choice;
    // closedReceiverGetsNothing shows it going off again when that window is gone.
    QVERIFY(control<Toolbar>(book, "tb")->isEnabled(14));
    // Zero means that no bank is picked: the choice is made with whatever the book has selected,
    // which choosingFromAnEmptyBook uses on a group without rows.
    if (bankId) {
        const QString key = "id" + QString::number(bankId);
        // A negative row means that the bank is not in the list shown now. The list shows the
        // banks of one place in the tree, so the bank's parent has to be opened there first.
        if (control<ListView>(book, "lvTable")->findRow(key) < 0) {
            // The bank is in a group: open the group first.
            const qint64 group = app.db.scalar("SELECT id_field FROM bank WHERE id=?", {bankId})
                                     .value()
                                     .toLongLong();
            // The group's item has a rectangle to click on only when its parent is expanded; under
            // a collapsed root the click would miss it.
            book->rootNode()->setExpanded(true);
            QTreeWidgetItem* node = book->findNode("id" + QString::number(group));
            QVERIFY(node);
            QTest::mouseClick(book->tvTree->viewport(), Qt::LeftButton, {},
                              book->tvTree->visualItemRect(node).center());
        }
        // The click on the group has filled the list by now, so the same key that was missing
        // above must be found here.
        QVERIFY(control<ListView>(book, "lvTable")->selectByKey(key));
    }
    // Four ways to the same result: the toolbar button, the rows' menu, Enter, and a double click
    // for any other word. Each is expected to hand back the row selected above.
    if (how == "button") {
        press(control<Toolbar>(book, "tb"), 14);
    } else if (how == "menu") {
        // The rows' menu offers "Выбрать" while the book chooses.
        QMenu* menu = openListMenu(control<ListView>(book, "lvTable"));
        QVERIFY(menu);
        QVERIFY(menuEntries(menu).startsWith("Новый элемент (Ins)"));
        QAction* select = menuEntry(menu, "Выбрать");
        // Tests the pointer before asking whether the entry is enabled, so a menu without
        // "Выбрать" fails the check instead of crashing.
        QVERIFY(select && select->isEnabled());
        select->trigger();
    } else if (how == "enter") {
        // The key goes to the tree, not to the list, yet the bank expected back is the one
        // selected in the list. Enter on the list itself is used in closedReceiverGetsNothing.
        QTest::keyClick(book->tvTree, Qt::Key_Return);
    } else {
        // With no row selected a negative number would give an invalid model index and no
        // rectangle to click, so row 0 is taken instead.
        const int row = std::max(0, control<ListView>(book, "lvTable")->selectedRow());
        const QRect rect =
            control<ListView>(book, "lvTable")
                ->visualRect(control<ListView>(book, "lvTable")->listModel()->index(row, 0));
        QTest::mouseDClick(control<ListView>(book, "lvTable")->viewport(), Qt::LeftButton, {},
                           rect.center());
    }
    // Runs the events still waiting, so that work the choice has posted is done before the caller
    // looks at the windows.
    QApplication::processEvents();
}

// Stand-ins for the windows that open the accounts list or the contractor account editor.
class AccountCaller : public ChildWindow {
public:
    // The form name comes from outside because one class stands in for two windows, frmAddPayment
    // and frmMeInfo.
    AccountCaller(AppContext& ctx, const QString& form) : ChildWindow(ctx, form, {}) {}
    QList<ChosenAccount> received;
    // Hands the list a request made of this window as the receiver, the function that takes the
    // answer, and whether the receiver hides meanwhile: true for the payment editor, false for the
    // own organisation. The answer arrives later, through the function, so nothing is returned
    // here.
    void ask(frmAccount* list, bool hide) {
        list->choose({this, [this](const ChosenAccount& a) { received << a; }, {}, hide});
    }
};

// Takes the place of the contractor editor, which waits while an account is entered for it. A test
// has to register it under "frmAddContractor" before showing that form.
class ContractorCaller : public ChildWindow {
public:
    explicit ContractorCaller(AppContext& ctx) : ChildWindow(ctx, "frmAddContractor", {}) {}
    // Id and text of the accounts handed back, in order of arrival. Being a list, it also shows an
    // answer that came twice or not at all.
    QList<QPair<qint64, QString>> added;
    // Opens frmAddAccountContractor for the contractor `id`, as the contractor editor does.
    AccountEditor* addAccount(WindowRegistry& windows, qint64 id) {
        // The editor is created directly through the registry and then told its contractor, since
        // the accounts list has no part in this path. If no editor could be created, the null is
        // passed on for the test to catch.
        auto* e = windows.create<AccountEditor>("frmAddAccountContractor");
        if (e)
            e->addForContractor(
                id, {this,
                     [this](const NewContractorAccount& a) { added << qMakePair(a.id, a.text); },
                     {}});
        return e;
    }
};

} // namespace

// Every test starts its own TestApp, so neither records nor windows carry over from one to the
// next. Toolbar commands are pressed by number: 1 new, 7 edit, 9 copy, 11 mark for deletion, 14
// choose, 18 the guide. Windows are looked up by form name after each step, because a step may
// close one window, hide another and bring back a third.
class tst_accounts : public QObject {
    Q_OBJECT
private slots:
    // Four accounts are stored and two must be listed: the contractor's account and the one marked
    // as deleted stay out. The two that remain are expected in the order they were added, not by
    // name.
    void listOfOwnAccounts() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 other = addBank(app.db, 0, "ВТБ");
        const qint64 main = addAccount(app.db, "Основной", Twenty, bank);
        const qint64 second = addAccount(app.db, "Валютный", "123", other);
        // The 5 at the end makes this the account of a contractor; the calls without it make own
        // accounts, stored with id_org 0.
        addAccount(app.db, "Счет контрагента", Twenty, bank, 5);
        // The account is added first and marked by the id it gets, so the list has a deleted own
        // account to leave out.
        QVERIFY(app.db.markDeleted("account", addAccount(app.db, "Закрытый", Twenty, bank)));

        frmAccount* w = openAccounts(app);
        QVERIFY(w);
        QVERIFY(shown(w));
        QCOMPARE(w->windowTitle(), QString("Справочник: Банковские счета"));
        QCOMPARE(control<ListView>(w, "lvTable")->columns(),
                 (QStringList{"Наименование", "Номер счета", "Банк"}));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 2);
        QCOMPARE(listRow(control<ListView>(w, "lvTable"), 0),
                 (QStringList{"Основной", Twenty, "Сбербанк"}));
        QCOMPARE(listRow(control<ListView>(w, "lvTable"), 1),
                 (QStringList{"Валютный", "123", "ВТБ"}));
        QCOMPARE(control<ListView>(w, "lvTable")->rowKey(0), "id" + QString::number(main));
        QCOMPARE(control<ListView>(w, "lvTable")->rowKey(1), "id" + QString::number(second));
        // The bank's id travels with the row as text, beside the bank name shown in the third
        // column.
        QCOMPARE(control<ListView>(w, "lvTable")->tag(1, 0), QString::number(other));
        // Button 14 is off because no window waits for an account. Of the thirteen buttons
        // checked, 1, 7, 9, 11, 18 and 19 are left enabled.
        const QList<int> disabled{2, 4, 5, 8, 12, 14, 16};
        for (int p : {1, 2, 4, 5, 7, 8, 9, 11, 12, 14, 16, 18, 19})
            QVERIFY2(control<Toolbar>(w, "tb")->isEnabled(p) == !disabled.contains(p),
                     qPrintable(QString::number(p)));

        // Browsing: Enter, a double click and "Справка о..." do nothing; "Справка" opens the
        // guide at the list's page beside the list.
        QTest::keyClick(control<ListView>(w, "lvTable"), Qt::Key_Return);
        QTest::mouseDClick(
            control<ListView>(w, "lvTable")->viewport(), Qt::LeftButton, {},
            control<ListView>(w, "lvTable")
                ->visualRect(control<ListView>(w, "lvTable")->listModel()->index(0, 0))
                .center());
        press(control<Toolbar>(w, "tb"), 19);
        // Still one window: neither Enter, the double click nor button 19 has opened an editor or
        // the guide.
        QCOMPARE(app.main->workspace()->subWindowList().size(), 1);
        press(control<Toolbar>(w, "tb"), 18);
        QCOMPARE(open<frmAccount>(app, "frmAccount"), w);
        QVERIFY(shown(w));
        auto* help = open<frmHelp>(app, "frmHelp");
        QVERIFY(help);
        QCOMPARE(help->currentPage(), QString("accounts.html"));
        QCOMPARE(app.main->workspace()->subWindowList().size(), 2);
        QVERIFY(app.dialogs.asked.isEmpty());
    }

    // Follows one account from the new-account editor through the bank book and back to the list.
    // The windows take turns: the list hides behind the editor, the editor hides behind the book,
    // and each returns when the one in front is done.
    void newAccountWithBankFromTheBook() {
        TestApp app;
        startApp(app);
        addBank(app.db, 0, "Сбербанк");
        const qint64 group = addGroup(app.db, "Тверь");
        const qint64 tver = addBank(app.db, group, "Тверьуниверсалбанк");
        frmAccount* w = openAccounts(app);

        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* e = editor(app, "frmAddAccount");
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QString("Добавление нового счета"));
        QVERIFY(!shown(w));
        type(control<QLineEdit>(e, "txt(0)"), "Расчетный в Твери");
        // Enter does not save here but moves the focus on, from the name to the number and from
        // there to the bank button.
        QTest::keyClick(control<QLineEdit>(e, "txt(0)"), Qt::Key_Return);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(1)")));
        type(control<QLineEdit>(e, "txt(1)"), Twenty);
        QTest::keyClick(control<QLineEdit>(e, "txt(1)"), Qt::Key_Return);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(control<QPushButton>(e, "cmbBank")));

        // "..." (here by Enter on it) opens the bank book to choose; the editor hides.
        QTest::keyClick(control<QPushButton>(e, "cmbBank"), Qt::Key_Return);
        QApplication::processEvents();
        frmBank* book = open<frmBank>(app, "frmBank");
        QVERIFY(book);
        // The book remembers which window it chooses for; the checks below compare this pointer to
        // see that a refused close has not lost the receiver.
        QCOMPARE(book->choosingFor(), e);
        QVERIFY(!shown(e));
        QVERIFY(shown(book));

        // While it chooses, the book refuses to close.
        QVERIFY(!book->unload());
        QCOMPARE(open<frmBank>(app, "frmBank"), book);
        QVERIFY(shown(book));
        QCOMPARE(book->choosingFor(), e);

        // This bank lies in the group "Тверь" and not at the top of the book, so the helper has to
        // open the group in the tree before it can select the row.
        chooseBank(app, tver);
        QVERIFY(!open<frmBank>(app, "frmBank"));
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txt(2)")->text(), QString("Тверьуниверсалбанк"));
        QCOMPARE(e->bankId(), tver);
        // With the bank filled in, the focus goes to the save button, and the name typed before
        // the book opened must still be there.
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(control<QPushButton>(e, "cmbOk")));
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Расчетный в Твери"));

        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmAddAccount"));
        const auto stored = rows(app.db, "SELECT id FROM account");
        QCOMPARE(stored.size(), 1);
        // The zeros after the bank are id_org, isdefault and isdelete: an own account, not the
        // default one and not deleted.
        QCOMPARE(accountRow(app, stored[0][0].toLongLong()),
                 (QVariantList{"Расчетный в Твери", Twenty, tver, 0, 0, 0}));
        QVERIFY(shown(w));
        QCOMPARE(listRow(control<ListView>(w, "lvTable"), 0),
                 (QStringList{"Расчетный в Твери", Twenty, "Тверьуниверсалбанк"}));

        // "Выход" while the book chooses does not end the program.
        press(control<Toolbar>(w, "tb"), 1);
        click(editor(app, "frmAddAccount")->cmbBank);
        // The book refuses to close while it chooses, and that refusal stops the whole exit; the
        // main window and the book must both still exist afterwards.
        QVERIFY(!app.exit());
        QVERIFY(app.main);
        QVERIFY(open<frmBank>(app, "frmBank"));
    }

    void waysOfChoosingABank_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Выбрать") << "button";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double click") << "dclick";
        QTest::newRow("menu") << "menu";
    }
    // Runs the same choice once for each way named in the data. Two banks are stored and the id is
    // compared as well as the name, so the row handed back is checked to be the one selected.
    void waysOfChoosingABank() {
        QFETCH(QString, how);
        TestApp app;
        startApp(app);
        addBank(app.db, 0, "Первый");
        const qint64 second = addBank(app.db, 0, "Второй");
        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* e = editor(app, "frmAddAccount");
        click(control<QPushButton>(e, "cmbBank"));
        chooseBank(app, second, how);
        QVERIFY(!open<frmBank>(app, "frmBank"));
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txt(2)")->text(), QString("Второй"));
        QCOMPARE(e->bankId(), second);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(control<QPushButton>(e, "cmbOk")));
    }

    // Uses an existing account, so that there is a bank to lose: a choice that handed back an
    // empty bank would show in the editor and, after saving, in the stored row.
    void choosingFromAnEmptyBook() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 account = addAccount(app.db, "Основной", Twenty, bank);
        const qint64 group = addGroup(app.db, "Пустая");
        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 7);
        AccountEditor* e = editor(app, "frmEditAccount");
        QVERIFY(e);
        click(control<QPushButton>(e, "cmbBank"));
        frmBank* book = open<frmBank>(app, "frmBank");
        QCOMPARE(book->choosingFor(), e);
        book->rootNode()->setExpanded(true);
        QTest::mouseClick(
            book->tvTree->viewport(), Qt::LeftButton, {},
            book->tvTree->visualItemRect(book->findNode("id" + QString::number(group))).center());
        QCOMPARE(control<ListView>(book, "lvTable")->rowCount(), 0);
        // Zero leaves the selection alone. The list is empty at this point, so "Выбрать" is
        // pressed with no row to take.
        chooseBank(app, 0);
        // Nothing is handed back; the editor returns unchanged and the book closes.
        QVERIFY(!open<frmBank>(app, "frmBank"));
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txt(2)")->text(), QString("Сбербанк"));
        QCOMPARE(e->bankId(), bank);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(control<QPushButton>(e, "cmbOk")));
        // Saving after the empty choice must write the old bank again, not zero.
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(accountRow(app, account), (QVariantList{"Основной", Twenty, bank, 0, 0, 0}));
    }

    void browsingBookTurnsChooser() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        app.menu("mnuDirectoryBank");
        frmBank* book = open<frmBank>(app, "frmBank");
        QVERIFY(book && !book->isChoosing());
        // A book opened for browsing closes without objection, unlike one that is choosing. It is
        // then opened anew, and the pointer is taken again because the old one belonged to the
        // closed window.
        QVERIFY(book->unload());
        app.menu("mnuDirectoryBank");
        book = open<frmBank>(app, "frmBank");

        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* e = editor(app, "frmAddAccount");
        click(control<QPushButton>(e, "cmbBank"));
        // The editor takes over the book that is already open instead of getting a second one; the
        // same window changes from browsing to choosing.
        QCOMPARE(open<frmBank>(app, "frmBank"), book);
        QVERIFY(book->isChoosing());
        QVERIFY(control<Toolbar>(book, "tb")->isEnabled(14));
        chooseBank(app, bank, "enter");
        // The choice closes the book, although it had been open for browsing before.
        QVERIFY(!open<frmBank>(app, "frmBank"));
        QCOMPARE(e->bankId(), bank);
        // The two windows left are the accounts list and the editor. The list counts although it
        // is hidden.
        QCOMPARE(app.main->workspace()->subWindowList().size(), 2);
    }

    // The bank book hidden behind its own new-bank editor is asked by an account editor: it
    // comes forward (the bank editor and its typing stay), the account editor hides only then,
    // and after the choice the book hides again instead of closing.
    void bankBookHiddenBehindItsEditorChooses() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        app.menu("mnuDirectoryBank");
        frmBank* book = open<frmBank>(app, "frmBank");
        QVERIFY(book);
        press(control<Toolbar>(book, "tb"), 1);
        auto* bankEditor = open<ChildWindow>(app, "frmAddBank");
        QVERIFY(shown(bankEditor));
        // Opening the new-bank editor hides the book, which gives the starting point of this test:
        // a book that is open but out of sight.
        QVERIFY(!shown(book));
        auto* bankName = bankEditor->findChild<QLineEdit*>("txt(0)");
        type(bankName, "Новый банк");

        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* e = editor(app, "frmAddAccount");
        QVERIFY(e);
        click(control<QPushButton>(e, "cmbBank"));
        QCOMPARE(open<frmBank>(app, "frmBank"), book);
        QVERIFY(shown(book));
        // Visible is not enough: the book must also be the active window, as the bank editor is
        // still on the screen beside it.
        QCOMPARE(app.main->workspace()->activeSubWindow(), book->subWindow());
        QCOMPARE(book->choosingFor(), e);
        QVERIFY(!shown(e));
        QVERIFY(shown(bankEditor));

        chooseBank(app, bank);
        QVERIFY(shown(e));
        QCOMPARE(e->bankId(), bank);
        QCOMPARE(open<frmBank>(app, "frmBank"), book);
        // The book's own editor is still open, so the book goes back to being hidden and stops
        // choosing. The text typed into that editor must have survived the whole detour.
        QVERIFY(!shown(book));
        QVERIFY(!book->isChoosing());
        QCOMPARE(open<ChildWindow>(app, "frmAddBank"), bankEditor);
        QCOMPARE(bankName->text(), QString("Новый банк"));
    }

    // The list read past another program's lock fails: the failure is reported, never shown as
    // an empty book without a word.
    void lockedListIsReported() {
        TestApp app;
        startApp(app);
        addAccount(app.db, "Основной", Twenty, addBank(app.db, 0, "Сбербанк"));
        {
            // The lock lasts until the end of this block. The check that it is really held
            // matters, because without a lock the list would simply load and the test would say
            // nothing about failure.
            HeldLock other(app.location, app.databasePath());
            QVERIFY(other.held());
            frmAccount* w = openAccounts(app);
            QVERIFY(w);
            QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
            // Exactly one message is expected, so a failed read must not be reported twice.
            QCOMPARE(app.dialogs.texts(), QStringList{Database::BusyText});
        }
        // The lock is gone by now. The list is told to read again, and the account that was there
        // all the time appears.
        openAccounts(app)->ShowRecord();
        QCOMPARE(openAccounts(app)->lvTable->rowCount(), 1);
    }

    // A receiver that closes before the answer: the book chooses for nobody, hands nothing over
    // and may be closed again.
    void closedReceiverGetsNothing() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        // A QPointer turns null by itself when the editor is destroyed, which a plain pointer
        // would not show.
        QPointer<AccountEditor> e = editor(app, "frmAddAccount");
        QVERIFY(e);
        click(control<QPushButton>(e, "cmbBank"));
        frmBank* book = open<frmBank>(app, "frmBank");
        QCOMPARE(book->choosingFor(), e.data());
        QVERIFY(e->unload());
        // The editor may be deleted later, from the event loop, so the check is repeated for a
        // while instead of made once.
        QTRY_VERIFY(!e);
        QVERIFY(!book->isChoosing());
        QVERIFY(!control<Toolbar>(book, "tb")->isEnabled(14));
        QVERIFY(control<ListView>(book, "lvTable")->selectByKey("id" + QString::number(bank)));
        // With no receiver left, Enter on a selected bank must do what it does in a browsing book:
        // nothing, and the book stays open.
        QTest::keyClick(control<ListView>(book, "lvTable"), Qt::Key_Return);
        QVERIFY(open<frmBank>(app, "frmBank"));
        // Closing works again because the book has stopped choosing; a book still tied to the
        // closed editor would refuse.
        QVERIFY(book->unload());
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM account"), 0);
    }

    // The bank book that chooses for one account editor and is then called by another gives
    // the first editor back as it was, and chooses for the second one.
    void bankBookCalledByAnotherEditor() {
        TestApp app;
        startApp(app);
        app.windows.registerWindow("frmAddContractor", [](AppContext& c) -> ChildWindow* {
            return new ContractorCaller(c);
        });
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        auto* contractor = dynamic_cast<ContractorCaller*>(app.windows.show("frmAddContractor"));
        QVERIFY(contractor);
        auto* first = contractor->addAccount(app.windows, 17);
        QVERIFY(first);
        QVERIFY(!shown(contractor));
        type(control<QLineEdit>(first, "txt(0)"), "Счет контрагента");
        click(control<QPushButton>(first, "cmbBank"));
        QVERIFY(!shown(first));

        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* second = editor(app, "frmAddAccount");
        QVERIFY(second);
        // The book is still choosing for the first editor when the second one calls it. It can
        // serve one receiver at a time, so the first must come back before the second hides.
        click(control<QPushButton>(second, "cmbBank"));
        frmBank* book = open<frmBank>(app, "frmBank");
        QCOMPARE(book->choosingFor(), second);
        QVERIFY(shown(book));
        QVERIFY(!shown(second));
        QVERIFY(shown(first));
        QCOMPARE(control<QLineEdit>(first, "txt(0)")->text(), QString("Счет контрагента"));

        chooseBank(app, bank);
        QVERIFY(!open<frmBank>(app, "frmBank"));
        QVERIFY(shown(second));
        QCOMPARE(second->bankId(), bank);
        QVERIFY(shown(first));
        // The first editor was released without an answer. The bank chosen afterwards must reach
        // the second editor alone, so here the id stays 0 and the box empty.
        QCOMPARE(first->bankId(), 0);
        QCOMPARE(control<QLineEdit>(first, "txt(2)")->text(), QString());
    }

    // One row for each way a save can end: saved silently, saved after a "yes", stopped by a "no",
    // or stopped by a missing field. A redLabel of -1 means that no label may be red, and the
    // focus column is read only when nothing was saved.
    void checksOfTheEditor_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("withBank");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("redLabel");
        QTest::addColumn<QString>("focus");
        // The answer to "... Сохранить все равно?"; Cancel where nothing is to be asked.
        QTest::addColumn<int>("answer");
        const int none = int(Dialogs::Answer::Cancel), yes = int(Dialogs::Answer::Yes),
                  no = int(Dialogs::Answer::No);
        // The bank's BIK is 044525225; the key of Twenty holds at it.
        QTest::newRow("complete") << "Основной" << Twenty << true << true << "" << -1 << "" << none;
        // Nineteen digits are one short. The editor asks about it, and "yes" saves the number
        // exactly as typed.
        QTest::newRow("19 digits, saved all the same")
            << "Основной" << Twenty.left(19) << true << true << "" << -1 << "" << yes;
        // Taking the last digit of each product with the weights 7, 1, 3 over the BIK's last three
        // digits and the account gives 80 for the good number, a multiple of ten. With 0 in the
        // ninth place the sum is 73, so the key fails. After "no" the focus returns to the number,
        // with no red label and no status text.
        QTest::newRow("wrong key, not saved")
            << "Основной"
            << "40702810038000012345" << true << false << "" << -1 << "txt(1)" << no;
        // An account without a number is allowed, and there is nothing to check the key of, so no
        // question comes up.
        QTest::newRow("empty number is saved silently")
            << "Основной"
            << "" << true << true << "" << -1 << "" << none;
        QTest::newRow("no name") << "" << Twenty << true << false << AccountRules::NameMissing << 0
                                 << "txt(0)" << none;
        // The red label is the bank's, but the focus goes to the button beside it, since the box
        // with the bank's name is disabled and cannot take it.
        QTest::newRow("no bank") << "Основной" << Twenty << false << false
                                 << AccountRules::BankMissing << 2 << "cmbBank" << none;
        // The number 123 would raise a question by itself. None is expected here, because the
        // missing bank stops the save before the number is asked about.
        QTest::newRow("no bank outweighs the number")
            << "Основной"
            << "123" << false << false << AccountRules::BankMissing << 2 << "cmbBank" << none;
    }
    void checksOfTheEditor() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(bool, withBank);
        QFETCH(bool, saved);
        QFETCH(QString, status);
        QFETCH(int, redLabel);
        QFETCH(QString, focus);
        QFETCH(int, answer);
        const int none = int(Dialogs::Answer::Cancel), no = int(Dialogs::Answer::No);
        Q_UNUSED(no);
        TestApp app;
        startApp(app);
        // The BIK has to be given here, because the key of an account number is checked together
        // with the BIK of its bank.
        const qint64 bank = addBank(app.db, 0, "Сбербанк", "г. Москва", "044525225");
        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* e = editor(app, "frmAddAccount");
        // A failed try first: its red label must be reset by the next one.
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(isRed(e->lbl[0]));
        // The failed try has left its message in the status line; cleared, the line compared below
        // holds what the second try wrote.
        app.main->showStatus(QString());

        type(control<QLineEdit>(e, "txt(0)"), name);
        type(control<QLineEdit>(e, "txt(1)"), number);
        if (withBank) {
            click(control<QPushButton>(e, "cmbBank"));
            chooseBank(app, bank);
        }
        // Forgets earlier questions, so that the count below is that of the save alone. An answer
        // is queued only for rows that expect a question.
        app.dialogs.asked.clear();
        if (answer != none)
            app.dialogs.answers = {Dialogs::Answer(answer)};
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), status);
        QCOMPARE(app.dialogs.asked.size(), answer == none ? 0 : 1);
        if (answer != none) {
            QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
            // The expected text is built by the same functions that word the question, so this
            // checks which number and BIK are asked about, not the wording itself.
            QCOMPARE(app.dialogs.asked[0].text,
                     ControlChecks::question({ControlChecks::account("044525225", number)}));
        }
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM account"), saved ? 1 : 0);
        if (saved) {
            QVERIFY(!editor(app, "frmAddAccount"));
            QCOMPARE(rows(app.db, "SELECT name, r_account, id_bank, id_org FROM account"),
                     QList<QVariantList>{(QVariantList{name, number, bank, 0})});
            QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 1);
            // The editor has closed after the save, so its pointer must not be used by the checks
            // below, which are for an editor still open.
            return;
        }
        QCOMPARE(editor(app, "frmAddAccount"), e);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(isRed(e->lbl[i]), i == redLabel);
        QCOMPARE(e->focusWidget()->objectName(), focus);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), name);
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), number);
    }

    void keysInTheEditor() {
        TestApp app;
        startApp(app);
        frmAccount* w = openAccounts(app);
        press(control<Toolbar>(w, "tb"), 1);
        AccountEditor* e = editor(app, "frmAddAccount");
        // Of the fourteen characters typed, the space, the hyphen, the letter and the dot are
        // dropped and the ten digits stay, in their order.
        type(control<QLineEdit>(e, "txt(1)"), "4070 2810-9a.1");
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), QString("4070281091"));
        QTest::keyClick(control<QLineEdit>(e, "txt(1)"), Qt::Key_Backspace);
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), QString("407028109"));
        // The name box has no such filter: letters, the number sign, spaces and brackets go in as
        // typed.
        type(control<QLineEdit>(e, "txt(0)"), "Счет №1 (рубли)");
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Счет №1 (рубли)"));
        // Sixty digits are more than the box takes; it stops at 50, well above the 20 of a real
        // account number.
        type(control<QLineEdit>(e, "txt(1)"), QString(60, '7'));
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text().size(), 50);
        // The limit counts characters: an emoji is one, and the one that does not fit is
        // left out whole rather than cut in half.
        const QString cat = QString::fromUcs4(U"\U0001F431");
        control<QLineEdit>(e, "txt(0)")->clear();
        type(control<QLineEdit>(e, "txt(0)"), QString(48, u'ж'));
        QGuiApplication::clipboard()->setText(cat + cat + cat);
        control<QLineEdit>(e, "txt(0)")->paste();
        // 48 letters and two cats are 50 characters, but 52 units of UTF-16, because each cat
        // takes two. A limit counted in units would have had room for just one cat.
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString(48, u'ж') + cat + cat);
        // The bank is never typed.
        QVERIFY(!control<QLineEdit>(e, "txt(2)")->isEnabled());
    }

    void copyAndEdit() {
        TestApp app;
        startApp(app);
        const qint64 sber = addBank(app.db, 0, "Сбербанк");
        const qint64 vtb = addBank(app.db, 0, "ВТБ");
        const qint64 first = addAccount(app.db, "Основной", Twenty, sber);
        addAccount(app.db, "Второй", "", vtb);
        frmAccount* w = openAccounts(app);

        // Copy: the editor is filled from the row, its bank included; saving adds an account.
        press(control<Toolbar>(w, "tb"), 9);
        AccountEditor* e = editor(app, "frmAddAccount");
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Основной"));
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), Twenty);
        QCOMPARE(control<QLineEdit>(e, "txt(2)")->text(), QString("Сбербанк"));
        QCOMPARE(e->bankId(), sber);
        // An empty tag marks a new account even though the boxes are filled from an old one. The
        // edit further down has the record's id there, so its save changes that record.
        QCOMPARE(e->tag(), QString());
        control<QLineEdit>(e, "txt(0)")->clear();
        type(control<QLineEdit>(e, "txt(0)"), "Копия");
        click(control<QPushButton>(e, "cmbOk"));
        // Three accounts: the two from the start and the copy. The source row must not have been
        // renamed instead, which the edit below also shows, as it finds "Основной" still there.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM account"), 3);
        QCOMPARE(count(app.db,
                       "SELECT COUNT(*) FROM account WHERE name='Копия' AND id_bank=? "
                       "AND r_account=?",
                       {sber, Twenty}),
                 1);
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 3);

        // Edit: the row is changed in place, with a bank chosen anew.
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey("id" + QString::number(first)));
        press(control<Toolbar>(w, "tb"), 7);
        e = editor(app, "frmEditAccount");
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QString("Изменение элемента"));
        QCOMPARE(e->tag(), QString::number(first));
        QCOMPARE(e->bankId(), sber);
        QVERIFY(!shown(w));
        click(control<QPushButton>(e, "cmbBank"));
        QCOMPARE(open<frmBank>(app, "frmBank")->choosingFor(), e);
        chooseBank(app, vtb);
        // The number is emptied on purpose: the save goes through without a question, and the
        // empty text must replace the old number in the record.
        control<QLineEdit>(e, "txt(1)")->clear();
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmEditAccount"));
        QVERIFY(shown(w));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM account"), 3);
        QCOMPARE(accountRow(app, first), (QVariantList{"Основной", "", vtb, 0, 0, 0}));
        QCOMPARE(listRow(control<ListView>(w, "lvTable"), 0), (QStringList{"Основной", "", "ВТБ"}));

        // Cancel writes nothing.
        press(control<Toolbar>(w, "tb"), 7);
        e = editor(app, "frmEditAccount");
        control<QLineEdit>(e, "txt(0)")->clear();
        // The name was cleared before cancelling, so a cancel that saved would leave an empty name
        // or complain about one.
        click(control<QPushButton>(e, "cmbCancel"));
        QVERIFY(!editor(app, "frmEditAccount"));
        QVERIFY(shown(w));
        QCOMPARE(accountRow(app, first).value(0).toString(), QString("Основной"));

        // Edited again from the refreshed row, the changed account saves again; changed by
        // another user while the editor is open, it does not, and the typing stays.
        press(control<Toolbar>(w, "tb"), 7);
        e = editor(app, "frmEditAccount");
        // Set directly instead of typed, which also replaces the old text without clearing it
        // first.
        control<QLineEdit>(e, "txt(0)")->setText("Главный");
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmEditAccount"));
        QCOMPARE(accountRow(app, first).value(0).toString(), QString("Главный"));
        press(control<Toolbar>(w, "tb"), 7);
        e = editor(app, "frmEditAccount");
        control<QLineEdit>(e, "txt(0)")->setText("Мой");
        {
            // A second connection to the same data plays the other user. It is gone by the end of
            // the block, before the editor saves, so the refusal below comes from the changed
            // record.
            Database other;
            QVERIFY(other.open(app.location, app.folder()));
            QVERIFY(other.update("account", first, {{"name", "Чужой"}}, 2));
        }
        app.dialogs.asked.clear();
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.dialogs.texts(), QStringList{Database::ChangedByOtherText});
        QVERIFY(editor(app, "frmEditAccount"));
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Мой"));
        // The other user's name must still be stored: the refused save has overwritten nothing,
        // while the editor keeps "Мой" for the user to deal with.
        QCOMPARE(accountRow(app, first).value(0).toString(), QString("Чужой"));
    }

    void commandsOnEmptyList() {
        TestApp app;
        startApp(app);
        frmAccount* w = openAccounts(app);
        // Edit and mark both need a selected row. Without one they do nothing, with no editor, no
        // question and no message.
        press(control<Toolbar>(w, "tb"), 7);
        press(control<Toolbar>(w, "tb"), 11);
        QVERIFY(!editor(app, "frmEditAccount"));
        QVERIFY(!editor(app, "frmAddAccount"));
        QVERIFY(app.dialogs.asked.isEmpty());
        QVERIFY(shown(w));
        // Copy with no rows opens an empty new-account editor.
        press(control<Toolbar>(w, "tb"), 9);
        AccountEditor* e = editor(app, "frmAddAccount");
        QVERIFY(e);
        for (QLineEdit* box : e->txt)
            QVERIFY(box->text().isEmpty());
        QCOMPARE(e->bankId(), 0);
    }

    void markAccount() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        addAccount(app.db, "Первый", Twenty, bank);
        const qint64 second = addAccount(app.db, "Второй", Twenty, bank);
        frmAccount* w = openAccounts(app);
        // Selects the second row, so a command that took the first one regardless would ask about
        // "Первый" and mark the wrong account.
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey("id" + QString::number(second)));

        // One answer is queued, for the first press. The second press further down has none queued
        // and is expected to go through.
        app.dialogs.answers << Dialogs::Answer::Cancel;
        press(control<Toolbar>(w, "tb"), 11);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("Пометить запись на удаление?\r\nНаименование: Второй"));
        QCOMPARE(app.dialogs.asked[0].title, QString("Внимание"));
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Question);
        QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::OkCancel);
        // Position 5 is isdelete. After "cancel" it is still 0.
        QCOMPARE(accountRow(app, second).value(5).toInt(), 0);

        press(control<Toolbar>(w, "tb"), 11);
        QCOMPARE(accountRow(app, second).value(5).toInt(), 1);
        // Marking keeps the record and sets its flag; the row leaves the list because deleted
        // accounts are not shown. The focus must come back to the list after the question.
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 1);
        QCOMPARE(control<ListView>(w, "lvTable")->text(0, 0), QString("Первый"));
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(control<ListView>(w, "lvTable")));
    }

    // The accounts list as a chooser, for a window that hides while it waits and for one that
    // stays visible. The same payment window is used three times, so the number of accounts it has
    // received tells whether a step handed one over.
    void waitingWindowsGetTheirAccount() {
        TestApp app;
        startApp(app);
        for (const char* form : {"frmAddPayment", "frmMeInfo"})
            app.windows.registerWindow(
                form, [form](AppContext& c) -> ChildWindow* { return new AccountCaller(c, form); });
        const qint64 bank =
            addBank(app.db, 0, "Сбербанк", "Москва", "044525225", "30101810400000000225");
        const qint64 account = addAccount(app.db, "Основной", Twenty, bank);

        // A payment editor hides itself while the list chooses; closing the list without a
        // choice brings it back with nothing handed over.
        auto* payment = dynamic_cast<AccountCaller*>(app.windows.show("frmAddPayment"));
        QVERIFY(payment);
        // Gets the list straight from the registry and asks it on behalf of the caller. The list
        // returned is valid until a choice or a close, so each step takes a new one.
        auto chooseFor = [&](AccountCaller* caller, const QString&, bool hide) {
            auto* list = app.windows.create<frmAccount>("frmAccount");
            caller->ask(list, hide);
            return list;
        };
        frmAccount* list = chooseFor(payment, "ADDPAYMENT", true);
        QVERIFY(control<Toolbar>(list, "tb")->isEnabled(14));
        QVERIFY(!shown(payment));
        // The accounts list may be closed while it chooses, where the bank book refuses. Closing
        // counts as no choice: the waiting window returns with nothing received.
        QVERIFY(list->unload());
        QVERIFY(shown(payment));
        QVERIFY(payment->received.isEmpty());

        list = chooseFor(payment, "ADDPAYMENT", true);
        // No row was selected beforehand; Enter on the freshly opened list is expected to take its
        // first row.
        QTest::keyClick(control<ListView>(list, "lvTable"), Qt::Key_Return);
        QVERIFY(!open<frmAccount>(app, "frmAccount"));
        QVERIFY(shown(payment));
        QCOMPARE(payment->received.size(), 1);
        // A reference into the list of received accounts, good as long as no further account is
        // appended; the checks that use it come before the next choice.
        const ChosenAccount& got = payment->received[0];
        QCOMPARE(got.id, account);
        QCOMPARE(got.name, QString("Основной"));
        QCOMPARE(got.number, Twenty);
        // From here on the values belong to the bank, not to the account: the receiver gets name,
        // city, BIK and correspondent account along with it and need not look the bank up.
        QCOMPARE(got.bankId, bank);
        QCOMPARE(got.bankName, QString("Сбербанк"));
        QCOMPARE(got.bankCity, QString("Москва"));
        QCOMPARE(got.bik, QString("044525225"));
        QCOMPARE(got.corrAccount, QString("30101810400000000225"));

        // The own organisation stays visible and gets the account by a double click.
        auto* me = dynamic_cast<AccountCaller*>(app.windows.show("frmMeInfo"));
        QVERIFY(me);
        // Asked with hide set to false, so the caller must still be visible while the list is
        // open.
        list = chooseFor(me, "ME", false);
        QVERIFY(shown(me));
        QTest::mouseDClick(
            control<ListView>(list, "lvTable")->viewport(), Qt::LeftButton, {},
            control<ListView>(list, "lvTable")
                ->visualRect(control<ListView>(list, "lvTable")->listModel()->index(0, 0))
                .center());
        QVERIFY(!open<frmAccount>(app, "frmAccount"));
        QCOMPARE(me->received.size(), 1);
        QCOMPARE(me->received[0].id, account);

        // A marked account can no longer be chosen; an empty list hands back nothing.
        QVERIFY(app.db.markDeleted("account", account));
        list = chooseFor(payment, "EDITPAYMENT", true);
        QCOMPARE(control<ListView>(list, "lvTable")->rowCount(), 0);
        QTest::keyClick(control<ListView>(list, "lvTable"), Qt::Key_Return);
        // Enter on the empty list closes it all the same, but hands nothing over: the count stays
        // at the 1 from before.
        QVERIFY(!open<frmAccount>(app, "frmAccount"));
        QCOMPARE(payment->received.size(), 1);
    }

    // The same editor class entered from the contractor's side. Here the contractor window hides
    // and returns, and the new account goes back to it through its callback instead of into the
    // list of own accounts.
    void accountOfAContractor() {
        TestApp app;
        startApp(app);
        app.windows.registerWindow("frmAddContractor", [](AppContext& c) -> ChildWindow* {
            return new ContractorCaller(c);
        });
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        frmAccount* w = openAccounts(app);

        auto* contractor = dynamic_cast<ContractorCaller*>(app.windows.show("frmAddContractor"));
        QVERIFY(contractor);
        auto* e = contractor->addAccount(app.windows, 17);
        QVERIFY(e);
        QVERIFY(!shown(contractor));
        QCOMPARE(e->windowTitle(), QString("Добавление нового счета"));
        // Unlike the own-account editors it leaves the accounts list alone.
        QVERIFY(shown(w));

        type(control<QLineEdit>(e, "txt(0)"), "Расчетный");
        type(control<QLineEdit>(e, "txt(1)"), Twenty);
        click(control<QPushButton>(e, "cmbBank"));
        // The windows are two deep now: the contractor waits for the editor, and the editor waits
        // for the book. They must come back in the reverse order.
        QCOMPARE(open<frmBank>(app, "frmBank")->choosingFor(), e);
        QVERIFY(!shown(e));
        chooseBank(app, bank);
        QVERIFY(shown(e));
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmAddAccountContractor"));
        QVERIFY(shown(contractor));

        const auto stored = rows(app.db, "SELECT id FROM account");
        QCOMPARE(stored.size(), 1);
        const qint64 id = stored[0][0].toLongLong();
        // The 17 given to addAccount is stored as id_org, which is what separates this account
        // from an own one with 0.
        QCOMPARE(accountRow(app, id), (QVariantList{"Расчетный", Twenty, bank, 17, 0, 0}));
        QCOMPARE(contractor->added.size(), 1);
        QCOMPARE(contractor->added[0].first, id);
        // The text handed back is the name, a space, the number sign and the number, ready to be
        // shown by the contractor's window.
        QCOMPARE(contractor->added[0].second, "Расчетный №" + Twenty);
        // Never an own account.
        w->ShowRecord();
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
    }
};

// Makes the main function that creates the application and runs the tests. The moc file is
// included after it because a class with Q_OBJECT declared in a .cpp needs its generated code
// compiled in the same unit.
QTEST_MAIN(tst_accounts)
#include "tst_accounts.moc"
