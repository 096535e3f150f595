// Contractors: the grouped book, its editors with their pages, the contractor's accounts added
// through frmAddAccountContractor, and the book as the payee chooser of the payment editors,
// driven through the main window's menu.
#include "ReferenceTestHelpers.h"
#include "app/ListView.h"
#include "books/Choosers.h"
#include "reference/AccountEditor.h"
#include "reference/ContractorEditor.h"
#include "reference/frmBank.h"
#include "reference/frmContractor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

using namespace ref;

namespace {

// Exactly 20 characters, so addAccountInEditor expects no question for it. The other number the
// tests type there, "123", takes the branch with the question.
const QString Twenty = "40702810900000000001";
// Status bar text expected when an empty name stops "Ok" or "Добавить". It appears in the main
// window's status line, so tests compare it with statusText() and not with a recorded dialog.
const QString NameMissing = "Необходимо ввести НАИМЕНОВАНИЕ организации.";

// Builds the key under which lists and group nodes hold a record: id 7 gives "id7". The root node
// has no such key; it answers to "CONTRACTOR".
QString key(qint64 id) {
    return "id" + QString::number(id);
}

// Goes through the menu command, so the book opens as it does for a user, with the root node
// selected and no caller waiting for a choice.
frmContractor* openBook(TestApp& app) {
    app.menu("mnuDirectoryContractor");
    return app.windows.find<frmContractor>("frmContractor");
}

// Gives null when no editor is open under that form name, which the tests use to prove that an
// editor has closed or never appeared. New and copied contractors open as "frmAddContractor";
// editing and viewing share "frmEditContractor".
ContractorEditor* editor(TestApp& app, const QString& form) {
    return open<ContractorEditor>(app, form);
}

// Groups live in their own table, and the returned id is what a contractor row carries in
// id_field.
qint64 addContractorGroup(Database& db, const QString& name) {
    return db.insert("fieldscontractor", {{"name", name}}).value();
}

// Writes the row straight to the database, past the editor and its INN check. Group 0 puts the
// contractor directly under the root. The group and name are inserted into the map last, so they
// win over equal keys in more.
qint64 addContractor(Database& db, qint64 group, const QString& name, QVariantMap more = {}) {
    more.insert("id_field", group).value();
    more.insert("name", name).value();
    return db.insert("contractor", more).value();
}

// id_field, name, type, full_name, phone, inn, post_address, _number, number, data, ovd
QVariantList contractorRow(TestApp& app, qint64 id) {
    // The columns have fixed positions that tests rely on: value(0) is the group, value(2) the
    // type, and mid(7) the four passport columns. Without a matching row the result is an empty
    // list, so a later value(i) yields an invalid variant and not a crash. The id itself is left
    // out, which lets a copy be compared with its source.
    return rows(app.db,
                "SELECT id_field, name, type, full_name, phone, inn, post_address, _number, "
                "number, data, ovd FROM contractor WHERE id=?",
                {id})
        .value(0);
}

// Rows marked as deleted are included, with isdelete as the fourth value. The size therefore
// counts every account ever stored for the contractor, while the editor's list shows the unmarked
// ones.
QList<QVariantList> accountsOf(TestApp& app, qint64 contractor) {
    return rows(app.db,
                "SELECT name, r_account, id_bank, isdelete FROM account WHERE id_org=? "
                "ORDER BY id",
                {contractor});
}

// Selects a group by a real mouse click, so the book reacts as it does to the user. It returns
// void because QVERIFY and QCOMPARE leave the function with a plain return on failure.
void selectNode(GroupedReferenceWindow* w, const QString& nodeKey) {
    QTreeWidgetItem* node = w->findNode(nodeKey);
    QVERIFY(node);
    // The root has to be open before the click: a child of a collapsed node has no visible
    // rectangle, and its centre would not point at the node.
    w->rootNode()->setExpanded(true);
    QTest::mouseClick(w->tvTree->viewport(), Qt::LeftButton, {},
                      w->tvTree->visualItemRect(node).center());
    // Confirms that the click reached the intended node, so later checks on the list are known to
    // concern this group.
    QCOMPARE(w->selectedNodeKey(), nodeKey);
}

// Reads the first column in display order, so a comparison checks the contents, the number of rows
// and their order at once.
QStringList listTexts(ListView* list) {
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->text(row, 0);
    return texts;
}

// Tab captions from left to right; the number of tabs depends on the contractor's type, so tests
// compare the whole list.
QStringList tabTexts(QTabBar* tab) {
    QStringList texts;
    for (int i = 0; i < tab->count(); ++i)
        texts << tab->tabText(i);
    return texts;
}

// Returns QWidget*, and the tests cast the expected control to the same type because QCOMPARE
// needs both sides to have one type.
QWidget* focused() {
    return QApplication::focusWidget();
}

// Types text key by key as the user does (keyClicks takes Latin-1 only).
void typeText(QWidget* widget, const QString& text) {
    // Each character goes as its own key event directly to the widget, so key filters see it,
    // which setText would bypass. The text is added at the cursor and replaces nothing; a box that
    // already holds text has to be cleared first.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Adds an account in the open frmAddAccountContractor as the user does: name, number, the bank
// chosen in the bank book, "Да".
void addAccountInEditor(TestApp& app, const QString& name, const QString& number, qint64 bank) {
    // The caller must already have clicked "Добавить"; this helper only fills in and closes the
    // account editor that the click opened.
    auto* a = open<AccountEditor>(app, "frmAddAccountContractor");
    QVERIFY(a);
    QVERIFY(shown(a));
    QCOMPARE(a->windowTitle(), QString("Добавление нового счета"));
    typeText(control<QLineEdit>(a, "txt(0)"), name);
    typeText(control<QLineEdit>(a, "txt(1)"), number);
    click(control<QPushButton>(a, "cmbBank"));
    auto* banks = open<frmBank>(app, "frmBank");
    QVERIFY(banks);
    // The bank book must know which editor waits for the bank. That editor is hidden while the
    // book is open and comes back once a bank has been chosen.
    QCOMPARE(banks->choosingFor(), a);
    QVERIFY(!shown(a));
    QVERIFY(control<ListView>(banks, "lvTable")->selectByKey(key(bank)));
    // Button 14 hands the selected row to the waiting window. In a contractors book opened just
    // for browsing the same button is disabled.
    press(control<Toolbar>(banks, "tb"), 14);
    QVERIFY(shown(a));
    // A number that is not one of 20 digits is saved all the same.
    const bool asks = number.size() != 20;
    // The answer goes to the front of the queue so that this question takes it before any answers
    // the test has queued. With "123" the length is 3, not 20, so a "Yes" is added; with the
    // 20-digit number nothing is.
    if (asks)
        app.dialogs.answers.prepend(Dialogs::Answer::Yes);
    click(control<QPushButton>(a, "cmbOk"));
    // A closed editor means the account was accepted, for an odd number as well once the question
    // is answered with "Yes".
    QVERIFY(!open<AccountEditor>(app, "frmAddAccountContractor"));
    if (asks) {
        QVERIFY(app.dialogs.texts().last().endsWith("Сохранить все равно?"));
        // The expected question is taken off the record, so a caller can still check that its own
        // next step asked nothing. newContractorWithAccounts does so right after adding account
        // "123".
        app.dialogs.asked.removeLast();
    }
}

// A stand-in for a payment editor waiting for its payee.
class PaymentCaller : public ChildWindow {
public:
    PaymentCaller(AppContext& ctx, const QString& form) : ChildWindow(ctx, form, {}) {}
    // Every contractor handed over is appended, so a test can tell "nothing chosen" from "chosen
    // twice" by the size.
    QList<ChosenContractor> received;
    // Counts the calls of the second callback, apart from the choices: it also rises when the book
    // is left through the choose button with an empty list and received stays as it was.
    int closed = 0;
    // Has to be called on a book that is already open, since it turns that book from browsing into
    // choosing. The callbacks capture this, so the caller must outlive the book's use of them.
    void ask(frmContractor* book) {
        book->choose(
            {this, [this](const ChosenContractor& c) { received << c; }, [this] { ++closed; }});
    }
};

} // namespace

// Each slot starts its own TestApp and creates its own records, so the slots do not depend on one
// another or on their order. A slot whose name ends in _data supplies the rows for the test of the
// same name.
class tst_contractors : public QObject {
    Q_OBJECT
private slots:
    // A wrong INN is asked about before the contractor is written; "Нет" writes nothing and
    // puts the cursor into the INN on the first page.
    void innIsChecked() {
        TestApp app;
        startApp(app);
        frmContractor* w = openBook(app);
        press(control<Toolbar>(w, "tb"), 1);
        ContractorEditor* e = editor(app, "frmAddContractor");
        QVERIFY(e);
        // The last digit is wrong by one. With the standard weights 2, 4, 10, 3, 5, 9, 4, 6, 8 the
        // first nine digits sum to 267, and 267 mod 11 is 3, so a valid number ends in 3 and not
        // in 4.
        typeText(control<QLineEdit>(e, "txt(4)"), "7707083894");
        // Leaves the first page before writing, so the later return to page 0 can come only from
        // the refused check.
        control<QTabBar>(e, "tab")->setCurrentIndex(1);
        app.dialogs.answers = {Dialogs::Answer::No};
        click(control<QPushButton>(e, "cmbRecord"));
        QCOMPARE(app.dialogs.asked.size(), 1);
        QVERIFY(app.dialogs.asked[0].text.startsWith("Неверное контрольное число ИНН 7707083894"));
        // "Нет" must stop the write before any row appears, not undo it afterwards.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 0);
        QCOMPARE(control<QTabBar>(e, "tab")->currentIndex(), 0);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(4)")));

        // The same wrong number is accepted when the user insists: the check warns and does not
        // forbid.
        app.dialogs.answers = {Dialogs::Answer::Yes};
        click(control<QPushButton>(e, "cmbRecord"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor WHERE inn='7707083894'"), 1);
        // A right INN with a wrong KPP asks about the KPP, whose box takes the cursor.
        control<QLineEdit>(e, "txt(4)")->clear();
        typeText(control<QLineEdit>(e, "txt(4)"), "7707083893");
        // Eight characters, one short of the nine a KPP needs. The INN is now right, so the single
        // question expected below has to be about the KPP.
        typeText(e->txtKpp, "77360100");
        app.dialogs.asked.clear();
        app.dialogs.answers = {Dialogs::Answer::No};
        // "Ok" can be clicked here because the contractor was written above; it runs the same
        // number checks as "Записать".
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.dialogs.asked.size(), 1);
        QVERIFY2(app.dialogs.asked[0].text.startsWith("КПП должен состоять из 9 символов"),
                 qPrintable(app.dialogs.asked[0].text));
        QCOMPARE(focused(), static_cast<QWidget*>(e->txtKpp));
        // Right numbers ask nothing; the KPP is stored beside the INN.
        e->txtKpp->setText("773601001");
        app.dialogs.asked.clear();
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(app.dialogs.asked.isEmpty());
        // Exactly one row with the new numbers shows that they were stored together by the "Ok"
        // that asked nothing.
        QCOMPARE(
            count(app.db,
                  "SELECT COUNT(*) FROM contractor WHERE inn='7707083893' AND kpp='773601001'"),
            1);
    }

    // Covers the book while browsing: what it lists for the root and for a group, which buttons
    // work, and that keys and double clicks open nothing.
    void bookLists() {
        TestApp app;
        startApp(app);
        const qint64 group = addContractorGroup(app.db, "Поставщики");
        const qint64 empty = addContractorGroup(app.db, "Пустая");
        // Deliberately long, so that the cell and its tooltip can both be checked for the full
        // text.
        const QString address = "Москва, улица Очень Длинная, дом 1, строение 2, офис 345";
        const qint64 alpha =
            addContractor(app.db, 0, "Альфа", {{"inn", "7701234560"}, {"post_address", address}});
        // Explicit nulls in the INN and address check that the list shows such values as empty
        // cells with empty tooltips.
        const qint64 beta =
            addContractor(app.db, 0, "Бета", {{"inn", QVariant()}, {"post_address", QVariant()}});
        addContractor(app.db, group, "Гамма", {{"inn", "5000"}});
        // A row marked as deleted stays in the table but must not reach the list.
        QVERIFY(app.db.markDeleted("contractor", addContractor(app.db, 0, "Удаленный")));

        frmContractor* w = openBook(app);
        QVERIFY(w);
        QVERIFY(shown(w));
        QCOMPARE(w->windowTitle(), QString("Справочник: Контрагенты"));
        QCOMPARE(control<ListView>(w, "lvTable")->columns(),
                 (QStringList{"Наименование", "ИНН", "Адрес"}));
        QCOMPARE(GroupedReferenceWindow::nodeKey(w->rootNode()), QString("CONTRACTOR"));
        QCOMPARE(w->rootNode()->text(0), QString("Контрагенты"));
        QCOMPARE(w->rootNode()->childCount(), 2);
        // The toolbar buttons that must be off while browsing with the root selected. The loop
        // compares each listed button with this set, so a button wrongly enabled fails just like
        // one wrongly disabled, and the message names its number.
        const QList<int> disabled{4, 5, 14, 16, 19};
        for (int p : {1, 2, 4, 5, 7, 8, 9, 11, 12, 14, 16, 18, 19})
            QVERIFY2(control<Toolbar>(w, "tb")->isEnabled(p) == !disabled.contains(p),
                     qPrintable(QString::number(p)));

        // Four contractors exist, but the root shows two: "Гамма" belongs to a group and the
        // fourth is marked as deleted. The root lists its own contractors, not those of its
        // groups.
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 2);
        QCOMPARE(control<ListView>(w, "lvTable")->rowKey(0), key(alpha));
        QCOMPARE(control<ListView>(w, "lvTable")->rowKey(1), key(beta));
        const QStringList alphaTexts{"Альфа", "7701234560", address};
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(control<ListView>(w, "lvTable")->text(0, c), alphaTexts[c]);
            QCOMPARE(control<ListView>(w, "lvTable")->toolTip(0, c), alphaTexts[c]);
        }
        QCOMPARE(control<ListView>(w, "lvTable")->toolTip(1, 0), QString("Бета"));
        for (int c : {1, 2}) {
            QVERIFY(control<ListView>(w, "lvTable")->text(1, c).isEmpty());
            QVERIFY(control<ListView>(w, "lvTable")->toolTip(1, c).isEmpty());
        }

        // Browsing: Enter and a double click do nothing.
        QTest::keyClick(control<ListView>(w, "lvTable"), Qt::Key_Return);
        QTest::mouseDClick(
            control<ListView>(w, "lvTable")->viewport(), Qt::LeftButton, {},
            control<ListView>(w, "lvTable")
                ->visualRect(control<ListView>(w, "lvTable")->listModel()->index(0, 0))
                .center());
        // Lets queued events run first; otherwise an action posted by the double click could still
        // be pending when the checks below pass.
        QApplication::processEvents();
        QCOMPARE(open<frmContractor>(app, "frmContractor"), w);
        QVERIFY(shown(w));
        QVERIFY(app.windows.find("frmEditContractor") == nullptr);

        selectNode(w, key(group));
        // The title gains the group name, which shows that the window follows the selected node
        // and not just the list.
        QCOMPARE(w->windowTitle(), QString("Справочник: Контрагенты - Поставщики"));
        QCOMPARE(listTexts(control<ListView>(w, "lvTable")), QStringList{"Гамма"});

        // An empty group: view does nothing, edit opens the new-contractor editor.
        selectNode(w, key(empty));
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
        // Button 8 views the selected contractor, and without one there is nothing to show. Button
        // 7 edits, and in the same empty list it falls back to adding.
        press(control<Toolbar>(w, "tb"), 8);
        QVERIFY(!editor(app, "frmEditContractor"));
        QVERIFY(shown(w));
        press(control<Toolbar>(w, "tb"), 7);
        QVERIFY(!editor(app, "frmEditContractor"));
        ContractorEditor* e = editor(app, "frmAddContractor");
        QVERIFY(e);
        QVERIFY(shown(e));
        QVERIFY(!shown(w));
        // Leaving the editor without writing brings back the book that was hidden when the editor
        // opened.
        click(control<QPushButton>(e, "cmbCalcel"));
        QVERIFY(shown(w));
    }

    // A new contractor written with "Записать", given two accounts of which one is removed,
    // then renamed and saved with "Ok": one row, in the group selected in the book.
    void newContractorWithAccounts() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 group = addContractorGroup(app.db, "Поставщики");
        frmContractor* w = openBook(app);
        // The group has to be selected before the editor is opened, because a new contractor takes
        // its group from the book's selection.
        selectNode(w, key(group));
        press(control<Toolbar>(w, "tb"), 1);
        ContractorEditor* e = editor(app, "frmAddContractor");
        QVERIFY(e);
        QVERIFY(shown(e));
        QVERIFY(!shown(w));
        QCOMPARE(e->windowTitle(), QString("Добавление нового контрагента"));
        QCOMPARE(e->cbType->currentText(), QString("Организация"));
        QCOMPARE(e->cbType->count(), 2);
        QCOMPARE(e->cbType->itemText(1), QString("Предприниматель"));
        QCOMPARE(tabTexts(control<QTabBar>(e, "tab")),
                 (QStringList{"Общие сведения", "Расчетные счета"}));
        QVERIFY(e->fra[0]->isVisible());
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Новая организация"));
        // The date box starts at this fixed default. It is on the passport page, which an
        // organisation lacks, yet the value is stored: the row checked below has "2002-05-30" in
        // data.
        QCOMPARE(e->dtp->date(), QDate(2002, 5, 30));
        // "Ok" stays disabled until the contractor has a row. After "Записать" the two buttons
        // change places: "Ok" is enabled and "Записать" is disabled.
        QVERIFY(!control<QPushButton>(e, "cmbOk")->isEnabled());
        QVERIFY(control<QPushButton>(e, "cmbRecord")->isEnabled());
        QVERIFY(!control<QPushButton>(e, "cmbModify")->isEnabled());
        QVERIFY(control<QPushButton>(e, "cmbHelp")->isHidden());
        QCOMPARE(control<ListView>(e, "lvTable")->columns(), QStringList{"Счета"});
        // The tag holds the id of the stored row as text, so an empty tag means the contractor is
        // not written yet.
        QVERIFY(e->tag().isEmpty());

        control<QLineEdit>(e, "txt(0)")->clear();
        typeText(control<QLineEdit>(e, "txt(0)"), "Альфа");
        typeText(control<QLineEdit>(e, "txt(1)"), "ООО \"Альфа\"");
        typeText(control<QLineEdit>(e, "txt(2)"), "Москва");
        typeText(control<QLineEdit>(e, "txt(3)"), "123-45-67");
        // A valid INN, so writing asks nothing: the weighted sum of its first nine digits is 176,
        // and 176 mod 11 is 0, which is its last digit. The KPP is left empty, and that raises no
        // question either.
        typeText(control<QLineEdit>(e, "txt(4)"), "7701234560");
        click(control<QPushButton>(e, "cmbRecord"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 1);
        const qint64 id = app.db.scalar("SELECT id FROM contractor").value().toLongLong();
        QCOMPARE(e->tag(), QString::number(id));
        QVERIFY(e->isWritten());
        QVERIFY(control<QPushButton>(e, "cmbOk")->isEnabled());
        QVERIFY(!control<QPushButton>(e, "cmbRecord")->isEnabled());
        // The order is that of contractorRow, not of the text boxes: txt(2) holds the address and
        // txt(3) the phone, while the phone comes first in the row.
        QCOMPARE(contractorRow(app, id),
                 (QVariantList{group, "Альфа", 0, "ООО \"Альфа\"", "123-45-67", "7701234560",
                               "Москва", "", "", "2002-05-30", ""}));

        control<QTabBar>(e, "tab")->setCurrentIndex(1);
        QVERIFY(e->fra[1]->isVisible());
        // The contractor already has a row to attach an account to, so the account editor opens
        // without the question that addAsksToWriteFirst expects.
        click(control<QPushButton>(e, "cmbAdd"));
        QVERIFY(app.dialogs.asked.isEmpty());
        QVERIFY(!shown(e));
        QVERIFY(shown(open<AccountEditor>(app, "frmAddAccountContractor")));
        addAccountInEditor(app, "Расчетный", Twenty, bank);
        QVERIFY(shown(e));
        click(control<QPushButton>(e, "cmbAdd"));
        addAccountInEditor(app, "Валютный", "123", bank);
        QVERIFY(shown(e));

        const auto ids = rows(app.db, "SELECT id FROM account ORDER BY id");
        QCOMPARE(ids.size(), 2);
        QCOMPARE(accountsOf(app, id), (QList<QVariantList>{{"Расчетный", Twenty, bank, 0},
                                                           {"Валютный", "123", bank, 0}}));
        // Each entry joins the account's name and number with "№", and the list was refreshed when
        // the account editor closed.
        QCOMPARE(listTexts(control<ListView>(e, "lvTable")),
                 (QStringList{"Расчетный №" + Twenty, "Валютный №123"}));
        QCOMPARE(control<ListView>(e, "lvTable")->rowKey(0), key(ids[0][0].toLongLong()));
        QCOMPARE(control<ListView>(e, "lvTable")->rowKey(1), key(ids[1][0].toLongLong()));

        // "Удалить" marks at once, without a question.
        QVERIFY(control<ListView>(e, "lvTable")->selectRow(0));
        click(control<QPushButton>(e, "cmbDelete"));
        QVERIFY(app.dialogs.asked.isEmpty());
        QCOMPARE(listTexts(control<ListView>(e, "lvTable")), QStringList{"Валютный №123"});
        // Removal only sets isdelete. The row stays in the table, so accountsOf still returns both
        // accounts, with 1 for the removed one and 0 for the other.
        QCOMPARE(accountsOf(app, id).value(0).value(3).toInt(), 1);
        QCOMPARE(accountsOf(app, id).value(1).value(3).toInt(), 0);

        // The row exists already, so "Ok" has to update it; the count of one below would become
        // two if it inserted again.
        control<QLineEdit>(e, "txt(0)")->setText("Альфа-Плюс");
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmAddContractor"));
        QVERIFY(shown(w));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 1);
        QCOMPARE(contractorRow(app, id).value(1).toString(), QString("Альфа-Плюс"));
        QCOMPARE(contractorRow(app, id).value(0).toLongLong(), group);
        // The book was reloaded: the root is selected again.
        QCOMPARE(w->selectedNodeKey(), QString("CONTRACTOR"));

        // Editing it later lists the unmarked account only.
        selectNode(w, key(group));
        press(control<Toolbar>(w, "tb"), 7);
        e = editor(app, "frmEditContractor");
        QVERIFY(e);
        QCOMPARE(listTexts(control<ListView>(e, "lvTable")), QStringList{"Валютный №123"});
    }

    // Three ways through the same question: refused, accepted, and accepted while the name is
    // empty, which still must not write.
    void addAsksToWriteFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("withName");
        QTest::newRow("No") << false << true;
        QTest::newRow("Yes") << true << true;
        QTest::newRow("Yes with an empty name") << true << false;
    }
    // "Добавить" on an unwritten contractor asks first; what the account editor stores stays
    // stored even when the contractor editor is left with "Закрыть".
    void addAsksToWriteFirst() {
        QFETCH(bool, yes);
        QFETCH(bool, withName);
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        frmContractor* w = openBook(app);
        press(control<Toolbar>(w, "tb"), 1);
        ContractorEditor* e = editor(app, "frmAddContractor");
        if (!withName)
            control<QLineEdit>(e, "txt(0)")->clear();
        // "Добавить" is on the accounts page. Starting there also shows whether the editor jumps
        // back to the first page: it does for a missing name and stays put after "Нет".
        control<QTabBar>(e, "tab")->setCurrentIndex(1);
        app.dialogs.answers << (yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        click(control<QPushButton>(e, "cmbAdd"));

        QCOMPARE(app.dialogs.asked.size(), 1);
        const ScriptedDialogs::Asked& asked = app.dialogs.asked[0];
        QCOMPARE(asked.icon, Dialogs::Icon::Critical);
        QCOMPARE(asked.title, QString("Сообщение"));
        QCOMPARE(asked.text,
                 QString("Перед добавлением счета нужно записать организацию в базу данных! "
                         "Записать?"));
        QCOMPARE(asked.buttons, Dialogs::Buttons::YesNo);

        // Both outcomes leave the contractor unwritten, so no account editor may open: an account
        // needs the contractor's id as its owner.
        if (!yes || !withName) {
            QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 0);
            QVERIFY(!open<AccountEditor>(app, "frmAddAccountContractor"));
            QVERIFY(shown(e));
            QVERIFY(!e->isWritten());
            if (!withName) {
                QCOMPARE(app.main->statusText(), NameMissing);
                QCOMPARE(control<QTabBar>(e, "tab")->currentIndex(), 0);
                QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(0)")));
            } else {
                // The refusal is not an error, so the user stays on the accounts page where the
                // question was asked.
                QCOMPARE(control<QTabBar>(e, "tab")->currentIndex(), 1);
            }
            return;
        }

        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 1);
        const qint64 id = app.db.scalar("SELECT id FROM contractor").value().toLongLong();
        // Group 0, because the root was selected in the book, and the untouched default name,
        // which counts as a name.
        QCOMPARE(contractorRow(app, id).mid(0, 2), (QVariantList{0, "Новая организация"}));
        QCOMPARE(e->tag(), QString::number(id));
        QVERIFY(!shown(e));
        addAccountInEditor(app, "Расчетный", Twenty, bank);
        QVERIFY(shown(e));
        QVERIFY(control<QPushButton>(e, "cmbOk")->isEnabled());
        QCOMPARE(listTexts(control<ListView>(e, "lvTable")), QStringList{"Расчетный №" + Twenty});

        // "Закрыть" does not undo the write made by the question or the account added after it.
        // Both are in the database, and the book lists the contractor on return.
        click(control<QPushButton>(e, "cmbCalcel"));
        QVERIFY(!editor(app, "frmAddContractor"));
        QVERIFY(shown(w));
        QCOMPARE(accountsOf(app, id), (QList<QVariantList>{{"Расчетный", Twenty, bank, 0}}));
        QCOMPARE(listTexts(control<ListView>(w, "lvTable")), QStringList{"Новая организация"});
    }

    // "Записать" does not ask for a name; "Ok" afterwards does.
    void recordWithoutNameThenOk() {
        TestApp app;
        startApp(app);
        frmContractor* w = openBook(app);
        press(control<Toolbar>(w, "tb"), 1);
        ContractorEditor* e = editor(app, "frmAddContractor");
        control<QLineEdit>(e, "txt(0)")->clear();
        click(control<QPushButton>(e, "cmbRecord"));
        // The row is stored with an empty string as its name. This differs from the write started
        // by "Добавить", which refuses an empty name.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor WHERE name=''"), 1);
        // Moves off the first page so that the refused "Ok" has to bring the name box into view
        // itself.
        control<QTabBar>(e, "tab")->setCurrentIndex(1);
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(app.main->statusText(), NameMissing);
        QCOMPARE(control<QTabBar>(e, "tab")->currentIndex(), 0);
        QVERIFY(e->fra[0]->isVisible());
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(0)")));
        QVERIFY(shown(e));
        // The refused "Ok" neither adds a row nor removes the nameless one written before.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 1);
    }

    // Both runs write an entrepreneur first; they differ in whether the type is changed before the
    // final "Ok".
    void passportPage_data() {
        QTest::addColumn<bool>("staysEntrepreneur");
        QTest::newRow("entrepreneur") << true;
        QTest::newRow("switched to an organisation") << false;
    }
    // The passport tab exists only for an entrepreneur; an organisation stores it empty.
    void passportPage() {
        QFETCH(bool, staysEntrepreneur);
        TestApp app;
        startApp(app);
        frmContractor* w = openBook(app);
        press(control<Toolbar>(w, "tb"), 1);
        ContractorEditor* e = editor(app, "frmAddContractor");
        e->cbType->setCurrentIndex(1);
        QCOMPARE(tabTexts(control<QTabBar>(e, "tab")),
                 (QStringList{"Общие сведения", "Расчетные счета", "Паспортные данные"}));
        e->cbType->setCurrentIndex(0);
        QCOMPARE(control<QTabBar>(e, "tab")->count(), 2);
        e->cbType->setCurrentIndex(1);
        // Choosing the type that is already set must not add a second passport tab, so the count
        // stays at three.
        e->cbType->setCurrentIndex(1);
        QCOMPARE(control<QTabBar>(e, "tab")->count(), 3);

        control<QLineEdit>(e, "txt(0)")->setText("ИП Иванов");
        control<QTabBar>(e, "tab")->setCurrentIndex(2);
        QVERIFY(e->fra[2]->isVisible());
        QVERIFY(!e->fra[0]->isVisible());
        typeText(control<QLineEdit>(e, "txt(5)"), "4501");
        typeText(control<QLineEdit>(e, "txt(6)"), "123456");
        e->dtp->setDate(QDate(2010, 6, 15));
        typeText(control<QLineEdit>(e, "txt(7)"), "ОВД Арбат");
        click(control<QPushButton>(e, "cmbRecord"));
        const qint64 id = app.db.scalar("SELECT id FROM contractor").value().toLongLong();
        // From position 7 on the row holds _number, number, data and ovd, which come from txt(5),
        // txt(6), the date box and txt(7).
        QCOMPARE(contractorRow(app, id).mid(7),
                 (QVariantList{"4501", "123456", "2010-06-15", "ОВД Арбат"}));
        QCOMPARE(contractorRow(app, id).value(2).toInt(), 1);

        if (!staysEntrepreneur) {
            // The passport texts are already stored at this point, so the next "Ok" has to clear
            // columns that hold values, not merely leave them empty.
            e->cbType->setCurrentIndex(0);
            QCOMPARE(control<QTabBar>(e, "tab")->count(), 2);
            QVERIFY(!e->fra[2]->isVisible());
        }
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmAddContractor"));
        const QVariantList stored = contractorRow(app, id);
        if (staysEntrepreneur) {
            QCOMPARE(stored.value(2).toInt(), 1);
            QCOMPARE(stored.mid(7), (QVariantList{"4501", "123456", "2010-06-15", "ОВД Арбат"}));
        } else {
            QCOMPARE(stored.value(2).toInt(), 0);
            // The three texts are emptied, but the date stays as it was set: data keeps
            // "2010-06-15" for an organisation too.
            QCOMPARE(stored.mid(7), (QVariantList{"", "", "2010-06-15", ""}));
        }
    }

    // Changing a contractor in a group, then viewing it: the view writes nothing.
    void editAndView() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 group = addContractorGroup(app.db, "Поставщики");
        // Every column has a distinct value, so a field loaded into the wrong box would show. The
        // INN is a valid twelve-digit one: its weighted sums are 148 and 141, and mod 11 they give
        // 5 and 9, its last two digits.
        const qint64 id = addContractor(app.db, group, "Альфа",
                                        {{"type", 1},
                                         {"full_name", "ИП Альфа"},
                                         {"phone", "111"},
                                         {"inn", "500100732259"},
                                         {"post_address", "Москва"},
                                         {"_number", "4501"},
                                         {"number", "123456"},
                                         {"data", "2011-01-02"},
                                         {"ovd", "ОВД"}});
        // A second contractor in the group, created later. It provides the last row of the list
        // and the owner of an account that must not show up in the first one's editor.
        const qint64 last = addContractor(app.db, group, "Бета");
        addAccount(app.db, "Первый", "111", bank, id);
        // Of the four accounts, this one is marked as deleted and the last belongs to the other
        // contractor, so the editor should list two.
        QVERIFY(app.db.markDeleted("account", addAccount(app.db, "Закрытый", "222", bank, id)));
        addAccount(app.db, "Третий", "333", bank, id);
        addAccount(app.db, "Чужой", "444", bank, last);

        frmContractor* w = openBook(app);
        selectNode(w, key(group));
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey(key(id)));
        press(control<Toolbar>(w, "tb"), 7);
        ContractorEditor* e = editor(app, "frmEditContractor");
        QVERIFY(e);
        QVERIFY(shown(e));
        QVERIFY(!shown(w));
        QCOMPARE(e->windowTitle(), QString("Изменение элемента"));
        QCOMPARE(e->tag(), QString::number(id));
        QCOMPARE(e->cbType->currentText(), QString("Предприниматель"));
        QCOMPARE(control<QTabBar>(e, "tab")->count(), 3);
        const QStringList texts{"Альфа",        "ИП Альфа", "Москва", "111",
                                "500100732259", "4501",     "123456", "ОВД"};
        // Follows the order of the boxes: 0 to 4 are the general fields, 5 to 7 the passport
        // texts. The date is checked apart because it has its own control.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(e->txt[i]->text(), texts[i]);
        QCOMPARE(e->dtp->date(), QDate(2011, 1, 2));
        QCOMPARE(listTexts(control<ListView>(e, "lvTable")),
                 (QStringList{"Первый №111", "Третий №333"}));
        QVERIFY(control<QPushButton>(e, "cmbOk")->isEnabled());
        QVERIFY(!control<QPushButton>(e, "cmbRecord")->isEnabled());

        click(control<QPushButton>(e, "cmbAdd"));
        QVERIFY(app.dialogs.asked.isEmpty());
        QVERIFY(shown(open<AccountEditor>(app, "frmAddAccountContractor")));
        addAccountInEditor(app, "Четвертый", Twenty, bank);
        QVERIFY(shown(e));
        // The list shows three accounts while the table holds four for this contractor; the
        // difference is the one marked as deleted.
        QCOMPARE(control<ListView>(e, "lvTable")->rowCount(), 3);
        QCOMPARE(accountsOf(app, id).size(), 4);

        control<QLineEdit>(e, "txt(0)")->setText("Альфа-2");
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmEditContractor"));
        QVERIFY(shown(w));
        QCOMPARE(contractorRow(app, id).value(1).toString(), QString("Альфа-2"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 2);
        // The group stays selected and its last row is selected.
        QCOMPARE(w->selectedNodeKey(), key(group));
        QCOMPARE(w->windowTitle(), QString("Справочник: Контрагенты - Поставщики"));
        // After "Ok" the selection is not on the edited contractor but on the last row, so the
        // test has to select it again by key before viewing.
        QCOMPARE(control<ListView>(w, "lvTable")->selectedKey(), key(last));

        // Taken before the view opens; comparing it with the row afterwards shows that nothing was
        // written.
        const QVariantList before = contractorRow(app, id);
        QVERIFY(control<ListView>(w, "lvTable")->selectByKey(key(id)));
        press(control<Toolbar>(w, "tb"), 8);
        e = editor(app, "frmEditContractor");
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QString("Просмотр контрагента"));
        for (QPushButton* b :
             {control<QPushButton>(e, "cmbOk"), control<QPushButton>(e, "cmbRecord"),
              control<QPushButton>(e, "cmbModify"), control<QPushButton>(e, "cmbAdd"),
              control<QPushButton>(e, "cmbDelete")})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("Альфа-2"));
        QCOMPARE(control<ListView>(e, "lvTable")->rowCount(), 3);
        // Changes the text from code to give the editor something it could wrongly save. Closing
        // has to drop it without a question or a write.
        control<QLineEdit>(e, "txt(0)")->setText("Изменено");
        control<QTabBar>(e, "tab")->setCurrentIndex(2);
        control<QLineEdit>(e, "txt(7)")->setFocus();
        QTest::keyClick(control<QLineEdit>(e, "txt(7)"), Qt::Key_Return);
        // Enter in the last field normally leads to "Ok" or "Записать". Both are disabled in a
        // view, so the focus goes to "Закрыть".
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(e, "cmbCalcel")));
        click(control<QPushButton>(e, "cmbCalcel"));
        QVERIFY(!editor(app, "frmEditContractor"));
        QVERIFY(shown(w));
        QCOMPARE(contractorRow(app, id), before);
        QCOMPARE(accountsOf(app, id).size(), 4);
    }

    // "Ok" on a contractor whose row has gone writes nothing and closes as usual.
    void okAfterTheRowHasGone() {
        TestApp app;
        startApp(app);
        const qint64 id = addContractor(app.db, 0, "Альфа");
        frmContractor* w = openBook(app);
        press(control<Toolbar>(w, "tb"), 7);
        ContractorEditor* e = editor(app, "frmEditContractor");
        QVERIFY(e);
        // Removes the row behind the open editor, which still holds its id in the tag.
        QVERIFY(app.db.execute("DELETE FROM contractor WHERE id=?", {id}));
        control<QLineEdit>(e, "txt(0)")->setText("Альфа-2");
        click(control<QPushButton>(e, "cmbOk"));
        QVERIFY(!editor(app, "frmEditContractor"));
        QVERIFY(shown(w));
        // "Ok" must not bring the contractor back as a new row; the count would then be one.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 0);
        QVERIFY(app.dialogs.asked.isEmpty());
        // The book is reloaded on return, so the vanished contractor is no longer listed.
        QCOMPARE(control<ListView>(w, "lvTable")->rowCount(), 0);
    }

    // A copy takes every general and passport field but no account.
    void copyWithoutAccounts() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 id = addContractor(app.db, 0, "Альфа",
                                        {{"type", 1},
                                         {"full_name", "ИП Альфа"},
                                         {"phone", "111"},
                                         {"inn", "500100732259"},
                                         {"post_address", "Москва"},
                                         {"_number", "4501"},
                                         {"number", "123456"},
                                         {"data", "2011-01-02"},
                                         {"ovd", "ОВД"}});
        addAccount(app.db, "Первый", "111", bank, id);
        frmContractor* w = openBook(app);
        // Button 9 opens the editor for a new contractor, filled from the selected one. Three tabs
        // show that the type was copied too.
        press(control<Toolbar>(w, "tb"), 9);
        ContractorEditor* e = editor(app, "frmAddContractor");
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QString("Добавление нового контрагента"));
        QCOMPARE(control<QTabBar>(e, "tab")->count(), 3);
        QCOMPARE(control<QLineEdit>(e, "txt(7)")->text(), QString("ОВД"));
        QCOMPARE(control<ListView>(e, "lvTable")->rowCount(), 0);
        // The copy has no row of its own yet: the tag is empty and "Ok" is disabled, as for any
        // new contractor.
        QVERIFY(e->tag().isEmpty());
        QVERIFY(!control<QPushButton>(e, "cmbOk")->isEnabled());
        click(control<QPushButton>(e, "cmbRecord"));
        // The copy is the newest row, so it has the highest id; the next check makes sure that it
        // is not the source itself.
        const qint64 copy = app.db.scalar("SELECT MAX(id) FROM contractor").value().toLongLong();
        QVERIFY(copy != id);
        QCOMPARE(contractorRow(app, copy), contractorRow(app, id));
        QCOMPARE(accountsOf(app, copy).size(), 0);
        // The account still belongs to the source, so it was neither copied nor moved.
        QCOMPARE(accountsOf(app, id).size(), 1);
        click(control<QPushButton>(e, "cmbOk"));
        QCOMPARE(listTexts(control<ListView>(w, "lvTable")), (QStringList{"Альфа", "Альфа"}));
    }

    // The Enter rules of the pages and the INN digit filter.
    void keys() {
        TestApp app;
        startApp(app);
        frmContractor* w = openBook(app);
        press(control<Toolbar>(w, "tb"), 1);
        ContractorEditor* e = editor(app, "frmAddContractor");
        e->cbType->setFocus();
        QTest::keyClick(e->cbType, Qt::Key_Return);
        // Enter on the type leads to txt[0], and each further Enter to the next box. Four rounds
        // cover txt[0] to txt[3], and the last one ends on the INN in txt(4).
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(focused(), static_cast<QWidget*>(e->txt[i]));
            QTest::keyClick(e->txt[i], Qt::Key_Return);
        }
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(4)")));
        // Eight keys are sent, but the space, the letters and the hyphen are dropped, which leaves
        // "7701". Backspace must still pass the filter and leaves "770".
        typeText(control<QLineEdit>(e, "txt(4)"), "77 ab-01");
        QCOMPARE(control<QLineEdit>(e, "txt(4)")->text(), QString("7701"));
        QTest::keyClick(control<QLineEdit>(e, "txt(4)"), Qt::Key_Backspace);
        QCOMPARE(control<QLineEdit>(e, "txt(4)")->text(), QString("770"));
        QTest::keyClick(control<QLineEdit>(e, "txt(4)"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(e->txtKpp));
        // The KPP is the last field of the first page, so Enter turns to the next page and puts
        // the focus on its first control.
        QTest::keyClick(e->txtKpp, Qt::Key_Return);
        QCOMPARE(control<QTabBar>(e, "tab")->currentIndex(), 1);
        QVERIFY(e->fra[1]->isVisible());
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(e, "cmbAdd")));

        // Enter on the tab strip goes to the first control of the page.
        control<QTabBar>(e, "tab")->setFocus();
        QTest::keyClick(control<QTabBar>(e, "tab"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(e, "cmbAdd")));
        control<QTabBar>(e, "tab")->setCurrentIndex(0);
        control<QTabBar>(e, "tab")->setFocus();
        QTest::keyClick(control<QTabBar>(e, "tab"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(e->cbType));

        // The passport page at index 2 exists only after the type is changed to an entrepreneur,
        // so this has to come before the tab is selected.
        e->cbType->setCurrentIndex(1);
        control<QTabBar>(e, "tab")->setCurrentIndex(2);
        control<QTabBar>(e, "tab")->setFocus();
        QTest::keyClick(control<QTabBar>(e, "tab"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(5)")));
        QTest::keyClick(control<QLineEdit>(e, "txt(5)"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(6)")));
        QTest::keyClick(control<QLineEdit>(e, "txt(6)"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(e->dtp));
        QTest::keyClick(e->dtp, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(e, "txt(7)")));
        // The last field leads to "Записать" while "Ok" is disabled, to "Ok" after writing.
        QTest::keyClick(control<QLineEdit>(e, "txt(7)"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(e, "cmbRecord")));
        app.dialogs.answers = {Dialogs::Answer::Yes}; // the short INN is written all the same
        // Calls the handler directly and checks its result: true means that the contractor was
        // written. The INN is "770" at this point, so the queued "Yes" is needed for the question
        // about it.
        QVERIFY(e->recordClicked());
        control<QLineEdit>(e, "txt(7)")->setFocus();
        QTest::keyClick(control<QLineEdit>(e, "txt(7)"), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(e, "cmbOk")));
        // Moving about with Enter must write nothing by itself; the single row comes from
        // recordClicked().
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor"), 1);
    }

    // The payee chooser of the payment editors: the contractor with all its accounts, marked
    // ones included; closing without a choice brings the editor back with nothing.
    void choosesPayee() {
        TestApp app;
        startApp(app);
        for (const char* form : {"frmAddPayment", "frmEditPayment"})
            app.windows.registerWindow(
                form, [form](AppContext& c) -> ChildWindow* { return new PaymentCaller(c, form); });
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 group = addContractorGroup(app.db, "Пустая");
        const qint64 alpha = addContractor(app.db, 0, "Альфа");
        const qint64 beta = addContractor(app.db, 0, "Бета");
        const qint64 a1 = addAccount(app.db, "Первый", "111", bank, alpha);
        const qint64 a2 = addAccount(app.db, "Закрытый", "222", bank, alpha);
        QVERIFY(app.db.markDeleted("account", a2));
        // An account with owner 0 belongs to no contractor. It sits between the accounts of
        // "Альфа" so that a query without the right owner filter would show up.
        addAccount(app.db, "Свой", "333", bank, 0);
        const qint64 a3 = addAccount(app.db, "Третий", "444", bank, alpha);

        auto* payment = dynamic_cast<PaymentCaller*>(app.windows.show("frmAddPayment"));
        QVERIFY(payment);
        // Opens the book from the menu and then makes it wait on behalf of the caller. A new book
        // is needed each time, since it closes once the choice is made or given up.
        auto choose = [&](PaymentCaller* caller, const QString&) {
            app.menu("mnuDirectoryContractor");
            auto* book = app.windows.find<frmContractor>("frmContractor");
            caller->ask(book);
            return book;
        };

        frmContractor* book = choose(payment, "ADDPAYMENT");
        // The choose button is enabled only because a caller is waiting; bookLists checks that it
        // is off otherwise.
        QVERIFY(control<Toolbar>(book, "tb")->isEnabled(14));
        QVERIFY(!shown(payment));
        // Closes the book without choosing: the caller becomes visible again and receives nothing.
        QVERIFY(book->unload());
        QVERIFY(!open<frmContractor>(app, "frmContractor"));
        QVERIFY(shown(payment));
        QVERIFY(payment->received.isEmpty());

        book = choose(payment, "ADDPAYMENT");
        QVERIFY(control<ListView>(book, "lvTable")->selectByKey(key(alpha)));
        // Enter is pressed in the tree, not in the list, and still chooses the contractor selected
        // in the list.
        QTest::keyClick(book->tvTree, Qt::Key_Return);
        QVERIFY(!open<frmContractor>(app, "frmContractor"));
        QVERIFY(shown(payment));
        QCOMPARE(payment->received.size(), 1);
        // Two books have been opened for this caller so far, one given up and one used, and the
        // closing callback has run once in total.
        QCOMPARE(payment->closed, 1);
        const ChosenContractor& got = payment->received[0];
        QCOMPARE(got.id, alpha);
        QCOMPARE(got.name, QString("Альфа"));
        // The chooser also hands over the account marked as deleted, unlike the contractor
        // editor's list. The owner-0 account is left out, and the accounts come in the order of
        // their ids.
        QCOMPARE(got.accounts.size(), 3);
        const QList<qint64> ids{a1, a2, a3};
        const QStringList names{"Первый", "Закрытый", "Третий"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(got.accounts[i].id, ids[i]);
            QCOMPARE(got.accounts[i].name, names[i]);
        }

        // The edit window, by a double click; a contractor without accounts gives none.
        auto* edit = dynamic_cast<PaymentCaller*>(app.windows.show("frmEditPayment"));
        book = choose(edit, "EDITPAYMENT");
        QVERIFY(control<ListView>(book, "lvTable")->selectByKey(key(beta)));
        // The row is read back after selecting by key, so the double click hits "Бета" wherever
        // the list has sorted it.
        const int row = control<ListView>(book, "lvTable")->selectedRow();
        QTest::mouseDClick(
            control<ListView>(book, "lvTable")->viewport(), Qt::LeftButton, {},
            control<ListView>(book, "lvTable")
                ->visualRect(control<ListView>(book, "lvTable")->listModel()->index(row, 0))
                .center());
        QApplication::processEvents();
        QVERIFY(!open<frmContractor>(app, "frmContractor"));
        QCOMPARE(edit->received.size(), 1);
        QCOMPARE(edit->received[0].id, beta);
        // A contractor without accounts is still a valid choice: it arrives with its id and an
        // empty account list.
        QVERIFY(edit->received[0].accounts.isEmpty());
        QVERIFY(shown(edit));

        // An empty list hands back nothing but still returns to the editor.
        book = choose(edit, "EDITPAYMENT");
        selectNode(book, key(group));
        press(control<Toolbar>(book, "tb"), 14);
        QVERIFY(!open<frmContractor>(app, "frmContractor"));
        // The size is still one from the choice of "Бета", so no empty contractor was sent, while
        // the closing callback has now run twice.
        QCOMPARE(edit->received.size(), 1);
        QCOMPARE(edit->closed, 2);
        QVERIFY(shown(edit));
    }
};

// Creates the QApplication that the windows need and runs the slots above. The moc include after
// it is required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_contractors)
#include "tst_contractors.moc"
