// The payment order editor driven through the main window: the payer account and number it
// proposes, choosing payer and payee in the reference windows, the amount, rate and VAT boxes
// with their preview, the key filters and Enter walk, and what "Ok" stores or refuses.
#include "HeldLock.h"
#include "PaymentFixture.h"
#include "app/ListWindow.h"
#include "exchange/BankExportRecords.h"
#include "orders/NumberReservation.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentPreview.h"
#include "orders/PaymentRecords.h"
#include "printing/FormBox.h"
#include "printing/LoadPaymentDocument.h"
#include "reference/frmMeInfo.h"

#include <QMdiArea>

#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace pay;

namespace {

// The digit group separator that the Russian locale puts into amounts, a no-break space. Expected
// texts join it in by hand, as in "1" + nb + "200,00", because a plain space looks the same in the
// source but compares unequal.
const QString nb = QString(QChar(0x00A0));
const QString VerificationTitle = "Ошибка верификации данных";
const QString NoPayee = "Вы не выбрали организацию, которой нужно перечислить деньги!";
// Like the other message constants here, this one is compared with the whole text of the dialog,
// character by character. A change of wording or spelling in the program needs the same change
// here.
const QString NoPayeeAccount =
    "Организация, которой нужно перечислить деньги, не имеет расчетного счета! Невозможно "
    "сохраниить данные без указания расчетного счета.";
const QString NoOwnDetails =
    "Вы не ввели свои банковские реквизиты в окне настроек программы! Пожалуйста, укажите "
    "банковские реквизиты, только потом можно будет создавать платежные поручения.";

// Compares column 0 of each row with the whole text and selects the first match, so of two rows
// with the same name the upper one is taken. False means that no row has this text, or that the
// list refused the selection.
bool selectText(ListView* list, const QString& text) {
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->text(r, 0) == text)
            return list->selectRow(r);
    return false;
}

// "..." of the editor, the chooser's row, Enter: as the user chooses a payee or a payer.
bool chooseIn(TestApp& app, PaymentEditor* e, QPushButton* button, const QString& chooser,
              const QString& name) {
    // Both halves of the exchange are checked here. After the click the chooser must exist, the
    // editor must be hidden, toolbar button 14 must be enabled and the wanted row must be there;
    // after Enter the editor must be back and the chooser gone. The last condition makes this
    // helper fit only a chooser opened by the click itself: one that was already open with an
    // editor of its own merely hides again, as hiddenChooserChooses shows.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    auto* book = app.windows.find<ListWindow>(chooser);
    // The null test has to come first, since the later operands look for controls inside the book.
    // selectText stands last because it changes the selection, which should happen only once the
    // chooser is known to be in its choosing state.
    if (!book || shown(e) || !control<Toolbar>(book, "tb")->isEnabled(14) ||
        !selectText(control<ListView>(book, "lvTable"), name))
        return false;
    QTest::keyClick(control<ListView>(book, "lvTable"), Qt::Key_Return);
    QApplication::processEvents();
    return shown(e) && !app.windows.find(chooser);
}

bool choosePayee(TestApp& app, PaymentEditor* e, const QString& name) {
    return chooseIn(app, e, control<QPushButton>(e, "cmbReceive"), "frmContractor", name);
}

bool choosePayer(TestApp& app, PaymentEditor* e, const QString& name) {
    return chooseIn(app, e, control<QPushButton>(e, "cmbMyAccount"), "frmAccount", name);
}

// QVERIFY returns from the function it stands in, so a failed press marks the test as failed but
// the caller still runs on. Events are processed after the press to let the window finish closing
// before the caller looks for it. After a save that succeeds the editor is closed, so its pointer
// must not be used again; after a refusal it stays valid.
void clickOk(PaymentEditor* e) {
    QVERIFY(pressButton(e, "cmbOk"));
    QApplication::processEvents();
}

} // namespace

// Each test builds its own TestApp, fills the database, starts the main window and then opens the
// editor, so no test depends on what another one left behind. Records that must exist before the
// editor reads them are added before newPayment. A slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending, and QFETCH reads a column by the exact name
// and type given in addColumn. Messages are not shown to anybody: app.dialogs records them in
// asked and takes the replies from answers.
class tst_paymenteditor : public QObject {
    Q_OBJECT
private slots:
    // Before saving, the payer's and the payee's accounts are checked against their banks'
    // BIKs and both INNs by their check digits; each finding is asked about, "Нет" saves nothing.
    void controlChecksBeforeSaving_data() {
        // "broken" is an SQL statement that spoils one detail of the filled database, and "found"
        // is the beginning of the question it must lead to. Each row spoils a single detail, so
        // exactly one question is expected.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("found");
        QTest::newRow("payee's account") << "UPDATE account SET r_account='40702810100000000003' "
                                            "WHERE id=3"
                                         << "Счет получателя 40702810100000000003";
        QTest::newRow("payer's account") << "UPDATE account SET r_account='4070281000000000001' "
                                            "WHERE id=1"
                                         << "Счет плательщика 4070281000000000001";
        // Ten digits, so the length is right and only the check digit fails. The first nine with
        // the weights 2, 4, 10, 3, 5, 9, 4, 6, 8 give 14+28+0+3+10+27+16+30+48 = 176, and 176 mod
        // 11 is 0, so the last digit would have to be 0, not 7. The row after it fails earlier, on
        // the length: 77012345 has eight digits.
        QTest::newRow("payer's INN") << "UPDATE org_info SET inn='7701234567'"
                                     << "ИНН плательщика: неверное контрольное число";
        QTest::newRow("payee's INN") << "UPDATE contractor SET inn='77012345' WHERE id=1"
                                     << "ИНН получателя: ИНН должен состоять";
    }
    void controlChecksBeforeSaving() {
        QFETCH(QString, broken);
        QFETCH(QString, found);
        TestApp app;
        fill(app);
        start(app);
        // The detail is spoiled before the editor is opened and before contractor() fetches the
        // payee, so the payer's and the payee's data are both read in their spoiled form.
        QVERIFY(app.db.execute(broken));
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        // Emptied just before "Ok", so that the size checked below counts only what the save
        // asked.
        app.dialogs.asked.clear();
        app.dialogs.answers = {Dialogs::Answer::No};
        clickOk(e);
        QCOMPARE(app.dialogs.asked.size(), 1);
        // "Нет" is the default button, so a careless Enter on the question does not save an order
        // with a doubtful detail.
        QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
        // Only the two ends of the question are fixed: the finding it opens with and the request
        // to confirm it closes with. The explanation between them may be reworded without breaking
        // the test.
        QVERIFY2(app.dialogs.asked[0].text.startsWith(found) &&
                     app.dialogs.asked[0].text.endsWith(". Сохранить все равно?"),
                 qPrintable(app.dialogs.asked[0].text));
        QCOMPARE(paymentCount(app), 0);
        QVERIFY(shown(e));

        // The same window is used again: a "Нет" must leave it able to save. With "Да" the same
        // finding no longer stops the order, so these checks warn and do not forbid.
        app.dialogs.answers = {Dialogs::Answer::Yes};
        clickOk(e);
        QCOMPARE(paymentCount(app), 1);
    }

    // Qt Test calls this before each test function and again before each of its data rows. The
    // Russian locale gives the decimal comma and the no-break space between groups; on a machine
    // with another default locale the expected amounts such as "500,00" could fail to match.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The whole road: the proposals of a new window, payee and payer through their choosers,
    // amount 1200 at 20 %, and the stored row.
    void createThroughChoosers() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QVERIFY(shown(e));
        QCOMPARE(e->windowTitle(), "Создание платежного поручения");
        // The leading zeros belong to the first number of an empty table. Once there is an order
        // the proposal is written plainly, as the "4" and "100" of nextNumber_data show.
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "00001");
        QCOMPARE(e->lbl[2]->text(), "Расчетный счет №" + MainNumber + " в " + BankName);
        // A key is "id" followed by the record's id in the database, so account 1 is "id1". An
        // empty string means that nothing has been chosen yet.
        QCOMPARE(e->payerKey(), "id1");
        QVERIFY(e->lbl[0]->font().bold() && e->lbl[1]->font().bold() && e->lbl[2]->font().bold());
        QCOMPARE(e->dtp->date(), QDate(2026, 5, 15));
        QCOMPARE(control<QPlainTextEdit>(e, "txt(7)")->toPlainText(), "Введите назначение платежа");
        QCOMPARE(e->cbAspect->currentText(), "Электронно");
        QCOMPARE(e->cbAspect->count(), 4);
        // The last of the four ways of sending is an empty entry, so the order can also be stored
        // without one.
        QCOMPARE(e->cbAspect->itemText(3), "");
        QCOMPARE(e->cbAuto->currentText(), "Сумму платежа и НДС");
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), "Наименование организации");
        // The payee's name cannot be typed, and the account box below cannot be edited either.
        // Both take their content from the chosen contractor, which keeps the name, the payee's
        // key and the account in step.
        QVERIFY(!control<QLineEdit>(e, "txt(1)")->isEnabled());
        QVERIFY(!control<QComboBox>(e, "cbAccount")->isEditable());

        // Choosing the payee fills the name, the key and the list of accounts in one go and
        // selects the first account. Both accounts of this payee carry the same name, so the index
        // is what tells them apart, and the stored org_account further down proves that the second
        // one was taken.
        QVERIFY(choosePayee(app, e, "ООО \"Ромашка\""));
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), "ООО \"Ромашка\"");
        QCOMPARE(e->payeeKey(), "id1");
        QCOMPARE(control<QComboBox>(e, "cbAccount")->count(), 2);
        QCOMPARE(control<QComboBox>(e, "cbAccount")->currentIndex(), 0);
        // The focus moves through the event loop after the chooser has gone, so it is waited for
        // with QTRY_COMPARE. A plain comparison could look too early.
        QTRY_COMPARE(QApplication::focusWidget(), control<QComboBox>(e, "cbAccount"));
        // The second of two accounts with the same name.
        control<QComboBox>(e, "cbAccount")->setCurrentIndex(1);

        QVERIFY(choosePayer(app, e, "Резервный счет"));
        QCOMPARE(e->lbl[2]->text(), "Расчетный счет №" + SpareNumber + " в " + BankName);
        QCOMPARE(e->payerKey(), "id2");
        // After the payer is chosen the focus goes on to the payee's button, the next thing to
        // fill in, although a payee has already been chosen in this test.
        QTRY_COMPARE(QApplication::focusWidget(), control<QPushButton>(e, "cmbReceive"));

        // VAT is taken out of the amount, not added to it: 1200 * 20 / 120 = 200. Leaving the box
        // with Enter is what formats the amount and computes the VAT box.
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "1200");
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "1" + nb + "200,00");
        QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), "200,00");
        // In the preview an amount of whole roubles ends in "=", here "1 200=" and "200=", while
        // one with kopecks is written with a dash, as in the "109-09" of typedVat_data. Until a
        // purpose is typed, a placeholder in angle brackets stands before the sentence.
        QCOMPARE(e->lbl[13]->text(),
                 "<Назначение платежа>\n Сумма 1" + nb + "200=, в т.ч. НДС(20%) 200=");
        control<QPlainTextEdit>(e, "txt(7)")->clear();
        control<QPlainTextEdit>(e, "txt(7)")->setPlainText("Оплата по счету № 15\nДоговор 7");
        e->chkKPP->setChecked(true);
        e->cbAspect->setCurrentIndex(1);

        clickOk(e);
        QVERIFY(app.dialogs.asked.isEmpty());
        // The window has to disappear from both registers. If openForms still held the name after
        // the window was gone, the program would go on counting the form as open.
        QVERIFY(!app.windows.find("frmAddPayment"));
        QVERIFY(!app.openForms.isOpen("frmAddPayment"));
        QCOMPARE(paymentCount(app), 1);
        const QSqlRecord r = payment(app, lastPaymentId(app));
        QCOMPARE(r.value("number").toLongLong(), 1);
        QCOMPARE(r.value("my_account").toLongLong(), SpareAccount);
        QCOMPARE(r.value("id_org").toLongLong(), Romashka);
        // Both accounts have the same name in the box, so only the stored id shows that the choice
        // at index 1 reached the order and not the first account.
        QCOMPARE(r.value("org_account").toLongLong(), RomashkaSecond);
        QCOMPARE(r.value("data_plat").toString(), "2026-05-15");
        QCOMPARE(r.value("aspect").toString(), "Почтой");
        QCOMPARE(r.value("iskpp").toInt(), 1);
        // The priority was not touched in this test, so 5 is the value a new window starts with.
        QCOMPARE(r.value("queue").toInt(), 5);
        // The text box separates lines with "\n", but the database keeps "\r\n". Code that
        // compares or measures a stored purpose has to allow for the extra character in each line
        // break.
        QCOMPARE(r.value("commenting").toString(), "Оплата по счету № 15\r\nДоговор 7");
        // The sum is stored as a floating-point number. It is turned into whole kopecks before it
        // is compared, 1200.00 into 120000, so the check does not depend on the binary form of a
        // fraction.
        QCOMPARE(Money::fromReal(r.value("sum").toDouble()).kopecks(), 120000);
        QCOMPARE(r.value("nds").toInt(), 20);
        QCOMPARE(Money::fromReal(r.value("nds_sum").toDouble()).kopecks(), 20000);
        QCOMPARE(r.value("auto").toString(), "Сумму платежа и НДС");
        QCOMPARE(r.value("isdelete").toInt(), 0);
    }

    // Closing a chooser without choosing brings the editor back as it was.
    void chooserClosedWithoutChoice_data() {
        QTest::addColumn<QString>("chooser");
        QTest::newRow("contractors") << "frmContractor";
        QTest::newRow("accounts") << "frmAccount";
    }
    void chooserClosedWithoutChoice() {
        QFETCH(QString, chooser);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        // Something is typed before the chooser is opened, so there is a state to lose. If the
        // editor were built anew instead of being shown again, the amount would not be "500,00".
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "500");
        QTest::mouseClick(chooser == "frmContractor" ? control<QPushButton>(e, "cmbReceive")
                                                     : control<QPushButton>(e, "cmbMyAccount"),
                          Qt::LeftButton);
        QApplication::processEvents();
        ChildWindow* book = app.windows.find(chooser);
        QVERIFY(book);
        QVERIFY(!shown(e));
        // unload() closes the chooser as a user would, without a choice, and returns whether the
        // window agreed to close. The editor must then come back by itself; nothing else in this
        // test asks for it.
        QVERIFY(book->unload());
        QApplication::processEvents();
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "500,00");
        QCOMPARE(e->payerKey(), "id1");
        QCOMPARE(e->payeeKey(), "");
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), "Наименование организации");
    }

    // A chooser hidden behind one of its own editors is asked to choose: it comes forward, the
    // asking window hides only then, and after the choice the asker has its answer, the
    // chooser hides again and its editor is still open with what was typed in it.
    void hiddenChooserChooses_data() {
        // "chooser" is the reference window, "chooserMenu" the command that opens it, "ownEditor"
        // the window for a new record of its own, and "asker" the window that needs the choice.
        // Account and contractor choosers are both covered, and the account chooser is also called
        // from a window that is not a payment editor.
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("chooserMenu");
        QTest::addColumn<QString>("ownEditor");
        QTest::addColumn<QString>("asker");
        QTest::newRow("payer behind a new account") << "frmAccount"
                                                    << "mnuDirectoryBankAccountNumber"
                                                    << "frmAddAccount"
                                                    << "frmAddPayment";
        QTest::newRow("payee behind a new contractor") << "frmContractor"
                                                       << "mnuDirectoryContractor"
                                                       << "frmAddContractor"
                                                       << "frmAddPayment";
        QTest::newRow("own details behind a new account") << "frmAccount"
                                                          << "mnuDirectoryBankAccountNumber"
                                                          << "frmAddAccount"
                                                          << "frmMeInfo";
    }
    void hiddenChooserChooses() {
        QFETCH(QString, chooser);
        QFETCH(QString, chooserMenu);
        QFETCH(QString, ownEditor);
        QFETCH(QString, asker);
        TestApp app;
        fill(app);
        start(app);
        // The chooser is opened from the menu first and not by the asker, so it is an ordinary
        // book with a record being typed when the request for a choice reaches it. Toolbar button
        // 1 opens its editor for a new record, which hides the book.
        app.menu(chooserMenu);
        auto* book = app.windows.find<ListWindow>(chooser);
        QVERIFY(shown(book));
        clickButton(control<Toolbar>(book, "tb"), 1);
        ChildWindow* editor = app.windows.find(ownEditor);
        QVERIFY(shown(editor));
        QVERIFY(!shown(book));
        auto* typed = control<QLineEdit>(editor, "txt(0)");
        QVERIFY(typed);
        // Text that has not been saved anywhere. The same pointer is read again at the end, so the
        // test shows that this very box has survived, not a fresh window that looks like it.
        typed->setText("Набранное");

        ChildWindow* w = nullptr;
        if (asker == "frmMeInfo") {
            app.menu("mnuToolsInfo");
            w = app.windows.find(asker);
        } else {
            w = newPayment(app);
        }
        QVERIFY(w);
        // The own-details window and the payment editor use the same object name, cmbMyAccount,
        // for the button that chooses an account, so one expression serves both askers.
        QVERIFY(pressButton(w, chooser == "frmContractor" ? "cmbReceive" : "cmbMyAccount"));
        QVERIFY(shown(book));
        // Being visible is not enough: the book must be the active window of the workspace, or it
        // could lie under another window while the user waits for it. choosingFor() then has to
        // name the window that will receive the choice.
        QCOMPARE(app.main->workspace()->activeSubWindow(), book->subWindow());
        QCOMPARE(book->choosingFor(), w);
        // A payment editor hides while the chooser works for it, but the own-details window stays
        // visible. The expected value is therefore true for frmMeInfo and false for the payment
        // rows.
        QCOMPARE(shown(w), asker == "frmMeInfo");
        QCOMPARE(app.windows.find(ownEditor), editor);

        QVERIFY(selectText(control<ListView>(book, "lvTable"),
                           chooser == "frmContractor" ? "ООО \"Ромашка\"" : "Резервный счет"));
        QTest::keyClick(control<ListView>(book, "lvTable"), Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(shown(w));
        // The asker is known only as a ChildWindow, and the two kinds keep the answer in different
        // places: the payment editor as a key such as "id2", the own-details window as the bare
        // id. The cast picks the branch, and the form name in the data row decides which cast
        // succeeds.
        if (auto* e = qobject_cast<PaymentEditor*>(w))
            QCOMPARE(chooser == "frmContractor" ? e->payeeKey() : e->payerKey(),
                     "id" + QString::number(chooser == "frmContractor" ? Romashka : SpareAccount));
        else
            QCOMPARE(qobject_cast<frmMeInfo*>(w)->myAccountId(), SpareAccount);
        // A chooser opened just for one choice is gone afterwards. This one still has an unsaved
        // record open, so it has to live on, hidden and no longer in choosing state. Closing it
        // here would take the user's typing away or leave its editor without its book.
        QCOMPARE(app.windows.find(chooser), book);
        QVERIFY(!shown(book));
        QVERIFY(!book->isChoosing());
        QCOMPARE(app.windows.find(ownEditor), editor);
        QCOMPARE(typed->text(), QString("Набранное"));
    }

    // A chooser that waits for one editor and is then called by another window gives the first
    // editor back as it was, and chooses for the second one.
    void chooserCalledByAnother_data() {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("second");
        QTest::newRow("payee for the edit window") << "frmContractor"
                                                   << "frmEditPayment";
        QTest::newRow("payer for the edit window") << "frmAccount"
                                                   << "frmEditPayment";
        QTest::newRow("main account of the own details") << "frmAccount"
                                                         << "frmMeInfo";
    }
    void chooserCalledByAnother() {
        QFETCH(QString, chooser);
        QFETCH(QString, second);
        const bool payee = chooser == "frmContractor";
        TestApp app;
        fill(app);
        // The order to be edited is paid to Sidorov, while the test later chooses "Ромашка". With
        // the same payee on both sides, a choice that never reached the edit window would go
        // unnoticed.
        addPayment(app, 7, QDate(2026, 5, 15), 100.0, "Оплата", Sidorov, SidorovAccount);
        start(app);
        PaymentEditor* first = newPayment(app);
        QVERIFY(first);
        typeAndEnter(control<QLineEdit>(first, "txt(3)"), "500");
        // The first editor starts the choice and is now hidden, waiting for the answer. The second
        // window then asks the same chooser before that answer has been given.
        QTest::mouseClick(payee ? control<QPushButton>(first, "cmbReceive")
                                : control<QPushButton>(first, "cmbMyAccount"),
                          Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!shown(first));

        if (second == "frmEditPayment") {
            frmPayment* j = journal(app);
            QVERIFY(j);
            // Toolbar button 7 of the journal opens the edit window. The journal holds a single
            // order, so no row is picked by hand.
            clickButton(control<Toolbar>(j, "tb"), 7);
            auto* edit = app.windows.find<PaymentEditor>("frmEditPayment");
            QVERIFY(shown(edit));
            QTest::mouseClick(payee ? control<QPushButton>(edit, "cmbReceive")
                                    : control<QPushButton>(edit, "cmbMyAccount"),
                              Qt::LeftButton);
            QApplication::processEvents();
            QVERIFY(!shown(edit));
        } else {
            app.menu("mnuToolsInfo");
            ChildWindow* me = app.windows.find("frmMeInfo");
            QVERIFY(me);
            QTest::mouseClick(me->findChild<QPushButton*>("cmbMyAccount"), Qt::LeftButton);
            QApplication::processEvents();
        }
        auto* book = app.windows.find<ListWindow>(chooser);
        QVERIFY(book);
        // There is one book for both requests, and the later one takes it over. In the same moment
        // the first editor must be visible again, or it would stay hidden with no answer ever
        // coming and no way for the user to reach it.
        QCOMPARE(book->choosingFor()->formName(), second);
        QVERIFY(shown(book));
        QVERIFY(shown(first));
        QCOMPARE(control<QLineEdit>(first, "txt(3)")->text(), "500,00");
        QCOMPARE(first->payeeKey(), "");

        // The choice goes to the second window only; the first one is left as it was.
        QVERIFY(selectText(control<ListView>(book, "lvTable"),
                           payee ? "ООО \"Ромашка\"" : "Резервный счет"));
        QTest::keyClick(control<ListView>(book, "lvTable"), Qt::Key_Return);
        QApplication::processEvents();
        // Here the chooser was opened only to choose, so it closes after the choice, unlike the
        // one in hiddenChooserChooses that has a record of its own open.
        QVERIFY(!app.windows.find(chooser));
        QVERIFY(shown(first));
        QCOMPARE(first->payeeKey(), "");
        // "id1" is the payer proposed when the window was opened. In the account rows this shows
        // that the second window's "Резервный счет" did not slip into the first one.
        QCOMPARE(first->payerKey(), "id1");
        if (second == "frmEditPayment") {
            auto* edit = app.windows.find<PaymentEditor>("frmEditPayment");
            QVERIFY(shown(edit));
            QCOMPARE(payee ? edit->payeeKey() : edit->payerKey(),
                     "id" + QString::number(payee ? Romashka : SpareAccount));
        }
    }

    // A new payee replaces every account of the box; the box offers them all, marked ones too.
    void anotherPayeeReplacesAccounts() {
        TestApp app;
        fill(app);
        start(app);
        // The account is marked before the payee is received, so the count of 2 below proves that
        // the box also lists accounts marked for deletion.
        QVERIFY(app.db.markDeleted("account", RomashkaSecond));
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        QCOMPARE(control<QComboBox>(e, "cbAccount")->count(), 2);
        e->receiveContractor(contractor(app, Sidorov));
        // The two accounts of the first payee have to go: a box that appended would hold 3
        // entries. One left behind could be stored as the account of a payee who does not own it.
        QCOMPARE(control<QComboBox>(e, "cbAccount")->count(), 1);
        QCOMPARE(control<QComboBox>(e, "cbAccount")->itemText(0), "Счет в банке");
        // The account's key travels as the data of the entry. The visible name cannot identify an
        // account, since two accounts may be named alike.
        QCOMPARE(control<QComboBox>(e, "cbAccount")->itemData(0).toString(), "id5");
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), "ИП Сидоров");
        QCOMPARE(e->payeeKey(), "id2");
    }

    // The VAT box keeps a typed amount until the amount, the rate or the choice of the
    // appended text changes.
    void typedVat_data() {
        // "change" names the step taken after the VAT has been typed, "vat" is what the box must
        // hold then, and "previewEnd" is how the preview has to end. Recomputed values: an amount
        // of 600 gives 600 * 20 / 120 = 100; a rate of 10 gives 1200 * 10 / 110 = 109.0909,
        // rounded to 109,09; another appended text returns to 1200 * 20 / 120 = 200.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("previewEnd");
        QTest::newRow("nothing else") << "none"
                                      << "150,00"
                                      << "НДС(20%) 150=";
        // The box shows "1 200,00" and the test types "1200,00". The texts differ but the value
        // does not, so whether the amount has changed must be judged by value; a comparison of
        // texts would throw the typed 150 away.
        QTest::newRow("amount typed again unchanged") << "same amount"
                                                      << "150,00"
                                                      << "НДС(20%) 150=";
        QTest::newRow("amount") << "amount"
                                << "100,00"
                                << "НДС(20%) 100=";
        QTest::newRow("rate") << "rate"
                              << "109,09"
                              << "НДС(10%) 109-09";
        QTest::newRow("appended text") << "auto"
                                       << "200,00"
                                       << "В т.ч. НДС(20%) 200=";
    }
    void typedVat() {
        QFETCH(QString, change);
        QFETCH(QString, vat);
        QFETCH(QString, previewEnd);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "1200");
        QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), "200,00");
        // 150 differs from the computed 200, so a later recalculation cannot be mistaken for the
        // typed amount having been kept.
        typeAndEnter(control<QLineEdit>(e, "txt(5)"), "150");
        QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), "150,00");
        // Passing through the rate box without changing it keeps the typed VAT as well.
        typeAndEnter(control<QLineEdit>(e, "txt(4)"), "20");
        // Every branch ends in the same checks. The last one, for "nothing else", still walks
        // through another box, the priority, because leaving a box is the moment at which values
        // are taken over.
        if (change == "amount")
            typeAndEnter(control<QLineEdit>(e, "txt(3)"), "600");
        else if (change == "same amount")
            typeAndEnter(control<QLineEdit>(e, "txt(3)"), "1200,00");
        else if (change == "rate")
            typeAndEnter(control<QLineEdit>(e, "txt(4)"), "10");
        else if (change == "auto")
            e->cbAuto->setCurrentIndex(2);
        else
            typeAndEnter(control<QLineEdit>(e, "txt(6)"), "5");
        QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), vat);
        QVERIFY2(e->lbl[13]->text().endsWith(previewEnd), qPrintable(e->lbl[13]->text()));
        clickOk(e);
        QCOMPARE(paymentCount(app), 1);
        // The stored VAT is formatted as the box shows it and compared with the same expected
        // text. What is saved is thus the amount on the screen, whether typed or computed, and not
        // a new calculation made while saving.
        QCOMPARE(Money::fromReal(payment(app, lastPaymentId(app)).value("nds_sum").toDouble())
                     .toScreen(),
                 vat);
    }

    // The passing-through rule of the rate box: passing it without a change re-reads it.
    void rateBoxLeave_data() {
        // An emptied rate becomes "0", so the box is not left blank, and leading zeros go: "018"
        // is read as the number 18 and written back.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("leading zeros") << "018"
                                       << "18";
    }
    void rateBoxLeave() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        typeAndEnter(control<QLineEdit>(e, "txt(4)"), typed);
        QCOMPARE(control<QLineEdit>(e, "txt(4)")->text(), shown);
    }

    // Keys typed into the two money boxes.
    void moneyBoxKeys_data() {
        // "typed" is what the box holds while the keys arrive, after the filter has dropped or
        // replaced some of them. "left" is what it holds once Enter has formatted the amount. So
        // "12.5" reads "12,5" during typing and "12,50" afterwards.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        // Box 3 is the amount and box 5 the VAT. They must filter alike, so every case runs for
        // both, and the box number in the row's name keeps the names apart.
        for (int box : {3, 5}) {
            const QByteArray b = QByteArray::number(box);
            QTest::newRow("full stop becomes comma, txt " + b) << box << "12.5"
                                                               << "12,5"
                                                               << "12,50";
            QTest::newRow("second comma dropped, txt " + b) << box << "12,5,3"
                                                            << "12,53"
                                                            << "12,53";
            QTest::newRow("full stop after comma dropped, txt " + b) << box << "7,1.2"
                                                                     << "7,12"
                                                                     << "7,12";
            QTest::newRow("letters and blanks dropped, txt " + b) << box << "1a2 b-3"
                                                                  << "123"
                                                                  << "123,00";
            // A comma without digits is let through while typing, since digits may still follow
            // it. On leaving it counts as nothing and becomes "0,00".
            QTest::newRow("lone comma, txt " + b) << box << "."
                                                  << ","
                                                  << "0,00";
        }
    }
    void moneyBoxKeys() {
        QFETCH(int, box);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QLineEdit* w = e->txt[box];
        w->setFocus();
        // A new window shows "0" in the amount box. Without clearing, the typed keys could join
        // what is already there.
        w->clear();
        QTest::keyClicks(w, keys);
        QCOMPARE(w->text(), typed);
        // A filter that swallows unwanted keys can easily swallow editing keys as well, so
        // Backspace is tried too. The character it removes is then typed again, which for the lone
        // comma also shows that a comma is accepted once the old one has gone.
        QTest::keyClick(w, Qt::Key_Backspace);
        QCOMPARE(w->text(), typed.chopped(1));
        QTest::keyClicks(w, typed.right(1));
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(w->text(), left);
    }

    // Pasting an amount gives what typing it key by key gives: plain spaces between its
    // groups are dropped both ways.
    void moneyBoxPasteAgreesWithTyping_data() {
        // Only plain spaces are dropped. The no-break space is kept in both ways of entry, as it
        // is the separator the box itself writes, so an amount copied from one box can be pasted
        // into another.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain spaces") << "1 000,50"
                                      << "1000,50";
        QTest::newRow("full stop") << "1 000.50"
                                   << "1000,50";
        QTest::newRow("no-break spaces") << "1" + nb + "000,50"
                                         << "1" + nb + "000,50";
        QTest::newRow("leading and trailing space") << " 12,5 "
                                                    << "12,5";
    }
    void moneyBoxPasteAgreesWithTyping() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        // One editor serves both boxes and both ways of entry, so the box is cleared before each
        // attempt. Otherwise the pasted text would land behind the typed one.
        for (int box : {3, 5}) {
            QLineEdit* w = e->txt[box];
            w->setFocus();
            w->clear();
            type(w, text);
            QCOMPARE(w->text(), expected);
            w->clear();
            QGuiApplication::clipboard()->setText(text);
            w->paste();
            QCOMPARE(w->text(), expected);
        }
    }

    // The three boxes that take whole numbers. Unlike the money boxes they accept no comma, so
    // "1a2.3,-4 " leaves "1234", and neither a sign nor a fraction can get into them.
    void digitBoxKeys_data() {
        QTest::addColumn<int>("box");
        QTest::newRow("number") << 0;
        QTest::newRow("rate") << 4;
        QTest::newRow("priority") << 6;
    }
    void digitBoxKeys() {
        QFETCH(int, box);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QLineEdit* w = e->txt[box];
        w->setFocus();
        w->clear();
        QTest::keyClicks(w, "1a2.3,-4 ");
        QCOMPARE(w->text(), "1234");
        QTest::keyClick(w, Qt::Key_Backspace);
        QCOMPARE(w->text(), "123");
    }

    // The number proposed: the last added order's number plus one, whatever the others are;
    // a next number of more than the six digits a bank takes begins the numbering again at 1,
    // and the status line says so; a longer number typed into the box is stored as typed.
    void nextNumber_data() {
        // "numbers" are the orders in the sequence in which they are added, "marked" those of them
        // marked for deletion, given by number and not by position. "stored" is checked besides
        // "proposed" because the text may carry leading zeros, "00001" for 1.
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<QList<qint64>>("marked");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("status");
        const QList<qint64> none;
        QTest::newRow("no orders") << none << none << "00001" << 1 << "";
        // The last added order counts, not the largest number: after 5 and then 3 comes 4, not 6.
        QTest::newRow("5 then 3") << QList<qint64>{5, 3} << none << "4" << 4 << "";
        // An order marked for deletion still counts as the last one: 2 is marked and the proposal
        // is 3. Skipping it would give 8, after the 7.
        QTest::newRow("last one marked")
            << QList<qint64>{7, 2} << QList<qint64>{2} << "3" << 3 << "";
        QTest::newRow("no leading zeros") << QList<qint64>{99} << none << "100" << 100 << "";
        QTest::newRow("largest the bank takes")
            << QList<qint64>{999998} << none << "999999" << 999999 << "";
        const QString restarted = "Номер после %1 банк не примет (в номере не больше шести "
                                  "цифр): нумерация начата заново с 1.";
        // 999999 + 1 is 1000000, seven digits, so the numbering begins again at 1. The row before
        // it is the other side of the limit: 999998 leads to 999999, which still has six digits
        // and brings no message.
        QTest::newRow("after 999 999")
            << QList<qint64>{999999} << none << "1" << 1 << restarted.arg(999999);
        QTest::newRow("after a typed 999 999 999")
            << QList<qint64>{999999999} << none << "1" << 1 << restarted.arg(999999999);
        // Adding one to this number does not fit into 32 bits, so the next number has to be worked
        // out in a wider type. Wrapped round, it would come out negative.
        QTest::newRow("after the largest 32-bit number")
            << QList<qint64>{2147483647} << none << "1" << 1 << restarted.arg(2147483647);
        // -5 + 1 is -4, which is no number for an order either, so it leads to the same restart
        // and the same message as a number that is too long.
        QTest::newRow("negative, hand-edited")
            << QList<qint64>{-5} << none << "1" << 1 << restarted.arg(-5);
    }
    void nextNumber() {
        QFETCH(QList<qint64>, numbers);
        QFETCH(QList<qint64>, marked);
        QFETCH(QString, proposed);
        QFETCH(int, stored);
        QFETCH(QString, status);
        TestApp app;
        fill(app);
        // The orders are added one by one, and this sequence is what the proposal depends on. All
        // of them have the same date, so the date cannot be what decides which one is the last.
        for (qint64 n : numbers)
            addPayment(app, n, QDate(2026, 3, 1), 10, "x", Romashka, RomashkaFirst,
                       marked.contains(n) ? 1 : 0);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), proposed);
        // Read straight after the window has opened, before any other action can write to the
        // status line. An ordinary proposal must leave the line empty.
        QCOMPARE(app.main->statusText(), status);
        e->receiveContractor(contractor(app, Sidorov));
        clickOk(e);
        QCOMPARE(payment(app, lastPaymentId(app)).value("number").toInt(), stored);
    }

    // The proposal keeps to the six digits a bank takes, but a number typed into the box keeps
    // the box's nine digits, and the next proposal after it starts again at 1.
    void typedNumberKeepsTheBoxLimit() {
        TestApp app;
        fill(app);
        addPayment(app, 41, QDate(2026, 3, 1), 10, "x", Romashka, RomashkaFirst, 0);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "42");
        // Ten digits are typed and the box keeps the first nine. Nine digits still fit into a
        // 32-bit number, which the largest ten-digit ones do not.
        typeAndEnter(control<QLineEdit>(e, "txt(0)"), "1234567890");
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "123456789");
        e->receiveContractor(contractor(app, Sidorov));
        clickOk(e);
        QCOMPARE(payment(app, lastPaymentId(app)).value("number").toLongLong(), 123456789);
        // The first window has saved and closed, so this is really a new one; while it was still
        // open, the same command would only bring it forward. The proposal follows 123456789,
        // whose successor has nine digits, and therefore starts again at 1.
        PaymentEditor* next = newPayment(app);
        QVERIFY(next);
        QCOMPARE(control<QLineEdit>(next, "txt(0)")->text(), "1");
    }

    // The payer proposed: the main own account, else the first own one; never a
    // contractor's account, and never one marked for deletion.
    void payerProposal_data() {
        // "main" tells whether a main account is set, "contractorFirst" whether a contractor's
        // account gets the first id, and "markFirst" whether account 1 is marked for deletion. The
        // key and the number are both expected, since the number alone would not show which record
        // was taken.
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("contractorFirst");
        QTest::addColumn<bool>("markFirst");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("number");
        QTest::newRow("main account") << true << false << false << "id1" << MainNumber;
        QTest::newRow("no main: first own account")
            << false << false << false << "id1" << MainNumber;
        // The contractor's account takes id 1 here, so the own account with the same MainNumber
        // moves to "id2". Code that simply took the first account in the table would propose
        // paying from somebody else's account.
        QTest::newRow("contractor's account stored first")
            << false << true << false << "id2" << MainNumber;
        QTest::newRow("first own account marked") << false << false << true << "id2" << SpareNumber;
    }
    void payerProposal() {
        QFETCH(bool, main);
        QFETCH(bool, contractorFirst);
        QFETCH(bool, markFirst);
        QFETCH(QString, key);
        QFETCH(QString, number);
        TestApp app;
        Options o;
        o.mainAccount = main;
        o.contractorAccountFirst = contractorFirst;
        fill(app, o);
        // Marked before the program starts, so the editor sees the mark at its very first look for
        // a payer. No main account is set in this row, so the search has to pass over account 1
        // and end at account 2.
        if (markFirst)
            QVERIFY(app.db.markDeleted("account", 1));
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QCOMPARE(e->payerKey(), key);
        QCOMPARE(e->lbl[2]->text(), "Расчетный счет №" + number + " в " + BankName);
        QVERIFY(app.dialogs.asked.isEmpty());
    }

    // "Ok" refuses, says why, puts the focus on the control to fix and writes nothing.
    void saveRefusals_data() {
        // A payee of 0 means that none is chosen. "focus" is the object name of the control that
        // must hold the focus after the refusal, so that the user can put the matter right at
        // once.
        QTest::addColumn<bool>("ownAccounts");
        QTest::addColumn<qint64>("payee");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no payee") << true << qint64(0) << NoPayee << "cmbReceive";
        QTest::newRow("payee without an account")
            << true << qint64(NoAccounts) << NoPayeeAccount << "cmbReceive";
        // A payee with an account is chosen here, which leaves the payer as the only thing to
        // refuse.
        QTest::newRow("no own account")
            << false << qint64(Sidorov)
            << "Не указан расчетный счет плательщика! Выберите свой расчетный счет, с которого "
               "нужно перечислить деньги."
            << "cmbMyAccount";
    }
    void saveRefusals() {
        QFETCH(bool, ownAccounts);
        QFETCH(qint64, payee);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestApp app;
        Options o;
        o.ownAccounts = ownAccounts;
        fill(app, o);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        // Without own accounts the window already complains on opening, and that message must not
        // stop it from opening. The payer's label keeps its fixed words with no number and no bank
        // name. The list is cleared afterwards, because the size checked below should count only
        // the refusal.
        if (!ownAccounts) {
            // Told at once; the window stays usable with no payer and the first number.
            QCOMPARE(app.dialogs.titles(), QStringList{"Ошибка"});
            QCOMPARE(app.dialogs.texts(), QStringList{NoOwnDetails});
            QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
            QVERIFY(shown(e));
            QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "00001");
            QCOMPARE(e->lbl[2]->text(), "Расчетный счет № в");
            app.dialogs.asked.clear();
        }
        if (payee)
            e->receiveContractor(contractor(app, payee));
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "100");
        clickOk(e);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(app.dialogs.asked[0].title, VerificationTitle);
        QCOMPARE(app.dialogs.asked[0].text, message);
        // The focus is compared by object name, so renaming a control in the editor breaks this
        // test even if the window behaves as before.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(paymentCount(app), 0);
        QVERIFY(shown(e));
        // A refusal must not cost the user any typing: the amount stays, already in its formatted
        // form.
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "100,00");
    }

    // The Treasury the preset makes appears at once in the open books of contractors and
    // banks, in their new group "Бюджет".
    void presetReachesOpenBooks() {
        TestApp app;
        fill(app);
        start(app);
        // Opens or brings forward the book with the menu command and reads the names of the groups
        // directly under the first top-level item of its tree. Without a tree or without that item
        // the list is empty, which would satisfy the two "not there yet" checks but fails the
        // later ones.
        const auto groups = [&](const char* menu, const char* form) {
            app.menu(menu);
            auto* tree = control<QTreeWidget>(app.windows.find(form), "tvTree");
            QStringList names;
            for (int i = 0;
                 tree && tree->topLevelItem(0) && i < tree->topLevelItem(0)->childCount(); ++i)
                names << tree->topLevelItem(0)->child(i)->text(0);
            return names;
        };
        // These two calls do more than check that the group is absent: they leave both books open,
        // so the preset below has open windows to update.
        QVERIFY(!groups("mnuDirectoryContractor", "frmContractor").contains("Бюджет"));
        QVERIFY(!groups("mnuDirectoryBank", "frmBank").contains("Бюджет"));
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QVERIFY(pressButton(e, "cmbSingleTax"));
        // The preset chooses the payee without the chooser, so an open book of contractors is not
        // hidden or closed on the way.
        QVERIFY(shown(app.windows.find("frmContractor")));
        QVERIFY(groups("mnuDirectoryContractor", "frmContractor").contains("Бюджет"));
        QVERIFY(groups("mnuDirectoryBank", "frmBank").contains("Бюджет"));
    }

    // "Единый налоговый платеж" makes the Treasury with its account and bank in the group
    // "Бюджет" once, chooses it, fills the budget page; the order stores every field.
    void singleTaxPreset() {
        TestApp app;
        fill(app);
        start(app);
        // The first round has to create the Treasury, its account, its bank and the groups; the
        // second has to find them again. The counts of 1 below mean something only after two
        // presses, and the same holds for the two orders.
        for (int round = 0; round < 2; ++round) {
            PaymentEditor* e = newPayment(app);
            QVERIFY(e);
            // The budget fields are locked while the budget tick is off. The preset sets the tick,
            // and that opens them.
            QVERIFY(!e->txtKbk->isEnabled());
            QVERIFY(pressButton(e, "cmbSingleTax"));
            QVERIFY(app.dialogs.asked.isEmpty());
            QVERIFY(e->chkBudget->isChecked());
            QVERIFY(e->txtKbk->isEnabled());
            QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), "Казначейство России (ФНС России)");
            QCOMPARE(e->cbStatus->currentText(), "01");
            QCOMPARE(e->txtKbk->text(), "18201061201010000510");
            // "0" is a value of its own here and is stored as one. An empty box is something else
            // and is refused on "Ok", as the row for field 108 in budgetFieldRefused_data shows.
            for (QLineEdit* box :
                 {e->txtOktmo, e->txtPeriod, e->txtDocNumber, e->txtDocDate, e->txtUin})
                QCOMPARE(box->text(), "0");
            QCOMPARE(e->cbBasis->currentText(), "0");
            control<QLineEdit>(e, "txt(3)")->setText("15000");
            clickOk(e);
            QVERIFY2(app.dialogs.asked.isEmpty(), qPrintable(app.dialogs.texts().join('|')));
            QVERIFY(!app.windows.find("frmAddPayment"));
        }
        QCOMPARE(app.db
                     .scalar("SELECT COUNT(*) FROM contractor WHERE inn='7727406020' AND "
                             "kpp='770801001'")
                     .value()
                     .toInt(),
                 1);
        QCOMPARE(app.db
                     .scalar("SELECT COUNT(*) FROM bank WHERE bik='017003983' AND "
                             "k_account='40102810445370000059'")
                     .value()
                     .toInt(),
                 1);
        QCOMPARE(app.db
                     .scalar("SELECT COUNT(*) FROM account WHERE r_account="
                             "'03100643000000018500'")
                     .value()
                     .toInt(),
                 1);
        // The join counts contractors in the group and not the groups themselves, so a group
        // without the Treasury in it would give 0, and a second Treasury or a second group with
        // one in it would give 2.
        QCOMPARE(app.db
                     .scalar("SELECT COUNT(*) FROM contractor JOIN fieldscontractor f ON "
                             "f.id = contractor.id_field WHERE f.name = 'Бюджет'")
                     .value()
                     .toInt(),
                 1);
        QCOMPARE(
            app.db.scalar("SELECT COUNT(*) FROM fieldsbank WHERE name = 'Бюджет'").value().toInt(),
            1);
        QCOMPARE(paymentCount(app), 2);
        // Order 2 comes from the second round, which used the records that were already there. The
        // bars keep neighbouring fields apart, so a value in the wrong column shows up. In SQL a
        // NULL in any of these columns makes the whole result NULL, so a field that was not stored
        // fails the check as well. The last part ties the order to the Treasury's account.
        QCOMPARE(app.db
                     .scalar("SELECT status||'|'||kbk||'|'||oktmo||'|'||basis||'|'||period||'|'"
                             "||docnumber||'|'||docdate||'|'||uin||'|'||org_account FROM "
                             "payment WHERE id = 2")
                     .value()
                     .toString(),
                 QString("01|18201061201010000510|0|0|0|0|0|0|%1")
                     .arg(app.db
                              .scalar("SELECT id FROM account WHERE r_account="
                                      "'03100643000000018500'")
                              .value()
                              .toLongLong()));

        // Printed on today's form, every field is in its cell; exported, in its key; both KPPs
        // though "печатать КПП" is not ticked.
        const std::optional<PaymentDocument> doc =
            LoadPaymentDocument(app.db, 2, FormLayout::Current).value();
        // Unfit has to be empty too: the document must not only load but also have nothing
        // reported as not fitting the form.
        QVERIFY(doc && doc->Unfit.isEmpty());
        // The expected cells stand in the order of their index: INN and KPP of the payer, INN and
        // KPP of the payee, the status, the KBK and then six fields that are "0". A new cell or a
        // changed order of the indices needs this array changed with it.
        const QString cells[FormCell::Count] = {
            "7701234560", "770101001", "7727406020", "770801001", "01", "18201061201010000510",
            "0",          "0",         "0",          "0",         "0",  "0"};
        for (int i = 0; i < FormCell::Count; ++i)
            QCOMPARE(doc->Cells[i].Text, cells[i]);
        // The range of dates is far wider than needed, so that both orders fall into it whatever
        // their date. MainNumber limits the export to orders paid from that account.
        const QList<OrderToExport> orders =
            BankExportRecords::orders(app.db, QDate(2000, 1, 1), QDate(2100, 1, 1), MainNumber)
                .value();
        QCOMPARE(orders.size(), 2);
        const ExchangeSection section = orders[1].order.toSection();
        const QStringList keys = {"ПлательщикКПП",
                                  "ПолучательКПП",
                                  "СтатусСоставителя",
                                  "ПоказательКБК",
                                  "ОКАТО",
                                  "ПоказательОснования",
                                  "ПоказательПериода",
                                  "ПоказательНомера",
                                  "ПоказательДаты",
                                  "ПоказательТипа",
                                  "Код"};
        QStringList values;
        for (const QString& key : keys)
            values << (section.field(key) ? section.value(key) : "<none>");
        QCOMPARE(values, (QStringList{"770101001", "770801001", "01", "18201061201010000510", "0",
                                      "0", "0", "0", "0", "", "0"}));

        // Unticked, the fields are not stored: the order is not a budget one.
        PaymentEditor* e = newPayment(app);
        QVERIFY(pressButton(e, "cmbSingleTax"));
        // The fields have just been filled by the preset. Taking the tick away locks them, and the
        // save then has to go by the tick and not by what may still stand in the boxes.
        e->chkBudget->setChecked(false);
        QVERIFY(!e->txtKbk->isEnabled());
        clickOk(e);
        QCOMPARE(
            app.db.scalar("SELECT status||kbk||uin FROM payment WHERE id = 3").value().toString(),
            QString());
    }

    // Each budget field's wrong form is refused on "Ok" with its message, the cursor in it.
    void budgetFieldRefused_data() {
        // Each row spoils one field of an otherwise complete budget order: a status of one digit,
        // a KBK with 19 digits instead of 20, a month 13, an empty document number, a date that
        // begins with the year. The last row names no box, since it concerns the payee's KPP,
        // which cannot be typed in this window.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("101") << "cbStatus"
                             << "1"
                             << "поле 101";
        QTest::newRow("104") << "txtKbk"
                             << "1820106120101000051"
                             << "поле 104";
        QTest::newRow("105") << "txtOktmo"
                             << "123"
                             << "поле 105";
        QTest::newRow("106") << "cbBasis"
                             << "тп"
                             << "поле 106";
        QTest::newRow("107") << "txtPeriod"
                             << "МС.13.2026"
                             << "поле 107";
        QTest::newRow("108") << "txtDocNumber"
                             << ""
                             << "поле 108";
        QTest::newRow("109") << "txtDocDate"
                             << "2026-01-15"
                             << "поле 109";
        QTest::newRow("22") << "txtUin"
                            << "123"
                            << "поле 22";
        QTest::newRow("103 missing") << ""
                                     << ""
                                     << "КПП получателя (поле 103)";
    }
    void budgetFieldRefused() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        // The preset would choose the Treasury, which has a KPP, so this case fills the budget
        // fields by hand for a payee without one. The INN set here passes its own check:
        // 14+28+0+21+0+72+12+48+72 = 267, and 267 mod 11 is 3, its last digit. That leaves the KPP
        // as the thing to object to.
        if (box.isEmpty()) {
            // Romashka has an INN but no KPP: a budget order to it cannot go.
            QVERIFY(app.db.execute("UPDATE contractor SET inn='7707083893' WHERE id=1"));
            e->receiveContractor(contractor(app, Romashka));
            e->chkBudget->setChecked(true);
            e->cbStatus->setEditText("01 юридическое лицо");
            e->txtKbk->setText("18201061201010000510");
            for (QLineEdit* b :
                 {e->txtOktmo, e->txtPeriod, e->txtDocNumber, e->txtDocDate, e->txtUin})
                b->setText("0");
            e->cbBasis->setEditText("0");
        } else {
            QVERIFY(pressButton(e, "cmbSingleTax"));
            // Inside this block "control" is the widget that was found, and it hides the helper
            // template of the same name. The helper can be used again below, once the block has
            // ended.
            QWidget* control = e->findChild<QWidget*>(box);
            QVERIFY(control);
            // The boxes in the data are either editable combo boxes or line edits, and the
            // static_cast relies on that. A row for another kind of widget needs a branch of its
            // own.
            if (auto* combo = qobject_cast<QComboBox*>(control))
                combo->setEditText(value);
            else
                static_cast<QLineEdit*>(control)->setText(value);
        }
        control<QLineEdit>(e, "txt(3)")->setText("100");
        clickOk(e);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, VerificationTitle);
        QVERIFY2(app.dialogs.asked[0].text.contains(message),
                 qPrintable(app.dialogs.asked[0].text));
        // A wrong field gets the cursor itself. For the KPP the focus goes to the payee's button
        // instead, since the remedy is another payee or a corrected record.
        QCOMPARE(QApplication::focusWidget()->objectName(), box.isEmpty() ? "cmbReceive" : box);
        QCOMPARE(paymentCount(app), 0);
        QVERIFY(shown(e));
    }

    // A database another program holds locked is reported as busy on "Ok"; the typing stays
    // and the same "Ok" saves once the lock is gone.
    void busyDatabaseOnSave() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "100");
        {
            // The lock lasts as long as this block: it is released when the object is destroyed at
            // the closing brace. "Ok" must be pressed inside the block, and the checks that read
            // the database stand after it so that they do not meet the lock themselves.
            HeldLock lock(app.location, app.databasePath());
            QVERIFY(lock.held());
            clickOk(e);
        }
        QCOMPARE(app.dialogs.titles(), QStringList{"Ошибка"});
        QCOMPARE(app.dialogs.texts(),
                 QStringList{"База данных занята другой программой. Повторите попытку позже."});
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "100,00");
        QCOMPARE(paymentCount(app), 0);
        clickOk(e);
        // Still the one message from the first attempt, so the second "Ok" saved without a word.
        // Nothing was typed again in between, which shows that the failed attempt left the editor
        // complete.
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(paymentCount(app), 1);
    }

    // Field 24 as printed, the purpose with the sentence printing appends, holds 210 characters:
    // the counter shows that total, and "Ok" refuses one more.
    void purposeLimit() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "1200");
        e->cbAuto->setCurrentText("Сумму платежа и НДС");
        const QString sentence = "Сумма 1" + nb + "200=, в т.ч. НДС(20%) 200=.";
        // 26 is the length of "Введите назначение платежа", the text a new window starts with, and
        // 1 is the line break that joins the sentence to it. The sentence has 35 characters, so
        // the counter begins at 62.
        QCOMPARE(e->lblPurposeCount->text(),
                 QString("Символов: %1 из 210").arg(26 + 1 + sentence.size()));
        // The counter is red past the limit only, and then stays red until the text is
        // within it again.
        const QColor red(255, 0, 0);
        // A function and not a stored value, since the palette of the label changes during the
        // test and has to be read afresh at each check.
        const auto counterColour = [e] {
            return e->lblPurposeCount->palette().color(QPalette::WindowText);
        };
        QVERIFY(counterColour() != red);

        // Built backwards from the limit: 210 less the joining break, the 35 characters of the
        // sentence and the 4 of "\nбвг" leaves 170 letters. The text is then 174 long, and 174 + 1
        // + 35 = 210. A line break counts as one character here, and the extra "д" makes 211.
        const QString text = QString(210 - 1 - sentence.size() - 4, u'а') + "\nбвг";
        control<QPlainTextEdit>(e, "txt(7)")->setPlainText(text + "д");
        QCOMPARE(e->lblPurposeCount->text(), QString("Символов: 211 из 210"));
        QCOMPARE(counterColour(), red);
        clickOk(e);
        QCOMPARE(app.dialogs.texts(),
                 QStringList{"Назначение платежа не должно превышать 210 символов"});
        QCOMPARE(app.dialogs.titles(), QStringList{VerificationTitle});
        QCOMPARE(QApplication::focusWidget()->objectName(), "txt(7)");
        QCOMPARE(paymentCount(app), 0);
        // Pressing "Ok" and being refused must not reset the colour, since the text is still too
        // long.
        QCOMPARE(counterColour(), red);

        // Without the sentence the same text is well within the limit; with it, exactly 210.
        e->cbAuto->setCurrentText("Не изменять текст");
        // The "д" is still there, so the text is 175 characters long. With no sentence to append,
        // the joining break is not counted either.
        QCOMPARE(e->lblPurposeCount->text(), QString("Символов: %1 из 210").arg(text.size() + 1));
        QCOMPARE(counterColour(), e->palette().color(QPalette::WindowText));
        e->cbAuto->setCurrentText("Сумму платежа и НДС");
        // Switching the sentence back on with the "д" still in place brings the total to 211
        // again. Only this shorter text brings it to 210, so the colour has to change back once
        // more, this time because of the text and not because of the choice.
        control<QPlainTextEdit>(e, "txt(7)")->setPlainText(text);
        QCOMPARE(e->lblPurposeCount->text(), QString("Символов: 210 из 210"));
        QVERIFY(counterColour() != red);
        // The refusal from above is still recorded and would make the check for an empty list
        // fail.
        app.dialogs.asked.clear();
        clickOk(e);
        QVERIFY2(app.dialogs.asked.isEmpty(), qPrintable(app.dialogs.texts().join('|')));
        QCOMPARE(paymentCount(app), 1);
    }

    // Amounts a single-precision number would not keep are stored and shown to the kopeck.
    void exactAmount_data() {
        // A single-precision number keeps about seven digits: near 1234567.89 its steps are 0.125,
        // so it would hold 1234567.875 and lose a kopeck's accuracy. The second amount has
        // thirteen digits and is typed with a full stop, which the box turns into a comma.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 234 567,89")
            << "1234567,89" << qint64(123456789) << "1" + nb + "234" + nb + "567,89";
        QTest::newRow("98 765 432 109,87") << "98765432109.87" << qint64(9876543210987)
                                           << "98" + nb + "765" + nb + "432" + nb + "109,87";
    }
    void exactAmount() {
        QFETCH(QString, typed);
        QFETCH(qint64, kopecks);
        QFETCH(QString, shown);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), typed);
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), shown);
        // Both amounts come to exactly half a kopeck of VAT, 123456789 * 20 / 120 = 20576131.5 for
        // the first. The expected value is therefore taken from PaymentPreview, so the editor, the
        // database and the preview have to agree on the rounding.
        const Money vat = PaymentPreview::includedVat(Money::fromKopecks(kopecks), 20);
        QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), vat.toScreen());
        clickOk(e);
        const qint64 id = lastPaymentId(app);
        QCOMPARE(Money::fromReal(payment(app, id).value("sum").toDouble()).kopecks(), kopecks);
        QCOMPARE(Money::fromReal(payment(app, id).value("nds_sum").toDouble()), vat);

        // Shown again the same in the journal and in the edit window.
        frmPayment* j = journal(app);
        QVERIFY(j);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 1);
        QCOMPARE(control<ListView>(j, "lvTable")->text(0, 2), shown);
        // The edit window reads the order from the database, so this is the full round: typed,
        // stored, listed and read back, with nothing lost on the way.
        clickButton(control<Toolbar>(j, "tb"), 7);
        auto* edit = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(edit);
        QCOMPARE(control<QLineEdit>(edit, "txt(3)")->text(), shown);
        QCOMPARE(control<QLineEdit>(edit, "txt(5)")->text(), vat.toScreen());
    }

    // An order that cannot be read past another program's lock is reported and no edit window
    // is left open to save empty fields over it.
    void lockedOrderIsNotOfferedForEditing() {
        TestApp app;
        fill(app);
        start(app);
        const qint64 id = addPayment(app, 7, QDate(2026, 5, 14), 150.0);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 1);
        control<ListView>(j, "lvTable")->selectRow(0);
        // The record is read before the lock is taken, as the test's own reading might not get
        // through while it is held.
        const QSqlRecord before = payment(app, id);
        {
            HeldLock other(app.location, app.databasePath());
            QVERIFY(other.held());
            clickButton(control<Toolbar>(j, "tb"), 7);
            QVERIFY(!app.windows.find("frmEditPayment"));
            QVERIFY(!app.dialogs.texts().isEmpty());
            // How many messages appear is left open, but each of them has to be the one about the
            // busy database. A different text would mean that the failed reading was taken for
            // something else, such as an order that does not exist.
            for (const QString& text : app.dialogs.texts())
                QCOMPARE(text, Database::BusyText);
        }
        QVERIFY(shown(j));
        // Whole records are compared, so a change in any column would be noticed, not just one in
        // the amount or the purpose.
        QCOMPARE(payment(app, id), before);
    }

    // Enter moves through the fields in the window's order; in the purpose text it goes to
    // "Ok" without breaking the line.
    void enterWalk() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        // The payee gives the account box something to hold, and it is also needed for the save at
        // the end of the walk.
        e->receiveContractor(contractor(app, Romashka));
        // Pairs of a starting control and the one Enter has to lead to. Each pair sets its own
        // start, so the list need not be one unbroken chain: after the payer's button it goes on
        // at the account box.
        const QList<QPair<QWidget*, QWidget*>> steps = {
            {control<QLineEdit>(e, "txt(0)"), e->dtp},
            {e->dtp, control<QPushButton>(e, "cmbMyAccount")},
            {control<QComboBox>(e, "cbAccount"), control<QLineEdit>(e, "txt(3)")},
            {control<QLineEdit>(e, "txt(3)"), control<QLineEdit>(e, "txt(4)")},
            {control<QLineEdit>(e, "txt(4)"), control<QLineEdit>(e, "txt(5)")},
            {control<QLineEdit>(e, "txt(5)"), e->cbAspect},
            {e->cbAspect, control<QLineEdit>(e, "txt(6)")},
            {control<QLineEdit>(e, "txt(6)"), e->cbAuto},
            {e->cbAuto, control<QPlainTextEdit>(e, "txt(7)")},
            {control<QPlainTextEdit>(e, "txt(7)"), control<QPushButton>(e, "cmbOk")}};
        for (const auto& [from, to] : steps) {
            from->setFocus();
            QApplication::processEvents();
            // The key goes to the widget that really has the focus, which need not be the one
            // setFocus was called on, since a control may pass its focus on to another. A null
            // here means that the window has lost the focus altogether.
            QWidget* target = QApplication::focusWidget();
            QVERIFY2(target, qPrintable(from->objectName()));
            QTest::keyClick(target, Qt::Key_Return);
            QApplication::processEvents();
            QVERIFY2(
                QApplication::focusWidget() == to,
                qPrintable(from->objectName() + " -> " +
                           (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString("nothing"))));
        }
        // The purpose still reads as it did at the start. An Enter that moved on but also reached
        // the text would have replaced the selected words or added a line.
        QCOMPARE(control<QPlainTextEdit>(e, "txt(7)")->toPlainText(), "Введите назначение платежа");
        // The keypad's Enter moves on the same way, also out of the purpose text.
        for (QWidget* from : {static_cast<QWidget*>(control<QLineEdit>(e, "txt(4)")),
                              static_cast<QWidget*>(control<QPlainTextEdit>(e, "txt(7)"))}) {
            from->setFocus();
            // Qt reports the keypad's key as Key_Enter and the main one as Key_Return. Code that
            // handles only one of them passes the walk above and fails here.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            QApplication::processEvents();
            QVERIFY(QApplication::focusWidget() != from);
        }
        // The loop ends with the purpose box, so the focus is now on "Ok", and the Enter that
        // follows is pressed there.
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(e, "cmbOk"));
        QCOMPARE(control<QPlainTextEdit>(e, "txt(7)")->toPlainText(), "Введите назначение платежа");
        // Enter on "Ok" saves.
        QTest::keyClick(control<QPushButton>(e, "cmbOk"), Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(paymentCount(app), 1);
    }

    // The date is one Tab stop, as every other box: Tab and Shift+Tab leave it at once,
    // whichever of its day, month and year holds the cursor.
    void dateIsOneTabStop() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        // Sends Tab to the widget that has the focus and returns the one that has it afterwards,
        // so each call continues from where the last one ended. With ShiftModifier it goes
        // backwards.
        const auto press = [](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            QApplication::processEvents();
            return QApplication::focusWidget();
        };
        control<QLineEdit>(e, "txt(0)")->setFocus();
        // Two steps forward and two back over the same three controls. If Tab stopped at the day,
        // the month and the year in turn, the second step would still end in the date and not on
        // the payer's button.
        QCOMPARE(press(), e->dtp);
        QCOMPARE(press(), control<QPushButton>(e, "cmbMyAccount"));
        QCOMPARE(press(Qt::ShiftModifier), e->dtp);
        QCOMPARE(press(Qt::ShiftModifier), control<QLineEdit>(e, "txt(0)"));
        // From the month too.
        e->dtp->setFocus();
        // The cursor is put into the middle part, which has a neighbour on both sides. Tab must
        // leave the date from there as well and not go on to the year.
        e->dtp->setCurrentSection(QDateTimeEdit::MonthSection);
        QCOMPARE(press(), control<QPushButton>(e, "cmbMyAccount"));
    }

    // A box gaining the focus selects its whole text.
    void focusSelectsText() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "1200");
        control<QLineEdit>(e, "txt(3)")->setFocus();
        // The selection may be made only after the focus event has been handled, so it is waited
        // for. Both sides are read from the box, which by now shows the formatted amount.
        QTRY_COMPARE(control<QLineEdit>(e, "txt(3)")->selectedText(),
                     control<QLineEdit>(e, "txt(3)")->text());
    }

    // "Закрыть" leaves without saving or asking; Esc asks about the typed amount, and "Нет"
    // leaves without saving.
    // Another user saves or marks the order this edit window shows: "Ok" is refused with the
    // message, the window stays open with everything typed, and the order keeps the other
    // user's change (and its mark).
    void orderChangedByAnotherUser_data() {
        QTest::addColumn<bool>("marked");
        QTest::newRow("saved by another user") << false;
        QTest::newRow("marked by another user") << true;
    }
    void orderChangedByAnotherUser() {
        QFETCH(bool, marked);
        TestApp app;
        fill(app);
        start(app);
        const qint64 id = addPayment(app, 7, QDate(2026, 5, 14), 150.0);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QVERIFY(control<ListView>(j, "lvTable")->selectRow(0));
        clickButton(control<Toolbar>(j, "tb"), 7);
        auto* edit = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(shown(edit));
        // The amount and the purpose are changed in the open window before the other user writes,
        // so both sides have something to lose.
        typeAndEnter(control<QLineEdit>(edit, "txt(3)"), "300");
        control<QPlainTextEdit>(edit, "txt(7)")->setPlainText("Набрано первым");

        // A second connection to the same database acts as the other user. It writes after the
        // edit window has read the order, so the window is left with a row version that is no
        // longer current.
        Database other;
        QVERIFY(other.open(app.location, app.folder()));
        if (marked) {
            QVERIFY(OrderRecords::markDeleted(other, id));
        } else {
            // The other user reads the order and saves it with the version just read, so this save
            // goes through. Only the purpose is changed, which makes it easy to see below whose
            // version was kept.
            PaymentOrder order = *PaymentRecords::read(other, id).value();
            order.commenting = "Сохранено вторым";
            QVERIFY(PaymentRecords::update(other, id, order, order.rowVersion));
        }
        app.dialogs.asked.clear();
        clickOk(edit);
        QCOMPARE(app.dialogs.titles(), QStringList{"Ошибка"});
        QCOMPARE(app.dialogs.texts(),
                 QStringList{"Запись изменена другим пользователем. Обновите и повторите."});
        QVERIFY(shown(edit));
        QCOMPARE(control<QLineEdit>(edit, "txt(3)")->text(), "300,00");
        QCOMPARE(control<QPlainTextEdit>(edit, "txt(7)")->toPlainText(), "Набрано первым");
        const QSqlRecord row = payment(app, id);
        QCOMPARE(row.value("sum").toDouble(), 150.0);
        QCOMPARE(row.value("commenting").toString(), marked ? "Оплата" : "Сохранено вторым");
        QCOMPARE(row.value("isdelete").toInt(), marked ? 1 : 0);
        // One accepted write, one step of the version, for saving and for marking alike. A refused
        // "Ok" must not raise it, or the next user to save would be turned away for a change that
        // never took place.
        QCOMPARE(row.value("row_version").toInt(), 1);
    }

    // The number a new order's window proposes is held while it is open: another user is
    // proposed the next one. Closed without saving, the window gives it back and proposes it
    // again; a number typed by hand may repeat another order's.
    void proposedNumberHeldWhileOpen() {
        TestApp app;
        fill(app);
        addPayment(app, 7, QDate(2026, 5, 14));
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "8");
        Database other;
        QVERIFY(other.open(app.location, app.folder()));
        // A reservation lasts as long as its object, so this one holds 9 until the end of the
        // test. Number 8 is held by the open window, which is why the other user is not offered
        // it.
        NumberReservation otherEditor(other);
        QCOMPARE(otherEditor.propose().value().number, 9);

        QVERIFY(pressButton(e, "cmbCalcel"));
        QVERIFY(!app.windows.find("frmAddPayment"));
        // The closed window gave 8 back, so it is free again, and the last stored order is still
        // 7. The 9 held by the other user does not push the proposal further up.
        e = newPayment(app);
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "8");

        // The order made by the fixture already has the number 7. A typed number is taken as it
        // is, repeated or not; only the proposals keep clear of each other.
        typeAndEnter(control<QLineEdit>(e, "txt(0)"), "7");
        e->receiveContractor(contractor(app, Romashka));
        clickOk(e);
        QVERIFY(!app.windows.find("frmAddPayment"));
        QCOMPARE(payment(app, lastPaymentId(app)).value("number").toInt(), 7);
        QCOMPARE(paymentCount(app), 2);
        // The window gave 8 back; 9 is still held.
        NumberReservation third(other);
        // The last added order now has the number 7 once more, so the search starts at 8, which
        // nobody holds since the window saved under another number. The next window finds 8 and 9
        // both held and proposes 10.
        QCOMPARE(third.propose().value().number, 8);
        e = newPayment(app);
        QVERIFY(e);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "10");
    }

    void closeWithoutSaving_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Закрыть") << false;
        QTest::newRow("Esc") << true;
    }
    void closeWithoutSaving() {
        QFETCH(bool, escape);
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        e->receiveContractor(contractor(app, Romashka));
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "1200");
        // Esc goes through the question about unsaved changes, the button does not. No reply is
        // put into app.dialogs.answers here, and the count of 0 below shows that the question
        // ended without a save.
        if (escape)
            QTest::keyClick(control<QLineEdit>(e, "txt(3)"), Qt::Key_Escape);
        else
            QVERIFY(pressButton(e, "cmbCalcel"));
        QApplication::processEvents();
        QVERIFY(!app.windows.find("frmAddPayment"));
        QCOMPARE(paymentCount(app), 0);
        if (escape)
            QCOMPARE(app.dialogs.texts(), QStringList{"Сохранить изменения?"});
        else
            QVERIFY(app.dialogs.asked.isEmpty());
        // Opened again, it starts afresh.
        e = newPayment(app);
        QVERIFY(e);
        // The closed window must not hand its typing on: the amount is back at "0", the payee is
        // empty, and so a new order cannot start with remains of a discarded one.
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "0");
        QCOMPARE(e->payeeKey(), "");
    }

    // The menu command brings an open new-payment window forward instead of a second one.
    void menuOpensOnce() {
        TestApp app;
        fill(app);
        start(app);
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "77");
        // The same pointer comes back, so the command found the open window. The amount shows that
        // it was not reset either, and the count of subwindows that no second one was created
        // beside it.
        QCOMPARE(newPayment(app), e);
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "77,00");
        QCOMPARE(app.main->workspace()->subWindowList().size(), 1);
    }
};

// Supplies main() with a QApplication, which these tests need for their widgets. The class with
// Q_OBJECT is defined in this source file and not in a header, so the generated moc code has to be
// included after it.
QTEST_MAIN(tst_paymenteditor)
#include "tst_paymenteditor.moc"
