// The editors as a user meets them: with names as long as real ones every control stays inside
// its window, Tab follows what is seen, fixed windows cannot be stretched or maximised, closing
// an editor with unsaved input asks first, and no box takes a control character.
#include "ReferenceTestHelpers.h"
#include "app/ElidedComboBox.h"
#include "app/ElidedLabel.h"
#include "app/LengthLimitValidator.h"
#include "app/ListView.h"
#include "app/ListWindow.h"
#include "app/WindowRegistry.h"
#include "data/RowKey.h"
#include "payments/PaymentEditor.h"
#include "reference/AccountEditor.h"
#include "reference/BankEditor.h"
#include "reference/ContractorEditor.h"
#include "reference/GroupedReferenceWindow.h"
#include "reference/frmMeInfo.h"
#include "registry/frmRegistry.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace ref;

namespace {

// Real names of this length are common (branches of big banks).
const QString LongBank = QStringLiteral("ФИЛИАЛ \"САНКТ-ПЕТЕРБУРГСКИЙ\" АО \"АЛЬФА-БАНК\"");
const QString LongBank2 = QStringLiteral("Северо-Западный банк ПАО Сбербанк");
const QString LongAccount = QStringLiteral("Основной расчетный счет организации в филиале банка");
const QString LongContractor =
    QStringLiteral("ООО \"Торгово-производственная компания Северо-Запад\"");
const QString LongFull = QStringLiteral("Общество с ограниченной ответственностью "
                                        "\"Торгово-производственная компания Северо-Запад\"");
// Twenty digits, the full length of an account number. Both the firm's own account and the
// contractor's carry it, and controlsStayInside expects it uncut in the own details window.
const QString Number = QStringLiteral("40702810455000012345");

// Row ids handed back by fillLong, so that a test can select exactly the long-named rows in the
// lists and read them back from the database afterwards.
struct Ids {
    qint64 bank, account, contractor, contractorAccount, payment;
};

// Fills the database with one long-named row per kind and returns their ids. The tests call it
// before startApp, so the database may still be closed and is opened here. The order of the
// inserts matters: the accounts need the bank's id, and the payment needs both accounts and the
// contractor.
Ids fillLong(TestApp& app) {
    Ids ids{};
    Database& db = app.db;
    if (!db.isOpen() && !app.openDatabase())
        qFatal("cannot open the test database");
    db.insert("org_info", {{"name", LongContractor},
                           {"full_title", LongFull},
                           {"legal_address", "191186, г. Санкт-Петербург, наб. канала Грибоедова, "
                                             "д. 6/2, литера А, помещение 12-Н"},
                           {"inn", "7801234564"},
                           {"kpp", "780101001"},
                           {"activity", "Оптовая торговля прочими машинами и оборудованием"},
                           {"legal_form", LongFull}})
        .value();
    // The second argument 0 puts the bank outside any group: selectRootRow later looks for it
    // under the root node of the tree and would fail if it lay deeper.
    ids.bank = addBank(db, 0, LongBank, "г. Санкт-Петербург", "044030786", "30101810600000000786",
                       "191186, г. Санкт-Петербург, Невский пр., д. 1",
                       "(812) 329-83-83, (812) 329-83-84");
    addBank(db, 0, LongBank2, "г. Санкт-Петербург", "044030653", "30101810500000000653");
    ids.account = addAccount(db, LongAccount, Number, ids.bank);
    // The own details window and the payer line of a new payment show this account with its bank,
    // and controlsStayInside compares both with the long names used here.
    if (!db.execute("UPDATE account SET isdefault=1 WHERE id=?", {ids.account}))
        qFatal("cannot flag the main account");
    // Type 1 gives the contractor editor its third page, the same type that
    // contractorWidthKeepsToType picks as index 1 of the type box. With another type everyEditor
    // would visit fewer pages and the count of 13 in unsavedChangesEveryEditor would not hold.
    ids.contractor = db.insert("contractor", {{"name", LongContractor},
                                              {"full_name", LongFull},
                                              {"type", 1},
                                              {"post_address", "191186, г. Санкт-Петербург"},
                                              {"inn", "7802345676"},
                                              {"ovd", "ТП № 45 отдела УФМС России по Санкт-"
                                                      "Петербургу и Ленинградской обл."}})
                         .value();
    // Same name, number and bank as the own account; what sets it apart is the last argument, the
    // contractor it belongs to.
    ids.contractorAccount = addAccount(db, LongAccount, Number, ids.bank, ids.contractor);
    // The amounts agree with each other: 987654321.99 includes 20 % tax, and 987654321.99 * 20 /
    // 120 = 164609053.665, stored rounded as 164609053.67.
    ids.payment = db.insert("payment", {{"number", 123456789},
                                        {"my_account", ids.account},
                                        {"id_org", ids.contractor},
                                        {"org_account", ids.contractorAccount},
                                        {"data_plat", "2026-05-15"},
                                        {"aspect", "Электронно"},
                                        {"queue", 5},
                                        {"commenting", "Оплата по счету № 451 от 29.12.2025"},
                                        {"sum", 987654321.99},
                                        {"nds", 20},
                                        {"nds_sum", 164609053.67},
                                        {"auto", "Сумму платежа и НДС"}})
                      .value();
    if (ids.payment <= 0)
        qFatal("cannot fill the test database");
    return ids;
}

// One row in every list, with the widest values of their kind (a 20-digit account, an amount of
// a thousand million roubles, a six-digit number) and names of a typical length.
void fillWidest(TestApp& app) {
    Database& db = app.db;
    if (!db.isOpen() && !app.openDatabase())
        qFatal("cannot open the test database");
    const qint64 bank = addBank(db, 0, "ПАО «Банк Санкт-Петербург»", "г. Санкт-Петербург",
                                "044030790", "30101810900000000790");
    const qint64 account = addAccount(db, "Основной расчетный счет", Number, bank);
    const qint64 contractor = db.insert("contractor", {{"name", "ООО «Стройкомплект-Сервис»"},
                                                       {"type", 1},
                                                       {"post_address", "г. Тверь, ул. Советская, "
                                                                        "д. 25, оф. 7"},
                                                       {"inn", "500100732259"}})
                                  .value();
    const qint64 theirs =
        addAccount(db, "Расчетный счет", "40702810600000000017", bank, contractor);
    const qint64 unit =
        db.insert("units",
                  {{"code", "796"}, {"shortname", "упак."}, {"fullname", "Квадратный метр"}})
            .value();
    db.insert("nomenclature", {{"name", "Бумага офисная А4, 500 листов"},
                               {"unit", unit},
                               {"price", 999999999.99},
                               {"country", "Россия"}})
        .value();
    // The payment is dated today by the program's clock and not by a fixed date, because
    // firstStartListsShowTheirData opens the registry for the month that ends today and needs a
    // row in it.
    const QString date = app.ctx.clock->today().toString(Qt::ISODate);
    if (db.insert("payment", {{"number", 999999},
                              {"my_account", account},
                              {"id_org", contractor},
                              {"org_account", theirs},
                              {"data_plat", date},
                              {"commenting", "Оплата по счету № 451 от 29.12.2025"},
                              {"sum", 1000000000.00}})
            .value() <= 0)
        qFatal("cannot fill the test database");
}

// The main window's placement as a user's screen leaves it.
void storeMainPlacement(TestApp& app, const QSize& size) {
    // Has to run before startApp, which reads the placement. Sizes are stored in units of 1/15
    // pixel: a width of 1366 is written as 20490 and a height of 740 as 11100. fixedWindows shows
    // the same scale from the other side, where a stored X of 1500 becomes 100 pixels.
    app.settings->setValue("Zelvano\\Window", "frmMain", "X", "0");
    app.settings->setValue("Zelvano\\Window", "frmMain", "Y", "0");
    app.settings->setValue("Zelvano\\Window", "frmMain", "dX", QString::number(size.width() * 15));
    app.settings->setValue("Zelvano\\Window", "frmMain", "dY", QString::number(size.height() * 15));
}

// A widget Qt builds inside another one (a spin box's line edit, a list's viewport) is laid out
// by its owner, which is checked itself.
bool isInnerPart(const QWidget* w, const QWidget* window) {
    // Qt gives its own internal widgets object names that begin with "qt_", such as the viewport
    // of a scroll area or the line edit of a spin box.
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // Climbs from the direct parent and stops before the window, so a text box placed straight on
    // the window or on a plain page is not an inner part, while the line edit of an editable combo
    // box is.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// Every shown control lies inside the window, the window inside its frame, no two controls
// lie over each other, and no button or box is squeezed below the size it needs.
void checkInside(ChildWindow* window, const QString& what) {
    // Layout changes wait in the event queue after a page switch or a new text, so they are let
    // through before anything is measured. A failed check leaves this function by default, not the
    // calling test, which is marked as failed and goes on.
    QApplication::processEvents();
    QMdiSubWindow* sub = window->subWindow();
    QVERIFY2(sub && sub->isVisible(), qPrintable(what));
    // The window's rectangle in the coordinates of its frame, so that it can be compared with the
    // frame's own rectangle.
    const QRect inFrame(window->mapTo(sub, QPoint(0, 0)), window->size());
    QVERIFY2(sub->rect().contains(inFrame), qPrintable(what + ": the window is outside its frame"));
    QList<QWidget*> shown;
    // The search goes down through all levels. Visibility is asked relative to the window, which
    // leaves out the controls of pages that are not current; popups are windows of their own and
    // are left out too.
    for (QWidget* c : window->findChildren<QWidget*>())
        if (!c->isWindow() && c->isVisibleTo(window) && !isInnerPart(c, window))
            shown << c;
    // Controls may sit at different depths, so their positions are brought to the window's
    // coordinates before they are compared.
    const auto place = [window](QWidget* c) {
        return QRect(c->mapTo(window, QPoint(0, 0)), c->size());
    };
    // Comparing the addresses takes each pair once and never a control with itself. A container
    // and what it holds overlap by nature and are passed over. Controls that merely touch are
    // accepted: one 10 pixels wide at x = 0 covers 0 to 9, so a neighbour at x = 10 does not
    // intersect it.
    for (QWidget* a : shown)
        for (QWidget* b : shown)
            if (a < b && !a->isAncestorOf(b) && !b->isAncestorOf(a))
                QVERIFY2(!place(a).intersects(place(b)),
                         qPrintable(QString("%1: %2 and %3 overlap")
                                        .arg(what, a->objectName(), b->objectName())));
    for (QWidget* c : shown) {
        const QRect r = place(c);
        QVERIFY2(window->rect().contains(r),
                 qPrintable(QString("%1: %2 at %3,%4 %5x%6 is outside the window %7x%8")
                                .arg(what, c->objectName())
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(window->width())
                                .arg(window->height())));
        // A control whose minimum and maximum width are equal was given that width on purpose, so
        // its size hint is not held against it.
        const bool fixedWidth = c->minimumWidth() == c->maximumWidth();
        if ((qobject_cast<QPushButton*>(c) || qobject_cast<QComboBox*>(c)) && !fixedWidth)
            QVERIFY2(c->width() >= c->minimumSizeHint().width(),
                     qPrintable(what + ": " + c->objectName() + " is squeezed"));
    }
}

// The controls Tab reaches in the window, in the order it reaches them.
QList<QWidget*> tabChain(ChildWindow* window) {
    // Follows Qt's focus chain, which is a ring through the widgets of the top-level window and so
    // also passes widgets outside this editor. The walk ends when it comes back to the starting
    // window.
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // Left out are widgets Tab would not stop at: those of other windows, hidden or disabled
        // ones, those without the Tab bit in their focus policy, and those that pass the focus on
        // to a proxy.
        if (!window->isAncestorOf(w) || !w->isVisibleTo(window) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        // A scroll area is kept even when it lies within another one, because a list or a
        // multi-line box takes the focus itself; its viewport and scroll bars do not count.
        if (isInnerPart(w, window) && !qobject_cast<QAbstractScrollArea*>(w))
            continue;
        chain << w;
    }
    return chain;
}

// Tab walks the controls row by row, left to right within a row.
void checkTabOrder(ChildWindow* window, const QString& what) {
    QApplication::processEvents();
    const QList<QWidget*> chain = tabChain(window);
    // With fewer than two stops the loop below would compare nothing and the check would pass
    // without having looked at any order.
    QVERIFY2(chain.size() >= 2, qPrintable(what));
    for (int i = 0; i + 1 < chain.size(); ++i) {
        const QRect a(chain[i]->mapTo(window, QPoint(0, 0)), chain[i]->size());
        const QRect b(chain[i + 1]->mapTo(window, QPoint(0, 0)), chain[i + 1]->size());
        // Two controls share a row when they overlap vertically by more than half the lower one's
        // height. Two boxes 20 high with tops at 10 and 15 overlap by 29 - 15 = 14, more than 10,
        // so their left edges decide. With tops at 10 and 22 the overlap is 7, so the second must
        // have its centre further down. Without any overlap the value is negative.
        const int overlap = qMin(a.bottom(), b.bottom()) - qMax(a.top(), b.top());
        const bool sameRow = overlap > qMin(a.height(), b.height()) / 2;
        const bool inOrder = sameRow ? b.left() > a.left() : b.center().y() > a.center().y();
        QVERIFY2(inOrder,
                 qPrintable(QString("%1: Tab goes from %2 to %3")
                                .arg(what, chain[i]->objectName(), chain[i + 1]->objectName())));
    }
}

// Makes the root node current first, so that the list holds the rows outside any group, and lets
// the events run before the row is looked up. Only after that can a toolbar button act on the
// selected row.
void selectRootRow(GroupedReferenceWindow* book, const QString& key) {
    book->tvTree->setCurrentItem(book->rootNode());
    QApplication::processEvents();
    QVERIFY(control<ListView>(book, "lvTable")->selectByKey(key));
}

} // namespace

// Drives the program's windows from its menus and toolbars and checks their layout, focus order,
// closing and input. Most tests follow one path: a new TestApp, rows from fillLong or fillWidest,
// any stored window settings, then startApp, because the program reads both as it starts and opens
// windows. everyEditor is the shared walk: it opens the editors one after another and hands each
// to a check, so a layout, Tab order or paste rule is written once. The templates are plain
// private members, so Qt Test runs only the slots.
class tst_editorwindows : public QObject {
    Q_OBJECT

    // Presses `button` of a list's toolbar, checks the editor it opens as `form` and closes it
    // with its cancel button.
    template <class Check>
    void checkOpened(TestApp& app, Toolbar* tb, int button, const QString& form, Check& check) {
        // The numbers are positions on the list's toolbar: in the calls below 7 opens the editor
        // of the selected row and 1 the editor of a new one. For 7 the caller must have selected
        // the row beforehand.
        press(tb, button);
        auto* editor = open<ChildWindow>(app, form);
        QVERIFY2(editor, qPrintable(form));
        check(editor, form);
        // The editors do not agree on the object name of this button: some call it "cmbCancel" and
        // others "cmbCalcel", so both are tried. It closes without a question even when the check
        // changed the input, which everyBoxCleansPaste relies on.
        auto* cancel = editor->findChild<QPushButton*>("cmbCancel");
        if (!cancel)
            cancel = editor->findChild<QPushButton*>("cmbCalcel");
        QVERIFY2(cancel, qPrintable(form));
        cancel->click();
    }

    // Opens each editor as a user does, filled with the long names. Each step leaves the
    // editor open for the check and closes it after.
    template <class Check> void everyEditor(TestApp& app, const Ids& ids, Check check) {
        // Banks
        app.menu("mnuDirectoryBank");
        auto* banks = open<GroupedReferenceWindow>(app, "frmBank");
        QVERIFY(banks);
        // The selection has to stand before button 7 is pressed, since the editor opens on the
        // selected row.
        selectRootRow(banks, RowKey::fromId(ids.bank));
        checkOpened(app, control<Toolbar>(banks, "tb"), 7, "frmEditBank", check);
        checkOpened(app, control<Toolbar>(banks, "tb"), 1, "frmAddBank", check);
        banks->unload();

        // Own accounts
        app.menu("mnuDirectoryBankAccountNumber");
        auto* accounts = open<ListWindow>(app, "frmAccount");
        QVERIFY(accounts);
        QVERIFY(control<ListView>(accounts, "lvTable")->selectByKey(RowKey::fromId(ids.account)));
        checkOpened(app, control<Toolbar>(accounts, "tb"), 7, "frmEditAccount", check);
        accounts->unload();

        // Contractors, an entrepreneur (three pages) and an organisation, and a new account
        app.menu("mnuDirectoryContractor");
        auto* contractors = open<GroupedReferenceWindow>(app, "frmContractor");
        QVERIFY(contractors);
        selectRootRow(contractors, RowKey::fromId(ids.contractor));
        press(control<Toolbar>(contractors, "tb"), 7);
        auto* contractor = open<ContractorEditor>(app, "frmEditContractor");
        QVERIFY(contractor);
        // The page count is read from the tab bar because it depends on the contractor's type; the
        // row from fillLong gives three pages.
        for (int page = 0; page < control<QTabBar>(contractor, "tab")->count(); ++page) {
            control<QTabBar>(contractor, "tab")->setCurrentIndex(page);
            check(contractor, QString("frmEditContractor, page %1").arg(page + 1));
        }
        // The loop ends on the last page, so the first is made current again before the button for
        // a new account is pressed.
        control<QTabBar>(contractor, "tab")->setCurrentIndex(0);
        click(control<QPushButton>(contractor, "cmbAdd"));
        auto* contractorAccount = open<AccountEditor>(app, "frmAddAccountContractor");
        QVERIFY(contractorAccount);
        // Hands the bank over directly, without going through the bank list. This counts as
        // unsaved input, which unsavedChangesEveryEditor expects of this editor.
        contractorAccount->receiveBank(LongBank, ids.bank);
        check(contractorAccount, "frmAddAccountContractor");
        // The account editor was opened from the contractor editor and is closed first, so that
        // the contractor editor is free to close after it.
        control<QPushButton>(contractorAccount, "cmbCancel")->click();
        control<QPushButton>(contractor, "cmbCalcel")->click();
        checkOpened(app, control<Toolbar>(contractors, "tb"), 1, "frmAddContractor", check);
        contractors->unload();

        // Own details, each page
        app.menu("mnuToolsInfo");
        auto* info = open<frmMeInfo>(app, "frmMeInfo");
        QVERIFY(info);
        for (int page = 0; page < 3; ++page) {
            control<QTabBar>(info, "tab")->setCurrentIndex(page);
            check(info, QString("frmMeInfo, page %1").arg(page + 1));
        }
        control<QPushButton>(info, "cmbCalcel")->click();

        // Payment orders: a new one with the long payee, and a stored one from the journal
        app.menu("mnuFileCreateAccount");
        auto* payment = open<PaymentEditor>(app, "frmAddPayment");
        QVERIFY(payment);
        // Stands in for a choice in the contractor list: an id, a name and the accounts the order
        // can be paid to. As with the bank above, receiving it marks the editor as changed.
        ChosenContractor payee;
        payee.id = ids.contractor;
        payee.name = LongContractor;
        payee.accounts = {{ids.contractorAccount, LongAccount}};
        payment->receiveContractor(payee);
        check(payment, "frmAddPayment");
        control<QPushButton>(payment, "cmbCalcel")->click();
        app.menu("mnuMagazineAccount");
        auto* journal = open<ListWindow>(app, "frmPayment");
        QVERIFY(journal);
        QVERIFY(control<ListView>(journal, "lvTable")->selectByKey(RowKey::fromId(ids.payment)));
        checkOpened(app, control<Toolbar>(journal, "tb"), 7, "frmEditPayment", check);
        journal->unload();
        // Events left over from closing the windows are handled before the caller opens the next
        // ones.
        QApplication::processEvents();
    }

private slots:
    // A chosen item too long for its combo box ends in "…" and is whole in the tool tip; a short
    // one is shown as it is.
    void comboBoxOfDataElides() {
        ElidedComboBox box;
        box.addItem("Основной счет № 40702810000000000001 в " + LongBank);
        box.addItem("Счет");
        // Far narrower than the first item and wide enough for the second, so one box shows both
        // cases.
        box.setFixedWidth(220);
        box.show();
        // The cut depends on the width the box really has, so it is shown before the text is read.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.shownText().endsWith(QChar(0x2026)));
        QCOMPARE(box.toolTip(), box.currentText());
        box.setCurrentIndex(1);
        QCOMPARE(box.shownText(), QString("Счет"));
        QCOMPARE(box.toolTip(), QString("Счет"));
    }

    // With names as long as real ones no control leaves its window, whatever the editor shows.
    void controlsStayInside() {
        // Besides the walk through the editors, this looks at places the walk does not reach: the
        // cut labels, the payment editor under each choice of "Включить в текст", and the
        // calendar, which is not an editor.
        TestApp app;
        const Ids ids = fillLong(app);
        startApp(app);
        everyEditor(app, ids, [](ChildWindow* w, const QString& what) { checkInside(w, what); });

        // The data labels show the long texts cut with "…" and whole in their tool tips.
        app.menu("mnuFileCreateAccount");
        auto* payment = open<PaymentEditor>(app, "frmAddPayment");
        QVERIFY(payment);
        // The label is reached through its index and cast to ElidedLabel, whose text() keeps the
        // whole string while shownText() gives what fits; the checks below need both.
        auto* payer = qobject_cast<ElidedLabel*>(payment->lbl[2]);
        QVERIFY(payer);
        QVERIFY(payer->text().endsWith(LongBank));
        QCOMPARE(payer->toolTip(), payer->text());
        QVERIFY(payer->isElided());
        QVERIFY(payer->shownText().endsWith(QStringLiteral("…")));

        // "Включить в текст" does not move the fields below the preview.
        const QRect purpose = control<QPlainTextEdit>(payment, "txt(7)")->geometry();
        const QSize size = payment->size();
        // Position and size are compared with those taken before the first change, not with the
        // previous step, so a slow drift over several choices would be noticed as well.
        for (int i = 0; i < payment->cbAuto->count(); ++i) {
            payment->cbAuto->setCurrentIndex(i);
            QApplication::processEvents();
            QCOMPARE(control<QPlainTextEdit>(payment, "txt(7)")->geometry(), purpose);
            QCOMPARE(payment->size(), size);
            checkInside(payment, "frmAddPayment, " + payment->cbAuto->currentText());
        }
        control<QPushButton>(payment, "cmbCalcel")->click();

        app.menu("mnuToolsInfo");
        auto* info = open<frmMeInfo>(app, "frmMeInfo");
        QVERIFY(info);
        // The tool tip holds the full text whether or not the label's page is current. Whether the
        // text is cut depends on the label's laid out width, so isElided() is asked further down,
        // after its page has been shown.
        QCOMPARE(info->lblInfo[0]->toolTip(), LongAccount + " в " + LongBank);
        QCOMPARE(info->lblInfo[3]->text(), Number);
        control<QTabBar>(info, "tab")->setCurrentIndex(2);
        QApplication::processEvents();
        QVERIFY(info->lblInfo[0]->isElided());
        // The account number fits whole.
        QVERIFY(!info->lblInfo[3]->isElided());
        control<QPushButton>(info, "cmbCalcel")->click();

        app.menu("mnuToolsCalendar");
        ChildWindow* calendar = open<ChildWindow>(app, "frmCalendar");
        QVERIFY(calendar);
        checkInside(calendar, "frmCalendar");
    }

    // The contractor editor is as wide for an organisation as for an entrepreneur.
    void contractorWidthKeepsToType() {
        TestApp app;
        const Ids ids = fillLong(app);
        startApp(app);
        app.menu("mnuDirectoryContractor");
        auto* contractors = open<GroupedReferenceWindow>(app, "frmContractor");
        QVERIFY(contractors);
        press(control<Toolbar>(contractors, "tb"), 1);
        auto* e = open<ContractorEditor>(app, "frmAddContractor");
        QVERIFY(e);
        // Taken while the new contractor still has its initial type; the height is compared along
        // with the width after the change.
        const QSize organisation = e->subWindow()->size();
        // Index 1 is the entrepreneur, which adds the third tab. The longer row of tabs is what
        // could push the window wider.
        e->cbType->setCurrentIndex(1);
        QApplication::processEvents();
        QCOMPARE(control<QTabBar>(e, "tab")->count(), 3);
        QCOMPARE(e->subWindow()->size(), organisation);
        // The tabs fill the strip above the pages.
        const QRect lastTab =
            control<QTabBar>(e, "tab")->tabRect(control<QTabBar>(e, "tab")->count() - 1);
        // The right edge of a rectangle is its last pixel, so a tab that fills a strip 300 wide
        // ends at 299. The check allows one pixel less, 298.
        QVERIFY(lastTab.right() >= control<QTabBar>(e, "tab")->width() - 2);
        checkInside(e, "frmAddContractor, entrepreneur");
        Q_UNUSED(ids);
    }

    // Tab follows the visual order of each editor, on each page.
    void tabFollowsWhatIsSeen() {
        TestApp app;
        const Ids ids = fillLong(app);
        startApp(app);
        everyEditor(app, ids, [](ChildWindow* w, const QString& what) { checkTabOrder(w, what); });
    }

    // The page "Коды" lies out its boxes in index order, as Enter walks them.
    void codesPageInIndexOrder() {
        TestApp app;
        fillLong(app);
        startApp(app);
        app.menu("mnuToolsInfo");
        auto* info = open<frmMeInfo>(app, "frmMeInfo");
        QVERIFY(info);
        control<QTabBar>(info, "tab")->setCurrentIndex(1);
        QApplication::processEvents();
        QList<QWidget*> boxes;
        // The boxes 5 to 12, eight of them, make up this page.
        for (int i = 5; i <= 12; ++i)
            boxes << info->txt[i];
        QList<QWidget*> chain;
        // The chain also holds stops that are not code boxes, so it is narrowed to the boxes.
        // Their order is kept, and the comparison below therefore checks the order and not just
        // the set.
        for (QWidget* w : tabChain(info))
            if (boxes.contains(w))
                chain << w;
        QCOMPARE(chain, boxes);
        checkTabOrder(info, "Коды");
        // Enter walks the same way.
        control<QLineEdit>(info, "txt(5)")->setFocus();
        // Seven presses lead from box 5 to box 12. The focus is checked before each press, so a
        // wrong jump is reported at the box where it happened; the last box is checked after the
        // loop.
        for (int i = 5; i < 12; ++i) {
            QCOMPARE(QApplication::focusWidget(), info->txt[i]);
            QTest::keyClick(info->txt[i], Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(info, "txt(12)"));
    }

    // A fixed window cannot be stretched; a stored maximised or minimised state does not apply
    // to a window without that button.
    void fixedWindows_data() {
        // The state is the stored text of the window's state: "2" for maximised and "1" for
        // minimised, as the row names say. The windows here have neither state available to the
        // user.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("state");
        QTest::newRow("calendar maximised") << "mnuToolsCalendar"
                                            << "frmCalendar"
                                            << "2";
        QTest::newRow("own details maximised") << "mnuToolsInfo"
                                               << "frmMeInfo"
                                               << "2";
        QTest::newRow("own details minimised") << "mnuToolsInfo"
                                               << "frmMeInfo"
                                               << "1";
        QTest::newRow("new payment maximised") << "mnuFileCreateAccount"
                                               << "frmAddPayment"
                                               << "2";
    }
    void fixedWindows() {
        QFETCH(QString, menu);
        QFETCH(QString, form);
        QFETCH(QString, state);
        TestApp app;
        fillLong(app);
        // Written before the program starts, as if left by an earlier run. X and Y are in 1/15
        // pixel: 1500 / 15 = 100 and 750 / 15 = 50, the position expected below. So the stored
        // place is still honoured while the stored state is not.
        app.settings->setValue("Zelvano\\Window", form, "WindowsState", state);
        app.settings->setValue("Zelvano\\Window", form, "X", "1500");
        app.settings->setValue("Zelvano\\Window", form, "Y", "750");
        startApp(app);
        app.menu(menu);
        ChildWindow* w = open<ChildWindow>(app, form);
        QVERIFY(w);
        QMdiSubWindow* sub = w->subWindow();
        QVERIFY(!sub->isMaximized());
        QVERIFY(!sub->isMinimized());
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(sub->pos(), QPoint(100, 50));
        // Equal limits are what makes the window fixed: Qt holds any resize within them, so the
        // request for 200 by 150 pixels more must leave the size as it was.
        QCOMPARE(sub->minimumSize(), sub->maximumSize());
        const QSize size = sub->size();
        sub->resize(size + QSize(200, 150));
        QApplication::processEvents();
        QCOMPARE(sub->size(), size);
        checkInside(w, form);
    }

    // Closing an editor with unsaved typing asks first, whichever way it is closed: "Да"
    // saves and closes, "Нет" closes without saving, "Отмена" keeps the editor (and the
    // program) open with what was typed.
    void unsavedChangesAsk_data() {
        // Crosses four ways of closing with three answers into twelve rows, named like "Esc, Нет".
        // The answer travels as an int and is cast back in the test.
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        const QList<QPair<const char*, Dialogs::Answer>> answers = {
            {"Да", Dialogs::Answer::Yes},
            {"Нет", Dialogs::Answer::No},
            {"Отмена", Dialogs::Answer::Cancel}};
        for (const char* way : {"Esc", "close box", "Выход", "closing the list"})
            for (const auto& [name, answer] : answers)
                QTest::newRow(qPrintable(QString("%1, %2").arg(way, name))) << way << int(answer);
    }
    void unsavedChangesAsk() {
        QFETCH(QString, way);
        QFETCH(int, answer);
        TestApp app;
        const Ids ids = fillLong(app);
        startApp(app);
        app.menu("mnuDirectoryBank");
        auto* banks = open<GroupedReferenceWindow>(app, "frmBank");
        QVERIFY(banks);
        selectRootRow(banks, RowKey::fromId(ids.bank));
        press(control<Toolbar>(banks, "tb"), 7);
        // A QPointer turns null when the editor is destroyed, so it can still be asked after the
        // window has closed; a plain pointer would dangle there.
        QPointer<BankEditor> e = open<BankEditor>(app, "frmEditBank");
        QVERIFY(e);
        // The stored telephones are selected first, so the typing replaces them and the box holds
        // just "112".
        control<QLineEdit>(e, "txt(5)")->setFocus();
        control<QLineEdit>(e, "txt(5)")->selectAll();
        type(control<QLineEdit>(e, "txt(5)"), "112");
        QVERIFY(app.dialogs.asked.isEmpty());

        // The answer is laid ready before closing, because the question is asked and answered
        // inside the call that closes.
        app.dialogs.answers = {Dialogs::Answer(answer)};
        if (way == "Esc")
            QTest::keyClick(control<QLineEdit>(e, "txt(5)"), Qt::Key_Escape);
        else if (way == "close box")
            e->subWindow()->close();
        else if (way == "Выход")
            app.main->menuAction("mnuFileExit")->trigger();
        else
            banks->unload();
        QApplication::processEvents();

        QCOMPARE(app.dialogs.texts(), QStringList{"Сохранить изменения?"});
        QCOMPARE(app.dialogs.asked.first().buttons, Dialogs::Buttons::YesNoCancel);
        // Read after every way of closing, "Выход" included: the database object belongs to the
        // TestApp and outlives the main window.
        const QString phones =
            app.db.scalar("SELECT phones FROM bank WHERE id=?", {ids.bank}).value().toString();
        // With "Отмена" nothing may have changed: the editor is loaded, the typed text is in its
        // box, the list and the main window are there, and the database still has the old
        // telephones.
        if (Dialogs::Answer(answer) == Dialogs::Answer::Cancel) {
            QVERIFY(e && e->isLoaded());
            QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), QString("112"));
            QVERIFY(app.main && app.main->isVisible());
            QVERIFY(app.windows.find("frmBank"));
            QCOMPARE(phones, QString("(812) 329-83-83, (812) 329-83-84"));
            return;
        }
        // A closed editor may already be destroyed or may only be unloaded and waiting for it;
        // both count as closed.
        QVERIFY(!e || !e->isLoaded());
        QCOMPARE(phones, Dialogs::Answer(answer) == Dialogs::Answer::Yes
                             ? QString("112")
                             : QString("(812) 329-83-83, (812) 329-83-84"));
        if (way == "Выход")
            QVERIFY(!app.main);
    }

    // Each editor asks only when something was typed, and "Да" stores it as "Ok" would. The
    // buttons that close without saving ("Закрыть", "Отмена") never ask.
    void unsavedChangesEveryEditor() {
        TestApp app;
        const Ids ids = fillLong(app);
        startApp(app);
        int opened = 0;
        everyEditor(app, ids, [&](ChildWindow* w, const QString& what) {
            // Counted before any check, as a failing QVERIFY leaves only this lambda; the total
            // below then still tells how many editors were visited.
            ++opened;
            auto* editor = qobject_cast<EditorWindow*>(w);
            QVERIFY(editor);
            // The two that were handed a bank or a payee before the check hold a change.
            const bool handed = what == "frmAddAccountContractor" || what == "frmAddPayment";
            QVERIFY2(editor->hasUnsavedChanges() == handed, qPrintable(what));
        });
        // Two bank editors, one own account, three contractor pages, the contractor's account, a
        // new contractor, three pages of own details and two payment editors make 13. A page or
        // editor added to everyEditor changes this number.
        QCOMPARE(opened, 13);
        QVERIFY(app.dialogs.asked.isEmpty());

        // Sends Esc to the box and lets the closing finish, so that the search for the window
        // right after it gives the final state.
        const auto escape = [](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Escape);
            QApplication::processEvents();
        };
        // Own details: the telephones.
        app.menu("mnuToolsInfo");
        auto* info = open<frmMeInfo>(app, "frmMeInfo");
        QVERIFY(info);
        control<QLineEdit>(info, "txt(4)")->setText("555-55-55");
        app.dialogs.answers = {Dialogs::Answer::Yes};
        escape(control<QLineEdit>(info, "txt(4)"));
        QVERIFY(!app.windows.find("frmMeInfo"));
        QCOMPARE(app.db.scalar("SELECT phones FROM org_info").value().toString(),
                 QString("555-55-55"));

        // An own account's name.
        app.menu("mnuDirectoryBankAccountNumber");
        auto* accounts = open<ListWindow>(app, "frmAccount");
        QVERIFY(accounts);
        // No row is selected by hand here: the firm has a single account of its own, as the second
        // one belongs to the contractor. The name is read back by that account's id below.
        press(control<Toolbar>(accounts, "tb"), 7);
        auto* account = open<AccountEditor>(app, "frmEditAccount");
        QVERIFY(account);
        control<QLineEdit>(account, "txt(0)")->setText("Счет");
        app.dialogs.answers = {Dialogs::Answer::Yes};
        escape(control<QLineEdit>(account, "txt(0)"));
        QVERIFY(!app.windows.find("frmEditAccount"));
        QCOMPARE(
            app.db.scalar("SELECT name FROM account WHERE id=?", {ids.account}).value().toString(),
            QString("Счет"));
        accounts->unload();

        // A new contractor, not written yet: "Да" writes it.
        app.menu("mnuDirectoryContractor");
        auto* contractors = open<GroupedReferenceWindow>(app, "frmContractor");
        QVERIFY(contractors);
        press(control<Toolbar>(contractors, "tb"), 1);
        auto* contractor = open<ContractorEditor>(app, "frmAddContractor");
        QVERIFY(contractor);
        control<QLineEdit>(contractor, "txt(0)")->setText("ООО «Новый»");
        app.dialogs.answers = {Dialogs::Answer::Yes};
        escape(control<QLineEdit>(contractor, "txt(0)"));
        QVERIFY(!app.windows.find("frmAddContractor"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM contractor WHERE name=?", {"ООО «Новый»"}), 1);
        contractors->unload();

        // A new payment order: "Да" with no payee is refused and the editor stays open.
        app.menu("mnuFileCreateAccount");
        auto* payment = open<PaymentEditor>(app, "frmAddPayment");
        QVERIFY(payment);
        control<QLineEdit>(payment, "txt(3)")->setText("1200");
        // "Да" is followed by a second message, the refusal. The record of messages grows through
        // the whole test, which is why the last one is compared.
        app.dialogs.answers = {Dialogs::Answer::Yes};
        escape(control<QLineEdit>(payment, "txt(3)"));
        QVERIFY(app.windows.find("frmAddPayment"));
        QCOMPARE(app.dialogs.texts().last(),
                 QString("Вы не выбрали организацию, которой нужно перечислить деньги!"));
        // Chosen, it saves.
        ChosenContractor payee;
        payee.id = ids.contractor;
        payee.name = LongContractor;
        payee.accounts = {{ids.contractorAccount, LongAccount}};
        payment->receiveContractor(payee);
        // The earlier answer was used up by the refused attempt, so a new one is laid ready. This
        // time the frame is closed instead of pressing Esc, which must lead to the same question.
        app.dialogs.answers = {Dialogs::Answer::Yes};
        payment->subWindow()->close();
        QApplication::processEvents();
        QVERIFY(!app.windows.find("frmAddPayment"));
        // Exactly one row also shows that the refused attempt left no order behind.
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM payment WHERE sum=1200"), 1);

        // "Закрыть" drops typing without a question.
        const qsizetype asked = app.dialogs.asked.size();
        app.menu("mnuFileCreateAccount");
        payment = open<PaymentEditor>(app, "frmAddPayment");
        QVERIFY(payment);
        control<QLineEdit>(payment, "txt(3)")->setText("77");
        click(control<QPushButton>(payment, "cmbCalcel"));
        QVERIFY(!app.windows.find("frmAddPayment"));
        // Earlier parts of the test have asked questions, so the count must equal the one noted
        // before the editor was opened, not zero.
        QCOMPARE(app.dialogs.asked.size(), asked);
    }

    // Every text box of every editor turns pasted control characters into spaces and drops a
    // lone half of a surrogate pair, whatever else its own rule takes.
    void everyBoxCleansPaste() {
        TestApp app;
        const Ids ids = fillLong(app);
        startApp(app);
        // A tab, a zero character and the first half of a surrogate pair. The first two become
        // spaces and the half is dropped, so the result is "7 7 " with four characters. Digits are
        // used so that boxes with a numeric rule have something to accept.
        const QString pasted = "7\t7" + QString(QChar(0)) + QChar(0xD83D);
        const auto clean = [](const QString& text) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text.at(i);
                // A line break is a control character too, but multi-line boxes may hold it, so it
                // is let through here.
                if (c.category() == QChar::Other_Control && c != u'\n')
                    return false;
                // A high half must be followed by a low one and a low half preceded by a high one;
                // at either end of the text the missing neighbour counts as a failure.
                if (c.isHighSurrogate() &&
                    (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
                    return false;
                if (c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
                    return false;
            }
            return true;
        };
        int plainBoxes = 0;
        everyEditor(app, ids, [&](ChildWindow* w, const QString& what) {
            for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                // Boxes the user cannot type in are skipped, and so is the line edit in a spin
                // box, whose content the spin box governs.
                if (!box->isEnabled() || box->isReadOnly() ||
                    qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
                    continue;
                // Plain means that no further rule is wrapped in a LengthLimitValidator. Such a
                // box must give the exact expected text; one with an inner rule may reject or
                // change more, so for it only the absence of bad characters is checked.
                const bool plain =
                    !box->validator() ||
                    !qobject_cast<const LengthLimitValidator*>(box->validator()) ||
                    !qobject_cast<const LengthLimitValidator*>(box->validator())->inner();
                // With everything selected the paste replaces the old content, so the result does
                // not depend on what the editor had loaded.
                box->selectAll();
                QGuiApplication::clipboard()->setText(pasted);
                box->paste();
                const QString where = what + " " + box->objectName();
                QVERIFY2(clean(box->text()), qPrintable(where));
                // The line edit of an editable combo box is checked for clean text above but not
                // for the exact result.
                if (plain && qobject_cast<QComboBox*>(box->parentWidget()) == nullptr) {
                    QCOMPARE(box->text(), QString("7 7 "));
                    ++plainBoxes;
                }
            }
            for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) {
                box->selectAll();
                // The clipboard is set anew because this text differs from the one for single-line
                // boxes: it has a line break, which must survive while the tab and the zero
                // character still become spaces.
                QGuiApplication::clipboard()->setText("раз\nдва" + pasted);
                box->paste();
                QCOMPARE(box->toPlainText(), QString("раз\nдва7 7 "));
            }
        });
        // Guards against a walk that finds hardly any boxes and so passes without testing much.
        QVERIFY(plainBoxes > 20);
    }

    // "Выход" with two editors holding typing: "Отмена" in the second keeps the program and
    // both editors; the next "Выход" asks both again.
    void exitAsksEveryEditor() {
        TestApp app;
        fillLong(app);
        startApp(app);
        app.menu("mnuToolsInfo");
        auto* info = open<frmMeInfo>(app, "frmMeInfo");
        QVERIFY(info);
        control<QLineEdit>(info, "txt(4)")->setText("1");
        app.menu("mnuFileCreateAccount");
        auto* payment = open<PaymentEditor>(app, "frmAddPayment");
        QVERIFY(payment);
        control<QLineEdit>(payment, "txt(3)")->setText("5");
        // The answers are used in the order of the questions: "Нет" for the first editor, "Отмена"
        // for the second. The first editor must survive its "Нет", since the exit as a whole was
        // called off.
        app.dialogs.answers = {Dialogs::Answer::No, Dialogs::Answer::Cancel};
        QVERIFY(!app.exit());
        QCOMPARE(app.dialogs.asked.size(), 2);
        QVERIFY(app.windows.find("frmMeInfo"));
        QVERIFY(app.windows.find("frmAddPayment"));
        app.dialogs.answers = {Dialogs::Answer::No, Dialogs::Answer::No};
        QVERIFY(app.exit());
        // The record was not cleared in between: two questions from the first attempt and two from
        // the second. A total of three would mean that the first editor's earlier answer was
        // remembered.
        QCOMPARE(app.dialogs.asked.size(), 4);
        QVERIFY(!app.main);
    }

    // At first start every list window lies inside the workspace and is as wide as its
    // columns: each column shows its whole caption and its widest value, no column lies beyond
    // the right edge, and every enabled toolbar button is on the bar, none behind "»".
    void firstStartListsShowTheirData_data() {
        // One row per list window, with the menu item that opens it, its form name and the name of
        // its list. The registry has no menu item here, which sends the test to ShowRegistry
        // instead.
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("listName");
        QTest::newRow("journal") << "mnuMagazineAccount"
                                 << "frmPayment"
                                 << "lvTable";
        QTest::newRow("banks") << "mnuDirectoryBank"
                               << "frmBank"
                               << "lvTable";
        QTest::newRow("accounts") << "mnuDirectoryBankAccountNumber"
                                  << "frmAccount"
                                  << "lvTable";
        QTest::newRow("contractors") << "mnuDirectoryContractor"
                                     << "frmContractor"
                                     << "lvTable";
        QTest::newRow("nomenclature") << "mnuDirectoryNomenclature"
                                      << "frmNomenclature"
                                      << "lvTable";
        QTest::newRow("units") << "mnuDirectoryUnits"
                               << "frmUnits"
                               << "lvTable";
        QTest::newRow("registry") << QString() << "frmRegistry"
                                  << "lvRegistry";
    }
    void firstStartListsShowTheirData() {
        QFETCH(QString, menuItem);
        QFETCH(QString, formName);
        QFETCH(QString, listName);
        TestApp app;
        // No placement is stored for the list window itself, only for the main window, so the list
        // takes the size it works out from its own columns. Data and placement must both be in
        // place before startApp.
        fillWidest(app);
        // The main window as on a laptop's screen.
        storeMainPlacement(app, QSize(1366, 740));
        startApp(app);
        if (menuItem.isEmpty()) {
            const QDate today = app.ctx.clock->today();
            // The period runs from a month ago up to today and so takes in the payment that
            // fillWidest dated today.
            ShowRegistry(app.ctx, today.addMonths(-1), today, 0);
        } else {
            app.menu(menuItem);
        }
        ChildWindow* w = app.windows.find(formName);
        QVERIFY(w);
        QApplication::processEvents();
        QMdiSubWindow* sub = w->subWindow();
        // The frame's geometry is relative to the workspace's viewport, so the two rectangles can
        // be compared without conversion.
        QVERIFY(app.main->workspace()->viewport()->rect().contains(sub->geometry()));

        auto* tb = control<QToolBar>(w, "tb");
        for (QAction* action : tb->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            // A tool bar that is too narrow hides the buttons that do not fit behind its extension
            // button. Each button is therefore checked both for being shown and for lying fully
            // within the bar.
            QWidget* button = tb->widgetForAction(action);
            const QString what = formName + ": " + action->objectName();
            QVERIFY2(button && button->isVisible(), qPrintable(what + " is hidden"));
            QVERIFY2(tb->rect().contains(QRect(button->mapTo(tb, QPoint(0, 0)), button->size())),
                     qPrintable(what + " lies beyond the bar"));
        }

        auto* list = control<ListView>(w, listName);
        const QHeaderView* header = list->header();
        // On an empty list the check of the value widths below would have nothing to measure.
        QVERIFY(list->rowCount() > 0);
        // What the shown rows need in each column, as the view measures them.
        const QAbstractItemView* view = list;
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString caption = list->columns().at(c);
            const QString what = QString("%1, column \"%2\"").arg(formName, caption);
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(QString("%1: %2 px for a caption of %3 px")
                                    .arg(what)
                                    .arg(header->sectionSize(c))
                                    .arg(header->sectionSizeHint(c))));
            // Asked through a QAbstractItemView pointer, where sizeHintForColumn is public;
            // QTreeView redeclares it as protected.
            QVERIFY2(list->columnWidth(c) >= view->sizeHintForColumn(c),
                     qPrintable(QString("%1: %2 px for values of %3 px")
                                    .arg(what)
                                    .arg(list->columnWidth(c))
                                    .arg(view->sizeHintForColumn(c))));
            // The column's left edge in the viewport plus its width must not pass the viewport's
            // width. Holding for the last column too, this means that the list needs no horizontal
            // scrolling.
            QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <=
                         list->viewport()->width(),
                     qPrintable(what + " lies beyond the right edge"));
        }
    }

    // A workspace narrower than a list's columns holds the list window all the same: it is
    // as wide as the workspace, and its columns scroll.
    void firstStartListInsideSmallWorkspace() {
        TestApp app;
        fillWidest(app);
        // 640 by 480 pixels, stored as 9600 and 7200. The rows are the same wide ones as in the
        // test above, so the journal's columns need more room than this workspace has.
        storeMainPlacement(app, QSize(640, 480));
        startApp(app);
        app.menu("mnuMagazineAccount");
        ChildWindow* w = app.windows.find("frmPayment");
        QVERIFY(w);
        QApplication::processEvents();
        const QRect workspace = app.main->workspace()->viewport()->rect();
        QVERIFY(workspace.contains(w->subWindow()->geometry()));
        // Lying inside is not enough, as a much smaller window would do that too; the window has
        // to use the full width there is.
        QCOMPARE(w->subWindow()->width(), workspace.width());
    }

    // The main window's first start lies on its screen, taking most of it, and shows its whole
    // menu bar; the accounts list its enabled buttons up to the last one.
    void firstStartShowsMenusAndButtons() {
        // Nothing is stored or filled in beforehand, so the program has to choose the main
        // window's placement by itself.
        TestApp app;
        startApp(app);
        QApplication::processEvents();
        const QRect screen = app.main->screen()->availableGeometry();
        QVERIFY(screen.contains(app.main->frameGeometry()));
        // Integer arithmetic: on a screen 1920 wide the limit is 1440, and the window must be
        // wider than that.
        QVERIFY(app.main->width() > screen.width() * 3 / 4);
        QMenuBar* bar = app.main->menuBar();
        QAction* help = app.main->menuAction("mnuHelp");
        QVERIFY(bar->rect().contains(bar->actionGeometry(help)));
        // The button Qt shows when a menu bar does not fit, found by Qt's internal name. It may be
        // absent or just hidden; either way no menu has been moved behind it.
        auto* more = bar->findChild<QToolButton*>("qt_menubar_ext_button");
        QVERIFY(!more || !more->isVisible());

        app.menu("mnuDirectoryBankAccountNumber");
        auto* accounts = open<ListWindow>(app, "frmAccount");
        QVERIFY(accounts);
        QApplication::processEvents();
        for (int position : {18, 19}) {
            QToolButton* button = control<Toolbar>(accounts, "tb")->toolButton(position);
            QVERIFY(button->isEnabled());
            QVERIFY2(button->isVisible(), qPrintable(QString("button %1 hidden").arg(position)));
            // Being visible does not exclude a button cut off at the bar's edge, so its rectangle
            // is also compared with the bar's.
            const QRect r(button->mapTo(control<Toolbar>(accounts, "tb"), QPoint(0, 0)),
                          button->size());
            QVERIFY(control<Toolbar>(accounts, "tb")->rect().contains(r));
        }
    }
};

QTEST_MAIN(tst_editorwindows)
#include "tst_editorwindows.moc"
