// A user's first day with the program, from an empty database to a printed payment order:
// own details, a bank, an own account made the main one, a contractor with its account, the
// order itself, the journal, the preview and a PDF file printed through the built-in PDF
// printer of the real printer system. Every step goes through the menus, toolbars, buttons and
// keys of the real main window, and the rows it stores are checked as it goes.
#include "PdfCheck.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "app/ChildWindow.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "data/Money.h"
#include "payments/PaymentEditor.h"
#include "payments/frmPayment.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/PreviewSheet.h"
#include "printing/QtPrinterSystem.h"
#include "printing/RecordingSurface.h"
#include "printing/frmPreview.h"
#include "printing/mOutput.h"
#include "reference/AccountEditor.h"
#include "reference/BankEditor.h"
#include "reference/ContractorEditor.h"
#include "reference/frmAccount.h"
#include "reference/frmBank.h"
#include "reference/frmContractor.h"
#include "reference/frmMeInfo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The no-break space that stands between thousands in the amounts the program shows. An ordinary
// space in the expected texts would look the same in a failure message and still not match.
const QString nb = QString(QChar(0x00A0));

// What the user types along the way.
const QString OwnName = "Зельвано";
// The quotation marks are part of the name, so storing and reading it back also shows that quotes
// pass through the database unchanged.
const QString OwnFullName = "ООО \"Зельвано\"";
const QString OwnInn = "7701234560";
const QString OwnKpp = "770101001";
const QString BankName = "АКБ Северный";
const QString BankCity = "г. Москва";
const QString BankBik = "044525001";
const QString BankCorr = "30101810200000000001";
const QString OwnAccountName = "Основной счет";
const QString OwnNumber = "40702810000000000001";
const QString PayeeName = "Вектор";
const QString PayeeFullName = "ООО \"Вектор\"";
const QString PayeeInn = "7702345672";
const QString PayeeAccountName = "Расчетный";
const QString PayeeNumber = "40702810600000000003";
const QString Purpose = "Оплата по договору № 7";
// 1 234,56 as typed, shown, stored and written out in words on the form.
const QString TypedAmount = "1234,56";
// The same amount in whole kopecks, 1234 * 100 + 56 = 123456, so that the stored sum can be
// compared as an integer and not as a floating-point number.
const qint64 AmountKopecks = 123456;
const QString AmountInWords = "Одна тысяча двести тридцать четыре рубля 56 копеек";

// Builds the text key by which lists and editors refer to a database row, so id 3 becomes "id3".
// The steps compare it with payerKey, payeeKey, rowKey and selectedKey.
QString key(qint64 id) {
    return "id" + QString::number(id);
}

// Accepts null, so the result of a window search can be passed straight in. A window that exists
// but is hidden counts as not shown, which is how the steps tell a book waiting behind its editor
// from one that has closed.
bool shown(ChildWindow* w) {
    return w && w->subWindow() && w->subWindow()->isVisible();
}

// The values of the first row a query gives, in column order.
QVariantList row(Database& db, const QString& sql, const QVariantList& params = {}) {
    // Stays empty when the query finds no row, so a comparison with the expected values fails on
    // the list size.
    QVariantList values;
    QSqlQuery q = db.query(sql, params).value();
    // Reads one row and ignores the others, so the steps that must rule out a second row count the
    // rows separately.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            // A server's date column gives a date, the file its ISO text.
            values << (q.value(i).typeId() == QMetaType::QDate
                           ? QVariant(q.value(i).toDate().toString(Qt::ISODate))
                           : q.value(i));
    return values;
}

// Empties the field before typing, for editors whose fields may already hold a proposed value;
// without that the old text could mix with the new.
void retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->clear();
    type(box, text);
}

// Clicks the middle of the tab with this caption and checks that the bar really turned to it. As
// in the other helpers here, a failed check leaves only the helper and not the step that called
// it; the loop over the steps is what ends the test.
void clickTab(QTabBar* bar, const QString& text) {
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == text) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCOMPARE(bar->currentIndex(), i);
            return;
        }
    QFAIL(qPrintable("no tab " + text));
}

// A main-menu command found by the captions the user reads: the menu, then its item.
void menu(MainWindow* main, const QString& title, const QString& item) {
    // The letter mark is removed from a copy of the menu's caption, so "&Файл" matches "Файл" and
    // the real caption stays as it is. Item captions are compared unchanged and must match in
    // full.
    for (QAction* top : main->menuBar()->actions()) {
        // The menus of the bar underline their letter ("&Файл").
        if (QString(top->text()).remove(u'&') != title || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item) {
                // A hidden or greyed command fails here under its own caption, not later as a
                // window that did not open.
                QVERIFY2(action->isVisible() && action->isEnabled(), qPrintable(item));
                action->trigger();
                // Lets events still waiting, such as those of a newly opened window, be handled
                // before the step looks at the result.
                QApplication::processEvents();
                return;
            }
    }
    QFAIL(qPrintable("no menu item " + title + " / " + item));
}

// A toolbar button found by its tool tip, clicked as the user clicks it.
void press(Toolbar* tb, const QString& toolTip) {
    // Positions count from 1 up to and including PositionCount. The tool tip gives the position,
    // and the position gives the button on this particular toolbar.
    for (int p = 1; p <= Toolbar::PositionCount; ++p)
        if (Toolbar::toolTipOf(p) == toolTip) {
            QToolButton* button = tb->toolButton(p);
            QVERIFY(button);
            // A click on a disabled button does nothing, so without this check the failure would
            // show up only later and without the button's name.
            QVERIFY2(button->isEnabled(), qPrintable(toolTip + " is disabled"));
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return;
        }
    QFAIL(qPrintable("no toolbar button " + toolTip));
}

// Picks the row showing `text` in a choosing list and chooses it with "Выбрать".
void choose(ListWindow* chooser, const QString& text) {
    // The window must exist, be visible and be in choosing mode, because the same list classes
    // also serve as ordinary books, where a row is not picked for another window. After the choice
    // the list may have closed, so callers should search for it again and not use this pointer.
    QVERIFY(chooser);
    QVERIFY(shown(chooser));
    QVERIFY(chooser->isChoosing());
    // Compares the first column only and runs through every row, so of several rows with equal
    // text the last one is taken; -1 means that none matched.
    int found = -1;
    for (int r = 0; r < control<ListView>(chooser, "lvTable")->rowCount(); ++r)
        if (control<ListView>(chooser, "lvTable")->text(r, 0) == text)
            found = r;
    QVERIFY2(found >= 0, qPrintable("no row " + text));
    // visualRect gives the cell in coordinates of the viewport, which is why the click below goes
    // to the viewport and not to the list itself.
    const QRect cell =
        control<ListView>(chooser, "lvTable")
            ->visualRect(control<ListView>(chooser, "lvTable")->listModel()->index(found, 0));
    QTest::mouseClick(control<ListView>(chooser, "lvTable")->viewport(), Qt::LeftButton, {},
                      cell.center());
    // Confirms that the click selected the intended row before the toolbar button is pressed.
    QCOMPARE(control<ListView>(chooser, "lvTable")->selectedRow(), found);
    press(control<Toolbar>(chooser, "tb"), "Выбрать");
}

// Dark pixels of an image within a rectangle given in millimetres of the sheet; the image
// starts inside the surface's border, which lies on the sheet's edge.
int darkPixels(const QImage& image, int border, const QRectF& mm) {
    // Pixels per millimetre, an inch being 25.4 mm. If Dpi were 254, this would be 10, and with a
    // border of 2 pixels a top edge at 30 mm would fall on image row 10 * 30 - 2 = 298.
    const double px = PreviewSheet::Dpi / 25.4;
    // Points outside the image are skipped. A pixel counts as dark when its grey value is in the
    // lower half of 0 to 255, so pale smoothed edges of letters are left out.
    int dark = 0;
    for (int y = qRound(mm.top() * px) - border; y <= qRound(mm.bottom() * px) - border; ++y)
        for (int x = qRound(mm.left() * px) - border; x <= qRound(mm.right() * px) - border; ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

} // namespace

// Runs the whole day as one test. The steps are private methods and not slots, so Qt Test does not
// start them by themselves; each relies on the windows, rows and ids that the steps before it left
// behind, and none can run alone or change places freely.
class tst_e2e : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the test function. The default locale applies to QLocale objects
    // made afterwards, so it has to be set before the application is built.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void firstOrderFromAnEmptyDatabase() {
        // The last step reads the printed file with these tools, so the test is skipped at once,
        // before any database or window is made.
        if (!PdfCheck::toolsAvailable())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are not installed");
        app = std::make_unique<TestApp>(TestApp::EmptyDatabase);
        chooser = std::make_unique<ScriptedFileChooser>();
        // The printer system is given the chooser by reference, so the chooser is made first and
        // must outlive it.
        printers = std::make_unique<QtPrinterSystem>(*chooser);
        // The context gets a plain pointer and this test keeps ownership. It is set before
        // start(), so the program comes up with the real printer system and the scripted file
        // chooser.
        app->ctx.printers = printers.get();
        app->start();
        QVERIFY(app->main);
        app->main->resize(1200, 900);
        app->main->activateWindow();
        // The window system activates windows in its own time, and keyboard focus works only in an
        // active window, so the typing must not begin before this.
        QVERIFY(QTest::qWaitForWindowActive(app->main));

        using Step = void (tst_e2e::*)();
        // The order matters: the account needs the bank, the main account needs the account, the
        // order needs both sides, and the journal, the preview and the printing need the order.
        // Several steps also use a window that an earlier one left open.
        const Step steps[] = {
            &tst_e2e::ownDetails,   &tst_e2e::bank,    &tst_e2e::ownAccount,
            &tst_e2e::mainAccount,  &tst_e2e::payee,   &tst_e2e::paymentOrder,
            &tst_e2e::journalLists, &tst_e2e::preview, &tst_e2e::printToPdf,
        };
        for (const Step step : steps) {
            (this->*step)();
            // A failed check returns only from the step it stands in, so the loop has to ask.
            // Going on would run the next steps on missing rows and null windows.
            if (QTest::currentTestFailed())
                return;
        }
        // Nothing along the way asked the user anything but the one question of the payee.
        QCOMPARE(app->dialogs.texts(),
                 QStringList{"Перед добавлением счета нужно записать организацию в базу данных! "
                             "Записать?"});
    }

    // Runs after a failed or skipped test too. The application goes first because its context
    // points to the printer system, which in turn uses the chooser.
    void cleanup() {
        app.reset();
        printers.reset();
        chooser.reset();
    }

private:
    // "Сервис" / "Сведения об организации" on an empty database: names and codes, "Ok".
    void ownDetails() {
        menu(app->main, "Сервис", "Сведения об организации");
        auto* me = app->windows.find<frmMeInfo>("frmMeInfo");
        QVERIFY(shown(me));
        QCOMPARE(me->windowTitle(), QString("Сведения об организации"));
        // With no account chosen yet the id is 0; mainAccount later expects the real id in the
        // same place.
        QCOMPARE(me->myAccountId(), 0);
        type(control<QLineEdit>(me, "txt(0)"), OwnName);
        type(control<QLineEdit>(me, "txt(1)"), OwnFullName);
        type(control<QLineEdit>(me, "txt(2)"), "Москва, ул. Ленина, 1");
        // The two codes are on another page of the form, so the tab is turned before they are
        // typed, as the user would have to do.
        clickTab(control<QTabBar>(me, "tab"), "Коды");
        type(control<QLineEdit>(me, "txt(5)"), OwnInn);
        type(control<QLineEdit>(me, "txt(6)"), OwnKpp);
        QVERIFY(pressButton(me, "cmbOk"));
        QVERIFY(!app->windows.find("frmMeInfo"));
        QCOMPARE(row(app->db, "SELECT name, full_title, inn, kpp FROM org_info"),
                 (QVariantList{OwnName, OwnFullName, OwnInn, OwnKpp}));
        // The check above reads only the first row; this one shows that "Ok" left a single row of
        // own details.
        QCOMPARE(app->db.scalar("SELECT COUNT(*) FROM org_info").value().toInt(), 1);
    }

    // "Справочники" / "Банки", "Новый элемент", the six fields typed, "Да".
    void bank() {
        menu(app->main, "Справочники", "Банки");
        auto* book = app->windows.find<frmBank>("frmBank");
        QVERIFY(shown(book));
        QCOMPARE(control<ListView>(book, "lvTable")->rowCount(), 0);
        press(control<Toolbar>(book, "tb"), "Новый элемент");
        auto* e = app->windows.find<BankEditor>("frmAddBank");
        QVERIFY(shown(e));
        // The book hides while its editor is open and comes back once the editor has closed, which
        // is checked after "Да".
        QVERIFY(!shown(book));
        QCOMPARE(e->windowTitle(), QString("Добавление нового элемента"));
        // The values follow the order of the editor's txt fields. The last two are typed as well,
        // but the row check below does not read them back.
        const QStringList fields{BankName, BankCity, BankBik, BankCorr, "ул. Тверская, 5", "900"};
        for (int i = 0; i < 6; ++i)
            retype(e->txt[i], fields[i]);
        QCOMPARE(control<QPushButton>(e, "cmbOk")->text(), QString("Да"));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(!app->windows.find("frmAddBank"));
        QVERIFY(shown(book));
        bankId =
            app->db.scalar("SELECT id FROM bank WHERE name=?", {BankName}).value().toLongLong();
        // A missing value converts to 0, so a positive id proves that the row was written. Later
        // steps compare it with the bank of both accounts.
        QVERIFY(bankId > 0);
        // The zeros in id_field and isdelete were not typed; they are what the editor stores for a
        // new element.
        QCOMPARE(row(app->db,
                     "SELECT id_field, name, sity, bik, k_account, isdelete FROM bank WHERE id=?",
                     {bankId}),
                 (QVariantList{0, BankName, BankCity, BankBik, BankCorr, 0}));
        QCOMPARE(control<ListView>(book, "lvTable")->rowCount(), 1);
        QCOMPARE(control<ListView>(book, "lvTable")->text(0, 0), BankName);
    }

    // "Справочники" / "Банковские счета", "Новый элемент", the bank chosen in the bank book
    // (still open from the step before), "Да".
    void ownAccount() {
        menu(app->main, "Справочники", "Банковские счета");
        auto* list = app->windows.find<frmAccount>("frmAccount");
        QVERIFY(shown(list));
        QCOMPARE(control<ListView>(list, "lvTable")->rowCount(), 0);
        press(control<Toolbar>(list, "tb"), "Новый элемент");
        auto* e = app->windows.find<AccountEditor>("frmAddAccount");
        QVERIFY(shown(e));
        QCOMPARE(e->windowTitle(), QString("Добавление нового счета"));
        retype(control<QLineEdit>(e, "txt(0)"), OwnAccountName);
        retype(control<QLineEdit>(e, "txt(1)"), OwnNumber);
        QVERIFY(pressButton(e, "cmbBank"));
        // This is the book that the bank step left open, now switched to choosing for the account
        // editor. The editor itself is hidden until a bank has been picked.
        auto* book = app->windows.find<frmBank>("frmBank");
        QVERIFY(book);
        QCOMPARE(book->choosingFor(), e);
        QVERIFY(!shown(e));
        choose(book, BankName);
        QApplication::processEvents();
        // The choice closes the book even though it was open beforehand as an ordinary one, so the
        // payee step gets a newly opened book.
        QVERIFY(!app->windows.find("frmBank"));
        QVERIFY(shown(e));
        QCOMPARE(control<QLineEdit>(e, "txt(2)")->text(), BankName);
        QCOMPARE(e->bankId(), bankId);
        QVERIFY(pressButton(e, "cmbOk"));
        QVERIFY(!app->windows.find("frmAddAccount"));
        QVERIFY(shown(list));
        ownAccountId = app->db.scalar("SELECT id FROM account WHERE r_account=?", {OwnNumber})
                           .value()
                           .toLongLong();
        QVERIFY(ownAccountId > 0);
        // An id_org of 0 marks an account of the user's own, while the payee's account carries the
        // contractor's id. The isdefault of 0 shows that even the first account does not become
        // the main one by itself; the next step does that.
        QCOMPARE(row(app->db,
                     "SELECT name, r_account, id_bank, id_org, isdefault, isdelete FROM account "
                     "WHERE id=?",
                     {ownAccountId}),
                 (QVariantList{OwnAccountName, OwnNumber, bankId, 0, 0, 0}));
        QCOMPARE(control<ListView>(list, "lvTable")->rowCount(), 1);
        // The account row stores only the bank's id, and the list shows the name that belongs to
        // it.
        QCOMPARE(control<ListView>(list, "lvTable")->text(0, 2), BankName);
    }

    // Back in the own details: the account chosen as the main one through "..." on the
    // "Банк" page (the accounts list is still open from the step before), "Ok".
    void mainAccount() {
        menu(app->main, "Сервис", "Сведения об организации");
        auto* me = app->windows.find<frmMeInfo>("frmMeInfo");
        QVERIFY(shown(me));
        // The form was closed in the first step, so the name shown now has come back from the
        // database.
        QCOMPARE(control<QLineEdit>(me, "txt(0)")->text(), OwnName);
        clickTab(control<QTabBar>(me, "tab"), "Банк");
        QVERIFY(pressButton(me, "cmbMyAccount"));
        auto* list = app->windows.find<frmAccount>("frmAccount");
        QVERIFY(list);
        QCOMPARE(list->choosingFor(), me);
        // Unlike the account editor, which hides while a bank is picked, this form stays visible
        // beside the list.
        QVERIFY(shown(me));
        choose(list, OwnAccountName);
        QApplication::processEvents();
        QVERIFY(!app->windows.find("frmAccount"));
        QCOMPARE(me->myAccountId(), ownAccountId);
        // The label joins the account's name and its bank, here "Основной счет в АКБ Северный".
        QCOMPARE(me->lblInfo[0]->text(), OwnAccountName + " в " + BankName);
        QCOMPARE(me->lblInfo[3]->text(), OwnNumber);
        QCOMPARE(me->lblInfo[5]->text(), BankBik);
        QVERIFY(pressButton(me, "cmbOk"));
        QVERIFY(!app->windows.find("frmMeInfo"));
        // The mark reaches the database with "Ok"; the new main account is what the payment editor
        // later proposes as payer.
        QCOMPARE(row(app->db, "SELECT id FROM account WHERE isdefault=1"),
                 QVariantList{ownAccountId});
        // Saving the form a second time must keep the details typed in the first step.
        QCOMPARE(row(app->db, "SELECT name, inn FROM org_info"), (QVariantList{OwnName, OwnInn}));
    }

    // "Справочники" / "Контрагенты", "Новый элемент", the general page, then "Добавить" on
    // the accounts page (agreeing to write the contractor first), the account's bank chosen in
    // the bank book, "Да", and "Ok".
    void payee() {
        menu(app->main, "Справочники", "Контрагенты");
        auto* book = app->windows.find<frmContractor>("frmContractor");
        QVERIFY(shown(book));
        press(control<Toolbar>(book, "tb"), "Новый элемент");
        auto* e = app->windows.find<ContractorEditor>("frmAddContractor");
        QVERIFY(shown(e));
        QCOMPARE(e->windowTitle(), QString("Добавление нового контрагента"));
        retype(control<QLineEdit>(e, "txt(0)"), PayeeName);
        retype(control<QLineEdit>(e, "txt(1)"), PayeeFullName);
        retype(control<QLineEdit>(e, "txt(4)"), PayeeInn);
        clickTab(control<QTabBar>(e, "tab"), "Расчетные счета");
        // The answer is queued before the press because the question is asked while the press is
        // still being handled.
        app->dialogs.answers << Dialogs::Answer::Yes;
        QVERIFY(pressButton(e, "cmbAdd"));
        // The contractor is already in the table while its editor is still open, since the new
        // account needs the contractor's id to point to.
        payeeId = app->db.scalar("SELECT id FROM contractor WHERE name=?", {PayeeName})
                      .value()
                      .toLongLong();
        QVERIFY(payeeId > 0);
        // The editor now carries the id of the written row, so its own "Ok" can update that row
        // and not add another.
        QCOMPARE(e->tag(), QString::number(payeeId));

        auto* a = app->windows.find<AccountEditor>("frmAddAccountContractor");
        QVERIFY(shown(a));
        QVERIFY(!shown(e));
        retype(control<QLineEdit>(a, "txt(0)"), PayeeAccountName);
        retype(control<QLineEdit>(a, "txt(1)"), PayeeNumber);
        QVERIFY(pressButton(a, "cmbBank"));
        auto* banks = app->windows.find<frmBank>("frmBank");
        QVERIFY(banks);
        QCOMPARE(banks->choosingFor(), a);
        choose(banks, BankName);
        QVERIFY(shown(a));
        QCOMPARE(a->bankId(), bankId);
        QVERIFY(pressButton(a, "cmbOk"));
        QVERIFY(!app->windows.find("frmAddAccountContractor"));
        QVERIFY(shown(e));
        QCOMPARE(control<ListView>(e, "lvTable")->rowCount(), 1);
        // The accounts page shows name and number in one text, here "Расчетный
        // №40702810600000000003".
        QCOMPARE(control<ListView>(e, "lvTable")->text(0, 0),
                 PayeeAccountName + " №" + PayeeNumber);

        QVERIFY(pressButton(e, "cmbOk"));
        QVERIFY(!app->windows.find("frmAddContractor"));
        QVERIFY(shown(book));
        // The contractor was written once before the account and again by "Ok"; a count of 1 shows
        // that both went to the same row.
        QCOMPARE(app->db.scalar("SELECT COUNT(*) FROM contractor").value().toInt(), 1);
        QCOMPARE(row(app->db, "SELECT id_field, name, full_name, inn FROM contractor WHERE id=?",
                     {payeeId}),
                 (QVariantList{0, PayeeName, PayeeFullName, PayeeInn}));
        payeeAccountId = app->db.scalar("SELECT id FROM account WHERE r_account=?", {PayeeNumber})
                             .value()
                             .toLongLong();
        QCOMPARE(row(app->db, "SELECT name, id_bank, id_org, isdefault FROM account WHERE id=?",
                     {payeeAccountId}),
                 (QVariantList{PayeeAccountName, bankId, payeeId, 0}));
        QCOMPARE(control<ListView>(book, "lvTable")->rowCount(), 1);
        QCOMPARE(control<ListView>(book, "lvTable")->text(0, 1), PayeeInn);
    }

    // "Документы" / "Платежное поручение": the payer and number proposed, the payee chosen
    // in the contractors book (still open from the step before), amount and purpose, "Ok".
    void paymentOrder() {
        menu(app->main, "Документы", "Платежное поручение");
        auto* e = app->windows.find<PaymentEditor>("frmAddPayment");
        QVERIFY(shown(e));
        QCOMPARE(e->windowTitle(), QString("Создание платежного поручения"));
        // Nothing has been chosen in this window yet: the payer comes from the account marked as
        // main in the own details.
        QCOMPARE(e->payerKey(), key(ownAccountId));
        QCOMPARE(e->lbl[2]->text(), "Расчетный счет №" + OwnNumber + " в " + BankName);
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), QString("00001"));
        // The expected date is fixed and not today's; the stored data_plat and the journal's
        // "15.05.2026" both rest on it.
        QCOMPARE(e->dtp->date(), QDate(2026, 5, 15));

        QVERIFY(pressButton(e, "cmbReceive"));
        auto* book = app->windows.find<frmContractor>("frmContractor");
        QVERIFY(book);
        QCOMPARE(book->choosingFor(), e);
        QVERIFY(!shown(e));
        choose(book, PayeeName);
        QApplication::processEvents();
        QVERIFY(!app->windows.find("frmContractor"));
        QVERIFY(shown(e));
        QCOMPARE(e->payeeKey(), key(payeeId));
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), PayeeName);
        // The payee has a single account, and choosing the payee is enough to have it selected.
        QCOMPARE(control<QComboBox>(e, "cbAccount")->count(), 1);
        QCOMPARE(control<QComboBox>(e, "cbAccount")->currentText(), PayeeAccountName);

        retype(control<QLineEdit>(e, "txt(3)"), TypedAmount);
        // Return makes the field rewrite what was typed: "1234,56" becomes "1 234,56" with a
        // no-break space after the 1.
        QTest::keyClick(control<QLineEdit>(e, "txt(3)"), Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "1" + nb + "234,56");
        // The purpose is a multi-line field and retype takes a QLineEdit, so the same focusing and
        // clearing are done here by hand.
        control<QPlainTextEdit>(e, "txt(7)")->setFocus();
        control<QPlainTextEdit>(e, "txt(7)")->clear();
        type(control<QPlainTextEdit>(e, "txt(7)"), Purpose);
        QCOMPARE(control<QPlainTextEdit>(e, "txt(7)")->toPlainText(), Purpose);
        QVERIFY(pressButton(e, "cmbOk"));
        // An order that was refused leaves the editor open, so the status line is put into the
        // failure message to show the reason.
        QVERIFY2(!app->windows.find("frmAddPayment"), qPrintable(app->main->statusText()));

        QCOMPARE(app->db.scalar("SELECT COUNT(*) FROM payment").value().toInt(), 1);
        const QVariantList stored =
            row(app->db, "SELECT id, number, my_account, id_org, org_account, data_plat, "
                         "commenting, sum, isdelete FROM payment");
        // Checked before the values are taken by index, since an empty result would make stored[0]
        // read past the end.
        QCOMPARE(stored.size(), 9);
        paymentId = stored[0].toLongLong();
        // The six values from index 1 are number to commenting. The number shown as "00001" is
        // stored as plain 1.
        QCOMPARE(stored.mid(1, 6),
                 (QVariantList{1, ownAccountId, payeeId, payeeAccountId, "2026-05-15", Purpose}));
        // The column holds a floating-point sum; turned into kopecks, 1234.56 becomes 123456 and
        // can be compared exactly.
        QCOMPARE(Money::fromReal(stored[7].toDouble()).kopecks(), AmountKopecks);
        QCOMPARE(stored[8].toInt(), 0);
    }

    // "Журналы" / "Платежные поручения" lists the order of this year.
    void journalLists() {
        menu(app->main, "Журналы", "Платежные поручения");
        // Kept in a member because the next two steps press buttons on this window's toolbar, so
        // it has to stay open until the end.
        journal = app->windows.find<frmPayment>("frmPayment");
        QVERIFY(shown(journal));
        QCOMPARE(control<ListView>(journal, "lvTable")->rowCount(), 1);
        QCOMPARE(control<ListView>(journal, "lvTable")->rowKey(0), key(paymentId));
        QStringList texts;
        for (int c = 0; c < control<ListView>(journal, "lvTable")->columnCount(); ++c)
            texts << control<ListView>(journal, "lvTable")->text(0, c);
        // The texts in column order: the number without leading zeros, the date in Russian form,
        // the amount, the payee, the purpose and an empty last column.
        QCOMPARE(texts,
                 (QStringList{"1", "15.05.2026", "1" + nb + "234,56", PayeeName, Purpose, ""}));
        const QRect cell =
            control<ListView>(journal, "lvTable")
                ->visualRect(control<ListView>(journal, "lvTable")->listModel()->index(0, 0));
        // Selects the order with a real click; the preview and print commands that follow work on
        // the selected row.
        QTest::mouseClick(control<ListView>(journal, "lvTable")->viewport(), Qt::LeftButton, {},
                          cell.center());
        QCOMPARE(control<ListView>(journal, "lvTable")->selectedKey(), key(paymentId));
    }

    // "Предварительный просмотр" opens the preview with this order drawn: the payee and the
    // amount in words are where a second drawing of the same order puts them.
    void preview() {
        press(control<Toolbar>(journal, "tb"), "Предварительный просмотр");
        auto* view = app->windows.find<frmPreview>("frmPreview");
        QVERIFY(shown(view));
        QCOMPARE(view->windowTitle(), QString("Просмотр: Платежное поручение 100%"));
        QCOMPARE(app->main->workspace()->activeSubWindow(), view->subWindow());

        // Reads the order from the database again and draws it on a recording surface, which gives
        // the text and place of each piece in millimetres. The preview's picture is then examined
        // at those places.
        const std::optional<PaymentDocument> doc = LoadPaymentDocument(app->db, paymentId).value();
        QVERIFY(doc);
        RecordingSurface recording;
        mOutput::DrawPaymentOrder(recording, *doc, mOutput::Target::Preview);
        const QImage& image = view->pbShow->image();
        QVERIFY(!image.isNull());
        const int border = view->pbShow->borderWidth();
        const QList<RecordingSurface::Call> texts = recording.ofKind(RecordingSurface::Kind::Text);
        for (const QString& wanted : {"ИНН " + PayeeInn + " " + PayeeFullName, AmountInWords}) {
            // Points into the texts list, which outlives the search loop. It stays null when
            // nothing matches, and the check after the loop names the text that was not drawn.
            const RecordingSurface::Call* call = nullptr;
            for (const RecordingSurface::Call& c : texts)
                if (c.text.trimmed() == wanted)
                    call = &c;
            QVERIFY2(call, qPrintable("not drawn: " + wanted));
            const double width = recording.textWidth(call->text, call->pointSize, call->bold);
            // Converts the letter height from points to millimetres, 72 points being 25.4 mm; 10
            // points give about 3.53 mm.
            const double height = call->pointSize * 25.4 / 72;
            // The box is drawn in by 0.2 mm on each side, so that ruled lines along its edge do
            // not count as text.
            const QRectF box(call->from + QPointF(0.2, 0.2), QSizeF(width - 0.4, height - 0.4));
            // The count shows that something dark is drawn where the text belongs, not which
            // letters they are; the wording itself is checked in the PDF file.
            QVERIFY2(darkPixels(image, border, box) > 20,
                     qPrintable(QString("%1 not in the preview at %2, %3 mm")
                                    .arg(wanted)
                                    .arg(call->from.x())
                                    .arg(call->from.y())));
        }
    }

    // "Печать" on the printer "PDF" of the settings: the save dialog proposes the order's
    // name, and the file written has one A4 portrait page with the payee and the amount.
    void printToPdf() {
        // Takes the last printer of the list, and the port check confirms that it is one that
        // writes to a file.
        const PrinterInfo pdf = printers->printers().last();
        QCOMPARE(pdf.port, PrinterSystem::FilePort);
        // An installed printer called "PDF" would take the name; the built-in one then has its
        // spare name.
        if (pdf.deviceName != QtPrinterSystem::PdfPrinterName)
            qWarning("an installed printer is called PDF; printing on %s",
                     qPrintable(pdf.deviceName));
        // Must be set before "Печать" is pressed, which takes the printer from this setting.
        app->settings->setValue("Zelvano", "Setting", "Printer", pdf.deviceName);
        const QString file = QDir(app->folder()).filePath("order.pdf");
        // The scripted chooser gives this path in place of a dialog, so the file lands in the
        // test's own folder.
        chooser->answer = file;

        press(control<Toolbar>(journal, "tb"), "Печать");
        QCOMPARE(chooser->proposed.size(), 1);
        // Only the end is compared, because the proposal may begin with a folder.
        QVERIFY2(chooser->proposed[0].endsWith("Платежное поручение N 1.pdf"),
                 qPrintable(chooser->proposed[0]));
        QVERIFY2(QFile::exists(file), qPrintable(app->dialogs.texts().join('|')));
        QCOMPARE(app->main->statusText(), "Сохранено: " + QDir::toNativeSeparators(file));
        const PdfCheck::Info info = PdfCheck::info(file);
        QVERIFY2(PdfCheck::isOneA4PortraitPage(info), qPrintable(QString("%1 pages of %2 x %3 pt")
                                                                     .arg(info.pages)
                                                                     .arg(info.widthPt)
                                                                     .arg(info.heightPt)));
        // Runs of spaces and line breaks become single spaces, so an amount in words that the form
        // wraps onto two lines is still found as one text.
        const QString text = PdfCheck::text(file).simplified();
        for (const QString& wanted :
             {QString("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 1"), PayeeFullName, AmountInWords})
            QVERIFY2(text.contains(wanted), qPrintable(wanted + " not in: " + text));
    }

    // Members are destroyed in the reverse of this order, application first and chooser last,
    // which matches cleanup().
    std::unique_ptr<ScriptedFileChooser> chooser;
    std::unique_ptr<QtPrinterSystem> printers;
    std::unique_ptr<TestApp> app;
    // Not owned: the window belongs to the application, and the pointer is set by journalLists.
    frmPayment* journal = nullptr;
    // The ids are 0 until the step that stores the row fills them in; later steps use them in
    // queries and comparisons.
    qint64 bankId = 0;
    qint64 ownAccountId = 0;
    qint64 payeeId = 0;
    qint64 payeeAccountId = 0;
    qint64 paymentId = 0;
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below;
// without it the program does not link.
QTEST_MAIN(tst_e2e)
#include "tst_e2e.moc"
