// The payment order journal driven through the main window: which orders it lists and how, its
// interval with the dialog and the settings store, and the commands that open the editors,
// hide the journal meanwhile and list the orders anew when the editor closes.
#include "PaymentFixture.h"
#include "ScriptedFileChooser.h"
#include "data/SearchText.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentRecords.h"
#include "payments/JournalFilterBar.h"
#include "payments/JournalInterval.h"
#include "payments/JournalSource.h"
#include "payments/frmRage.h"
#include "printing/frmPreview.h"
#include "registry/frmRegistry.h"
#include "settings/SettingsStore.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pay;

namespace {

// The group separator expected in sums is the no-break space U+00A0: 1200 is compared with "1",
// this character and "200,00". An ordinary space looks the same in a failure message but does not
// match.
const QString nb = QString(QChar(0x00A0));

// Takes the cells in column order, so one comparison covers the whole row and a slice such as
// mid(2, 2) gives the sum and the payee.
QStringList rowTexts(ListView* list, int row) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->text(row, c);
    return texts;
}

// Keys from the top row down. Comparing this list checks at once which orders are shown and in
// what sequence, so a missing, extra or swapped row fails.
QStringList keys(ListView* list) {
    QStringList k;
    for (int r = 0; r < list->rowCount(); ++r)
        k << list->rowKey(r);
    return k;
}

// Turns a database id into the form the lists and the editor's payerKey use: 5 becomes "id5". The
// editor's tag holds the bare number, so it is compared without this helper.
QString key(qint64 id) {
    return "id" + QString::number(id);
}

// Sets the interval in frmRage as the user does and presses one of its buttons.
void answerInterval(const QDate& from, const QDate& to, bool apply, QString* shownFrom = nullptr) {
    // The handler runs later, when the dialog appears, so it has to be registered before the click
    // that opens it. It captures by value because this function has returned by then; a string
    // passed as shownFrom must still exist at that time.
    answerNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<frmRage*>(modal);
        // Another modal window is closed at once, so the test does not stay waiting in it and its
        // next checks can report the failure.
        if (!dialog) {
            modal->close();
            return;
        }
        // Read before the dates are changed, so the string holds what the dialog offered when it
        // opened: two ISO dates and the window title, parted by spaces.
        if (shownFrom)
            *shownFrom = dialog->dtIn->date().toString(Qt::ISODate) + " " +
                         dialog->dtOut->date().toString(Qt::ISODate) + " " + dialog->windowTitle();
        // The dates are entered for either button, so a cancelled dialog shows that entered dates
        // are dropped and not merely that nothing was typed.
        dialog->dtIn->setDate(from);
        dialog->dtOut->setDate(to);
        QTest::mouseClick(apply ? control<QPushButton>(dialog, "cmbOk")
                                : control<QPushButton>(dialog, "cmbCancel"),
                          Qt::LeftButton);
    });
}

// `count` orders of 2026 to Romashka from one INSERT ... SELECT, in no date order.
void addMany(TestApp& app, int count) {
    // Both statements make the same rows, one with generate_series for the server, one with a
    // recursive query for the file database. The day is (i * 7919) % 365 after 1 January: i = 1
    // gives 254, which is 12 September, and i = 2 gives 143, which is 24 May. The remainder is 0
    // to 364, so no date leaves 2026. 7919 and 365 share no factor, so 5000 orders put 13 or 14 on
    // each day and many rows tie on the date.
    const DbResult<void> added = app.db.execute(
        app.onServer()
            ? "INSERT INTO payment (number, my_account, id_org, org_account, data_plat, sum, "
              "commenting) SELECT i, 1, 1, 3, DATE '2026-01-01' + (i * 7919) % 365, i, "
              "'Оплата ' || i FROM generate_series(1, ?) AS n(i)"
            : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
              "INSERT INTO payment (number, my_account, id_org, org_account, data_plat, sum, "
              "commenting) SELECT i, 1, 1, 3, date('2026-01-01', '+' || ((i * 7919) % 365) || "
              "' days'), i, 'Оплата ' || i FROM n",
        {count});
    // A failed check in a helper leaves only the helper. The calling test is marked as failed but
    // runs on with whatever rows there are.
    QVERIFY(added.ok());
}

// The model's count of source reads keeps growing while the journal is open, so tests take it
// before and after an action and compare the difference.
int reads(frmPayment* j) {
    return control<ListView>(j, "lvTable")->listModel()->sourceReads();
}

// The row is within the list's viewport.
bool inView(ListView* list, int row) {
    // The centre of the first cell decides: a row cut at the edge still counts while its middle
    // shows. A row scrolled away has its rectangle outside the viewport, and one without a valid
    // rectangle counts as not in view.
    const QRect r = list->visualRect(list->model()->index(row, 0));
    return r.isValid() && list->viewport()->rect().contains(r.center());
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a function of the same name with
// _data supplies rows. Every test builds its own TestApp, so orders, settings and dialog answers
// do not carry over. The usual sequence is fill, add the orders, start, then open the journal, so
// its first listing already has them. The journal pointer stays usable while the journal is hidden
// behind an editor, but not after unload.
class tst_journal : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row. The default locale belongs to the
    // whole process, and intervalRoundTrip changes it, so without the reset a later test would run
    // under the German or British one.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // First start: the whole current year, both boundary days included, in date order.
    void firstStartInterval() {
        TestApp app;
        fill(app);
        // The orders are added out of date order, so their ids rise in a different sequence from
        // their dates. A list sorted by id would put 31 December first and fail the comparison of
        // keys below.
        const qint64 dec31 = addPayment(app, 3, QDate(2026, 12, 31));
        // This order and the one of 1 January 2027 lie one day outside the year. An interval too
        // wide by a single day at either end would list one of them.
        addPayment(app, 1, QDate(2025, 12, 31));
        const qint64 jan1 = addPayment(app, 2, QDate(2026, 1, 1));
        addPayment(app, 4, QDate(2027, 1, 1));
        const qint64 may = addPayment(app, 5, QDate(2026, 5, 15));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QVERIFY(shown(j));
        // No interval has been stored yet, so both bounds come from the current year, which is
        // 2026 for these tests.
        QCOMPARE(j->start(), QDate(2026, 1, 1));
        QCOMPARE(j->end(), QDate(2026, 12, 31));
        QCOMPARE(j->windowTitle(), "Журнал: Платежные поручения с 1 января 2026 г. по "
                                   "31 декабря 2026 г.");
        QCOMPARE(keys(control<ListView>(j, "lvTable")),
                 (QStringList{key(jan1), key(may), key(dec31)}));
        QCOMPARE(control<ListView>(j, "lvTable")->columns(),
                 (QStringList{"№", "Дата платежа", "Сумма", "Контрагент", "Содержание платежа",
                              "Состояние"}));
        // Buttons are addressed by number. As the tests below use them, 1 makes a new order, 4
        // prints, 5 previews, 7 edits, 8 views, 9 copies, 11 marks for deletion and 16 opens the
        // interval dialog. The number is passed as the message, so a failure tells which button it
        // was.
        for (int b : {1, 4, 5, 7, 8, 9, 11, 16, 18})
            QVERIFY2(control<Toolbar>(j, "tb")->isEnabled(b), qPrintable(QString::number(b)));
        for (int b : {2, 12, 14, 19})
            QVERIFY2(!control<Toolbar>(j, "tb")->isEnabled(b), qPrintable(QString::number(b)));
    }

    // What a row shows; marked orders and orders whose payee row is missing are left out.
    void rowContents() {
        TestApp app;
        fill(app);
        // Added first but dated a day later than the next one, so it must come second. Its text
        // holds a line break, which the cell and the tooltip have to show as one space.
        const qint64 two = addPayment(app, 17, QDate(2026, 3, 2), 1234.5,
                                      "Оплата по счету № 5\r\nДоговор 12", Sidorov, SidorovAccount);
        const qint64 one = addPayment(app, 9, QDate(2026, 3, 1), 1200);
        addPayment(app, 10, QDate(2026, 3, 1), 50, "marked", Romashka, RomashkaFirst, 1);
        // Contractor 99 does not exist while the account does, so it is the missing payee row
        // alone that keeps this order off the list.
        addPayment(app, 11, QDate(2026, 3, 1), 50, "no payee", 99, RomashkaFirst);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QCOMPARE(keys(control<ListView>(j, "lvTable")), (QStringList{key(one), key(two)}));
        QCOMPARE(
            rowTexts(control<ListView>(j, "lvTable"), 0),
            (QStringList{"9", "01.03.2026", "1" + nb + "200,00", "ООО \"Ромашка\"", "Оплата", ""}));
        QCOMPARE(rowTexts(control<ListView>(j, "lvTable"), 1),
                 (QStringList{"17", "02.03.2026", "1" + nb + "234,50", "ИП Сидоров",
                              "Оплата по счету № 5 Договор 12", ""}));
        QCOMPARE(control<ListView>(j, "lvTable")->toolTip(1, 4), "Оплата по счету № 5 Договор 12");
        // The role yields a number with combined alignment flags. Masking with AlignRight checks
        // the horizontal part and lets the vertical one be anything.
        const QModelIndex sum = control<ListView>(j, "lvTable")->model()->index(0, 2);
        QVERIFY(Qt::Alignment(sum.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
        // The marked order is still in the table.
        QCOMPARE(paymentCount(app), 4);
    }

    // The column "Состояние" tells what the bank did with each order; "Снять отметку" in the
    // list's menu clears it for the selected orders, and the list follows at once.
    void bankState() {
        TestApp app;
        fill(app);
        const qint64 sent = addPayment(app, 1, QDate(2026, 3, 1), 10);
        const qint64 done = addPayment(app, 2, QDate(2026, 3, 2), 20);
        const qint64 none = addPayment(app, 3, QDate(2026, 3, 3), 30);
        // The states are set before the journal opens, so the first listing must already show
        // them. Only the third order is left without one, and its cell is expected empty.
        QVERIFY(OrderRecords::setBankState(app.db, {sent}, BankState::Exported, QDate(2026, 3, 5)));
        QVERIFY(OrderRecords::setBankState(app.db, {done}, BankState::Executed, QDate(2026, 3, 6)));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        auto* list = control<ListView>(j, "lvTable");
        QCOMPARE(keys(list), (QStringList{key(sent), key(done), key(none)}));
        QCOMPARE(list->text(0, JournalSource::StateColumn), QString("Выгружено 05.03.2026"));
        QCOMPARE(list->text(1, JournalSource::StateColumn), QString("Исполнено 06.03.2026"));
        QCOMPARE(list->text(2, JournalSource::StateColumn), QString());

        // The filter bar lists the orders of one state; Esc there shows them all again.
        auto* bar = j->findChild<JournalFilterBar*>(QStringLiteral("fraFilter"));
        QVERIFY(bar);
        bar->open();
        auto* state = control<QComboBox>(bar, "cboState");
        // Entry 3 of the box stands for executed orders, 2 for exported ones, 1 for those without
        // a state and 0 for all. Each step expects a different single order, so the wait below
        // cannot be satisfied by the listing left from the step before.
        const QList<std::pair<int, QStringList>> states = {
            {3, {key(done)}}, {2, {key(sent)}}, {1, {key(none)}}};
        for (const auto& [index, listed] : states) {
            state->setCurrentIndex(index);
            // The list may follow the filter only after events have run, so the comparison is
            // retried. The title is looked at once the new listing is there.
            QTRY_COMPARE(keys(list), listed);
            QVERIFY(j->windowTitle().contains(QStringLiteral("(отбор)")));
        }
        // A count of the user's filter replaces a message in the status line; the count of a
        // listing that follows a change made elsewhere leaves it standing.
        app.main->showStatus(QStringLiteral("Сохранено: файл"));
        state->setCurrentIndex(0);
        // The sums of the three orders are 10, 20 and 30, hence 60,00. The message placed just
        // before shows that the count really replaces something.
        QTRY_COMPARE(app.main->statusText(), QString("Найдено: 3 на сумму 60,00"));
        app.main->showStatus(QStringLiteral("Сохранено: файл"));
        // The change goes through the records and not through the filter bar, which is still open
        // and set to all orders. The list has to learn of it by itself.
        QVERIFY(OrderRecords::setBankState(app.db, {none}, BankState::Exported, QDate(2026, 3, 7)));
        QTRY_COMPARE(list->text(2, JournalSource::StateColumn), QString("Выгружено 07.03.2026"));
        // The totals are awaited and pending events delivered before the status line is read.
        // Checked earlier, the message would still stand simply because the new count had not
        // arrived.
        QTRY_VERIFY(j->totals().has_value());
        QApplication::processEvents();
        QCOMPARE(app.main->statusText(), QString("Сохранено: файл"));
        QVERIFY(OrderRecords::setBankState(app.db, {none}, BankState::None, QDate()));
        QTRY_COMPARE(list->text(2, JournalSource::StateColumn), QString());

        QTest::keyClick(state, Qt::Key_Escape);
        QTRY_COMPARE(keys(list), (QStringList{key(sent), key(done), key(none)}));
        QVERIFY(!bar->isVisible());
        QCOMPARE(state->currentIndex(), 0);
        QVERIFY(!j->windowTitle().contains(QStringLiteral("(отбор)")));

        // The menu command works on the selected rows, so exactly one order is selected first; the
        // neighbour's unchanged state further down shows that only this one was cleared.
        QVERIFY(list->selectByKey(key(done)));
        QMenu* context = openListMenu(list);
        QVERIFY(context);
        QAction* clear = menuEntry(context, "Снять отметку");
        QVERIFY(clear);
        clear->trigger();
        context->close();
        QApplication::processEvents();
        QCOMPARE(list->text(1, JournalSource::StateColumn), QString());
        QCOMPARE(list->text(0, JournalSource::StateColumn), QString("Выгружено 05.03.2026"));
        // Read back from the database as well, since an empty cell alone would not prove that the
        // state was cleared in the stored order.
        QCOMPARE(OrderRecords::read(app.db, done).value()->bankState, BankState::None);
    }

    // Marking asks first; OK marks the order, which leaves the journal but stays in the table.
    void deleteRecord_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void deleteRecord() {
        QFETCH(bool, confirm);
        TestApp app;
        fill(app);
        const qint64 first = addPayment(app, 3, QDate(2026, 4, 1));
        const qint64 second =
            addPayment(app, 4, QDate(2026, 4, 2), 10, "x", Sidorov, SidorovAccount);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // The first row is selected when the journal opens, so the second is chosen here. A
        // command that ignored the selection would name the wrong order in its question.
        QVERIFY(control<ListView>(j, "lvTable")->selectByKey(key(second)));
        // The answer is queued before the click because the question is asked and answered while
        // the click is being handled.
        app.dialogs.answers << (confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        clickButton(control<Toolbar>(j, "tb"), 11);
        QCOMPARE(app.dialogs.asked.size(), 1);
        const auto& asked = app.dialogs.asked[0];
        QCOMPARE(asked.icon, Dialogs::Icon::Question);
        QCOMPARE(asked.title, "Внимание");
        QCOMPARE(asked.buttons, Dialogs::Buttons::OkCancel);
        QCOMPARE(asked.text, "Пометить запись на удаление?\nНомер: 4\nДата платежа: "
                             "02.04.2026\nКонтрагент: ИП Сидоров");
        const QStringList expected =
            confirm ? QStringList{key(first)} : QStringList{key(first), key(second)};
        QCOMPARE(keys(control<ListView>(j, "lvTable")), expected);
        // Marking sets a flag and removes no row: isdelete becomes 1 after OK and stays 0 after
        // Cancel, and the table holds two orders either way.
        QCOMPARE(payment(app, second).value("isdelete").toInt(), confirm ? 1 : 0);
        QCOMPARE(paymentCount(app), 2);
    }

    // Copy: a new order with every field of the source, its number included, while the journal
    // waits hidden; it comes back listing both.
    void copy() {
        TestApp app;
        fill(app);
        // The source is number 42 while 43 also exists, so finding 42 in the editor shows a copied
        // number and not the next free one. The payee's second account is used so that a box left
        // at its first entry is noticed.
        const qint64 source =
            addPayment(app, 42, QDate(2026, 2, 3), 555.55, "Первая строка\r\nВторая строка",
                       Romashka, RomashkaSecond);
        addPayment(app, 43, QDate(2026, 2, 4));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QVERIFY(control<ListView>(j, "lvTable")->selectByKey(key(source)));
        clickButton(control<Toolbar>(j, "tb"), 9);
        auto* e = app.windows.find<PaymentEditor>("frmAddPayment");
        QVERIFY(e);
        QVERIFY(!shown(j));
        QVERIFY(shown(e));
        QVERIFY(e->openedByJournal());
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "42");
        QCOMPARE(control<QLineEdit>(e, "txt(1)")->text(), "ООО \"Ромашка\"");
        QCOMPARE(control<QComboBox>(e, "cbAccount")->count(), 2);
        QCOMPARE(control<QComboBox>(e, "cbAccount")->currentIndex(), 1);
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "555,55");
        QCOMPARE(control<QLineEdit>(e, "txt(4)")->text(), "10");
        // The tax is not worked out again from the sum when the copy opens: 10 % contained in
        // 555,55 would be 555,55 * 10 / 110 = 50,50, yet 9,09 is expected.
        QCOMPARE(control<QLineEdit>(e, "txt(5)")->text(), "9,09");
        QCOMPARE(e->cbAuto->currentText(), "Только сумму НДС");
        QCOMPARE(e->lbl[13]->text(), "<Назначение платежа>\n В т.ч. НДС(10%) 9-09");
        // The text is stored with a carriage return and a line feed, while the edit field gives
        // back a line feed alone. The field comparison below also requires the saved copy to hold
        // the same text as the source.
        QCOMPARE(control<QPlainTextEdit>(e, "txt(7)")->toPlainText(),
                 "Первая строка\nВторая строка");
        QCOMPARE(e->cbAspect->currentText(), "Почтой");
        QVERIFY(e->chkKPP->isChecked());
        QCOMPARE(control<QLineEdit>(e, "txt(6)")->text(), "3");
        QCOMPARE(e->dtp->date(), QDate(2026, 2, 3));

        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(!app.windows.find("frmAddPayment"));
        QVERIFY(shown(j));
        QCOMPARE(paymentCount(app), 3);
        const qint64 copy = lastPaymentId(app);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 3);
        QVERIFY(control<ListView>(j, "lvTable")->findRow(key(copy)) >= 0);
        // The rows are compared field by field from column 1 on, because column 0 is the id and
        // has to differ. The field name is the message, so a failure tells which value was not
        // copied.
        QSqlRecord a = payment(app, source);
        QSqlRecord b = payment(app, copy);
        // The search text is the program's own: the source row was stored by the test.
        for (int c = 1; c < a.count(); ++c)
            if (a.fieldName(c) != "search_text")
                QVERIFY2(a.value(c) == b.value(c), qPrintable(a.fieldName(c)));
        // The expected value is built from the copy's own number and text and from the payee's
        // name and INN in the contractor table, by the same function the program has for it.
        QCOMPARE(b.value("search_text").toString(),
                 SearchText::ofOrder(
                     b.value("number").toLongLong(),
                     app.db.scalar("SELECT name FROM contractor WHERE id = ?", {b.value("id_org")})
                         .value()
                         .toString(),
                     app.db.scalar("SELECT inn FROM contractor WHERE id = ?", {b.value("id_org")})
                         .value()
                         .toString(),
                     b.value("commenting").toString()));
    }

    // Edit: the same row changes, the journal comes back and shows the change.
    void edit() {
        TestApp app;
        fill(app);
        const qint64 id = addPayment(app, 8, QDate(2026, 6, 1), 100);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // No row is selected here first: the journal selects its first row on opening, and the
        // single order is that row.
        clickButton(control<Toolbar>(j, "tb"), 7);
        auto* e = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(e);
        QVERIFY(!shown(j));
        QCOMPARE(e->windowTitle(), "Изменение платежного поручения");
        // The tag carries the id of the edited order as plain digits, without the "id" prefix of
        // the list keys.
        QCOMPARE(e->tag(), QString::number(id));
        // Keyboard focus arrives through the event loop, so the check is retried instead of made
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(e, "txt(0)"));
        QVERIFY(control<QPushButton>(e, "cmbOk")->isEnabled());
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "2500");
        // Changing the payee has to bring that payee's account along: the box is not touched here,
        // and the saved row is still expected to hold Sidorov's account.
        e->receiveContractor(contractor(app, Sidorov));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(!app.windows.find("frmEditPayment"));
        QVERIFY(shown(j));
        QCOMPARE(paymentCount(app), 1);
        const QSqlRecord r = payment(app, id);
        // Compared as whole kopecks, 2500 roubles being 250000, so that the floating-point value
        // from the database is not compared directly.
        QCOMPARE(Money::fromReal(r.value("sum").toDouble()).kopecks(), 250000);
        QCOMPARE(r.value("id_org").toLongLong(), Sidorov);
        QCOMPARE(r.value("org_account").toLongLong(), SidorovAccount);
        QCOMPARE(r.value("number").toInt(), 8);
        QCOMPARE(rowTexts(control<ListView>(j, "lvTable"), 0).mid(2, 2),
                 (QStringList{"2" + nb + "500,00", "ИП Сидоров"}));
    }

    // A stored payee account that is not among the payee's accounts is not silently replaced
    // by the first of them: saving asks for a choice and leaves the row as it was.
    void editKeepsForeignAccountUnchosen() {
        TestApp app;
        fill(app);
        // The payee is Sidorov but the account belongs to Romashka, a pair the editor cannot show
        // in its account box.
        const qint64 id = addPayment(app, 8, QDate(2026, 6, 1), 100, "x", Sidorov, RomashkaSecond);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        clickButton(control<Toolbar>(j, "tb"), 7);
        auto* e = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(e);
        QCOMPARE(control<QComboBox>(e, "cbAccount")->count(), 1);
        // The box lists Sidorov's one account but has nothing chosen. Falling back to entry 0
        // would pass the check on saving and quietly change where the money goes.
        QCOMPARE(control<QComboBox>(e, "cbAccount")->currentIndex(), -1);
        const QSqlRecord before = payment(app, id);
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QCOMPARE(app.dialogs.titles(), QStringList{"Ошибка верификации данных"});
        QCOMPARE(app.dialogs.texts(),
                 QStringList{"Выберите расчетный счет организации, которой нужно перечислить "
                             "деньги!"});
        QCOMPARE(QApplication::focusWidget(), control<QComboBox>(e, "cbAccount"));
        // The whole record is compared, so the refused save must not have written any other field
        // either. After an account is chosen, the same button saves the order.
        QCOMPARE(payment(app, id), before);
        control<QComboBox>(e, "cbAccount")->setCurrentIndex(0);
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QCOMPARE(payment(app, id).value("org_account").toLongLong(), SidorovAccount);
    }

    // The edit window's payer chooser hands back into the edit window.
    void editChoosesPayer() {
        TestApp app;
        fill(app);
        const qint64 id = addPayment(app, 8, QDate(2026, 6, 1), 100);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        clickButton(control<Toolbar>(j, "tb"), 7);
        auto* e = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(e);
        QVERIFY(pressButton(e, "cmbMyAccount"));
        QApplication::processEvents();
        auto* accounts = app.windows.find<ListWindow>("frmAccount");
        QVERIFY(accounts);
        // The account list remembers which window it is choosing for. That is how Enter leads back
        // to this editor and not to some other window.
        QCOMPARE(accounts->choosingFor(), e);
        QVERIFY(!shown(e));
        QVERIFY(control<ListView>(accounts, "lvTable")->selectByKey(key(SpareAccount)));
        QTest::keyClick(control<ListView>(accounts, "lvTable"), Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(shown(e));
        // At this point the new payer is only in the editor; the stored order is checked after OK
        // has been pressed.
        QCOMPARE(e->payerKey(), key(SpareAccount));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QCOMPARE(payment(app, id).value("my_account").toLongLong(), SpareAccount);
    }

    // View: Enter, a double click and button 8 open the order read-only; closing it brings the
    // journal back unchanged.
    void view_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double click") << "double";
        QTest::newRow("button 8") << "button";
    }
    void view() {
        QFETCH(QString, how);
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 6, 1), 100);
        const qint64 id = addPayment(app, 2, QDate(2026, 6, 2), 300);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // The second order is selected, so opening the row that is selected by default would show
        // number 1 and the sum 100 and fail.
        QVERIFY(control<ListView>(j, "lvTable")->selectByKey(key(id)));
        if (how == "enter") {
            QTest::keyClick(control<ListView>(j, "lvTable"), Qt::Key_Return);
        } else if (how == "double") {
            const QRect r = control<ListView>(j, "lvTable")
                                ->visualRect(control<ListView>(j, "lvTable")->model()->index(1, 0));
            // Mouse events for a list go to its viewport, and visualRect gives coordinates in that
            // same viewport. Row 1 is the later of the two orders, the one selected above.
            QTest::mouseDClick(control<ListView>(j, "lvTable")->viewport(), Qt::LeftButton, {},
                               r.center());
        } else {
            clickButton(control<Toolbar>(j, "tb"), 8);
        }
        QApplication::processEvents();
        // Viewing uses the same window name as editing. What tells them apart is the title, the
        // disabled fields and the disabled OK button; the closing button has to stay enabled, or
        // the window could not be left by it.
        auto* e = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(e);
        QVERIFY(!shown(j));
        QCOMPARE(e->windowTitle(), "Просмотр платежного поручения");
        QVERIFY(!control<QPushButton>(e, "cmbOk")->isEnabled());
        QVERIFY(!e->fra[0]->isEnabled());
        QVERIFY(!control<QLineEdit>(e, "txt(3)")->isEnabled());
        QCOMPARE(control<QLineEdit>(e, "txt(3)")->text(), "300,00");
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "2");
        QVERIFY(control<QPushButton>(e, "cmbCalcel")->isEnabled());
        const QSqlRecord before = payment(app, id);
        QVERIFY(pressButton(e, "cmbCalcel"));
        QApplication::processEvents();
        QVERIFY(!app.windows.find("frmEditPayment"));
        QVERIFY(shown(j));
        QCOMPARE(payment(app, id), before);
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(id));
    }

    // New order from the journal: the journal hides and comes back listing it; a new order
    // opened from the menu refreshes the open journal too.
    void addFromJournalAndMenu() {
        TestApp app;
        fill(app);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 0);
        clickButton(control<Toolbar>(j, "tb"), 1);
        auto* e = app.windows.find<PaymentEditor>("frmAddPayment");
        QVERIFY(e);
        QVERIFY(e->openedByJournal());
        QVERIFY(!shown(j));
        // The payee is the one thing a new order needs here. The editor's other starting values
        // are enough for OK to save it.
        e->receiveContractor(contractor(app, Romashka));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(shown(j));
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 1);

        // The first editor is closed by now, so the pointer is set anew. An order begun from the
        // main menu does not belong to the journal, which therefore stays shown.
        e = newPayment(app);
        QVERIFY(e);
        QVERIFY(!e->openedByJournal());
        QVERIFY(shown(j));
        e->receiveContractor(contractor(app, Sidorov));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(shown(j));
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 2);
        // The second order got the next number, 2, and is listed after the first.
        QCOMPARE(control<ListView>(j, "lvTable")->text(1, 0), "2");
    }

    // With an empty list edit, view, delete, print and preview do nothing; copy opens an empty
    // new order.
    void emptyList() {
        TestApp app;
        fill(app);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // The journal must still be shown after each button: an editor opened from it would have
        // hidden it. The checks after the loop confirm that no edit window and no question
        // appeared.
        for (int b : {4, 5, 7, 8, 11}) {
            clickButton(control<Toolbar>(j, "tb"), b);
            QVERIFY2(shown(j), qPrintable(QString::number(b)));
        }
        QTest::keyClick(control<ListView>(j, "lvTable"), Qt::Key_Return);
        QVERIFY(!app.windows.find("frmEditPayment"));
        QVERIFY(app.dialogs.asked.isEmpty());
        clickButton(control<Toolbar>(j, "tb"), 9);
        auto* e = app.windows.find<PaymentEditor>("frmAddPayment");
        QVERIFY(e);
        QVERIFY(!shown(j));
        // With no orders in the table numbering starts at "00001", and with no source row the
        // payee stays empty.
        QCOMPARE(control<QLineEdit>(e, "txt(0)")->text(), "00001");
        QCOMPARE(e->payeeKey(), "");
        // Unloading closes the editor without saving, and the journal has to come back just as it
        // does after OK or the closing button.
        QVERIFY(e->unload());
        QApplication::processEvents();
        QVERIFY(shown(j));
    }

    // The interval dialog: "Задать" applies the dates, "Отмена" keeps the old ones; either way
    // the list is read again.
    void intervalDialog_data() {
        QTest::addColumn<bool>("apply");
        QTest::newRow("Задать") << true;
        QTest::newRow("Отмена") << false;
    }
    void intervalDialog() {
        QFETCH(bool, apply);
        TestApp app;
        fill(app);
        // One order falls within 1 to 3 May and the other a month later, so the row count and keys
        // tell the applied interval from the kept one.
        const qint64 may2 = addPayment(app, 1, QDate(2026, 5, 2));
        const qint64 june = addPayment(app, 2, QDate(2026, 6, 2));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 2);
        QString shownFrom;
        // Prepared before the click because the click returns only when the dialog has closed. By
        // then shownFrom has been filled with the year's bounds the dialog started from.
        answerInterval(QDate(2026, 5, 1), QDate(2026, 5, 3), apply, &shownFrom);
        clickButton(control<Toolbar>(j, "tb"), 16);
        QCOMPARE(shownFrom, "2026-01-01 2026-12-31 Временной интервал журнала");
        QVERIFY(!app.openForms.isOpen("frmRage"));
        if (apply) {
            QCOMPARE(j->start(), QDate(2026, 5, 1));
            QCOMPARE(j->end(), QDate(2026, 5, 3));
            QCOMPARE(keys(control<ListView>(j, "lvTable")), QStringList{key(may2)});
            QCOMPARE(j->windowTitle(), "Журнал: Платежные поручения с 1 мая 2026 г. по "
                                       "3 мая 2026 г.");
        } else {
            QCOMPARE(j->start(), QDate(2026, 1, 1));
            QCOMPARE(keys(control<ListView>(j, "lvTable")), (QStringList{key(may2), key(june)}));
        }
    }

    // An interval whose start is after its end lists nothing.
    void reversedInterval() {
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 5, 2));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // The order of 2 May lies between the two dates, so an interval silently put into the
        // right order would list it. An empty list shows that the bounds are taken as entered.
        answerInterval(QDate(2026, 6, 1), QDate(2026, 5, 1), true);
        clickButton(control<Toolbar>(j, "tb"), 16);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 0);
    }

    // The interval is stored month/day/year when the journal closes and read back the same
    // whatever the system's date format.
    void intervalRoundTrip_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    }
    void intervalRoundTrip() {
        QFETCH(QLocale, locale);
        // Set before TestApp is created, so that everything built in this test works under the
        // locale of the data row. It replaces the Russian default from init.
        QLocale::setDefault(locale);
        TestApp app;
        fill(app);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // Both dates stay valid with day and month exchanged: 5/1/2026 read the British way is 5
        // January and 5/3/2026 is 5 March. A reading that followed the locale would therefore give
        // wrong dates without an error, and the last two checks would notice.
        answerInterval(QDate(2026, 5, 1), QDate(2026, 5, 3), true);
        clickButton(control<Toolbar>(j, "tb"), 16);
        QVERIFY(j->unload());
        QApplication::processEvents();
        // The values are read through a newly opened store, so they must really have been written
        // when the journal closed and not merely be held in memory.
        auto store = app.reopenSettings();
        QCOMPARE(store->value("Zelvano\\Window", "frmPayment", "IntervalIN"), "5/1/2026");
        QCOMPARE(store->value("Zelvano\\Window", "frmPayment", "IntervalOUT"), "5/3/2026");

        // Closing ended the first journal window, so the new one is fetched; its interval can come
        // only from the stored values.
        j = journal(app);
        QVERIFY(j);
        QCOMPARE(j->start(), QDate(2026, 5, 1));
        QCOMPARE(j->end(), QDate(2026, 5, 3));
    }

    // A stored interval that cannot be read falls back to the current year's bounds.
    void unreadableStoredInterval() {
        TestApp app;
        fill(app);
        // The start is written with dots and cannot be read as month/day/year, while the end can.
        // Only the start may fall back, to 1 January; the end must remain 30 June, so each bound
        // is judged by itself.
        app.settings->setValue("Zelvano\\Window", "frmPayment", "IntervalIN", "01.05.2026");
        app.settings->setValue("Zelvano\\Window", "frmPayment", "IntervalOUT", "6/30/2026");
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QCOMPARE(j->start(), QDate(2026, 1, 1));
        QCOMPARE(j->end(), QDate(2026, 6, 30));
    }

    // "Предварительный просмотр" shows the selected order in the preview window; "Печать"
    // goes to the configured printer, and says so when there is none.
    void previewAndPrint() {
        TestApp app;
        fill(app);
        addPayment(app, 12, QDate(2026, 6, 1), 100);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        clickButton(control<Toolbar>(j, "tb"), 5);
        ChildWindow* preview = app.windows.find("frmPreview");
        QVERIFY(preview);
        QVERIFY(preview->windowTitle().startsWith("Просмотр: Платежное поручение"));
        QVERIFY(preview->unload());
        QApplication::processEvents();
        // No printer is installed in this test, so the command has to end in a message. The
        // preview above works without one.
        clickButton(control<Toolbar>(j, "tb"), 4);
        QCOMPARE(app.dialogs.texts(), QStringList{"На вашем компьютере нет доступного принтера"});
    }

    // With several rows selected, "Печать", "Предварительный просмотр" and "Сохранить в PDF..."
    // act on all of them together, in the journal's order; with one row the order is printed
    // and previewed alone, as without a selection of many.
    void selectedRowsTogether_data() {
        QTest::addColumn<bool>("many");
        QTest::newRow("three rows") << true;
        QTest::newRow("one row") << false;
    }
    void selectedRowsTogether() {
        QFETCH(bool, many);
        TestApp app;
        fill(app);
        // The three orders get the ids 1, 2 and 3, but by date their numbers run 13, 14, 12.
        // Output in the sequence of ids would give 12, 13, 14 and fail.
        addPayment(app, 12, QDate(2026, 6, 3), 100);
        addPayment(app, 13, QDate(2026, 6, 1), 200);
        addPayment(app, 14, QDate(2026, 6, 2), 300);
        app.printers.installed = {FakePrinterSystem::laser()};
        start(app);
        // The chosen printer is looked up by name, so the setting has to name the one installed
        // above.
        app.settings->setValue("Zelvano", "Setting", "Printer", "HP LaserJet 1020");
        frmPayment* j = journal(app);
        QVERIFY(j);
        auto* list = control<ListView>(j, "lvTable");
        QCOMPARE(list->rowCount(), 3);
        // The single selected order is id 3, number 14, which stands in the middle of the list.
        // Neither the first nor the last row would pass for it.
        if (many)
            list->selectAll();
        else
            QVERIFY(list->selectByKey(key(3)));
        QApplication::processEvents();

        clickButton(control<Toolbar>(j, "tb"), Toolbar::Print);
        // Only several orders at once call for a confirmation, which tells their number and the
        // copies. One order is printed without a question.
        QCOMPARE(app.dialogs.texts(),
                 many ? QStringList{"Напечатать платежных поручений: 3 (копий: 1)?"}
                      : QStringList());
        // All three orders go out in one print job, not in one job each.
        QCOMPARE(app.printers.jobs.size(), 1);
        QStringList titles;
        // Picks the order numbers out of the printed texts in the sequence they were printed. The
        // heading up to the number, its last space included, is 22 characters long, which is why
        // mid(22) leaves "13" of "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N 13".
        for (const QString& t : app.printers.lastJobTexts())
            if (t.startsWith("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N "))
                titles << t.mid(22);
        QCOMPARE(titles, many ? QStringList({"13", "14", "12"}) : QStringList{"14"});

        clickButton(control<Toolbar>(j, "tb"), Toolbar::PrintPreview);
        auto* preview = app.windows.find<frmPreview>("frmPreview");
        QVERIFY(preview);
        // Each order takes one page of the preview.
        QCOMPARE(preview->pageCount(), many ? 3 : 1);
        QVERIFY(preview->unload());
        QApplication::processEvents();

        // The action is found by name among the journal's children and triggered directly. The
        // menu is opened only to see that it offers the entry.
        auto* pdf = j->findChild<QAction*>("mnuSavePdf");
        QVERIFY(pdf);
        QVERIFY(menuEntries(openListMenu(list)).contains("Сохранить в PDF..."));
        QApplication::processEvents();
        ScriptedFileChooser chooser; // cancelled: only the proposal is looked at
        app.ctx.files = &chooser;
        app.dialogs.asked.clear();
        pdf->trigger();
        QCOMPARE(chooser.proposed.size(), 1);
        // The proposed file name carries the number of orders when there are several and the
        // order's own number when there is one.
        QVERIFY(chooser.proposed.first().endsWith(many ? "Платежные поручения (3).pdf"
                                                       : "Платежное поручение N 14.pdf"));
    }

    // Closing an editor without saving and leaving the interval as it was read nothing again.
    void unchangedReadsNothing_data() {
        QTest::addColumn<QString>("how");
        for (const char* how :
             {"view", "edit cancel", "add cancel", "interval cancel", "interval unchanged"})
            QTest::newRow(how) << how;
    }
    void unchangedReadsNothing() {
        QFETCH(QString, how);
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 6, 1));
        const qint64 second = addPayment(app, 2, QDate(2026, 6, 2));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // The selection is made and its events handled before the count is taken, so that any
        // reads they cause are not blamed on the action under test.
        QVERIFY(control<ListView>(j, "lvTable")->selectByKey(key(second)));
        QApplication::processEvents();
        const int before = reads(j);
        if (how.startsWith("interval")) {
            // The journal's own bounds are entered again. With "interval unchanged" they are
            // confirmed with OK, so applying an equal interval must not read the list either.
            answerInterval(j->start(), j->end(), how == "interval unchanged");
            clickButton(control<Toolbar>(j, "tb"), 16);
        } else {
            clickButton(control<Toolbar>(j, "tb"), how == "view"          ? 8
                                                   : how == "edit cancel" ? 7
                                                                          : 1);
            // Viewing and editing share one window name; only a new order opens the other.
            auto* e = app.windows.find<PaymentEditor>(how == "add cancel" ? "frmAddPayment"
                                                                          : "frmEditPayment");
            QVERIFY(e);
            QVERIFY(pressButton(e, "cmbCalcel"));
        }
        QApplication::processEvents();
        QVERIFY(shown(j));
        QCOMPARE(reads(j), before);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 2);
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(second));
    }

    // On many orders the list reads the rows it shows: the count, the first page, and the
    // last page for "select last and scroll", whose rows are those of the plain query. A saved
    // order comes back selected and in view without the interval being read again.
    void manyOrders() {
        TestApp app;
        fill(app);
        addMany(app, 5000);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        // Watches the list's model for the rest of the test and reports broken row or change
        // signals as failures of this test.
        QAbstractItemModelTester tester(control<ListView>(j, "lvTable")->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The reference listing: every order of the same interval read by one plain query. Rows of
        // the paged list are compared with it by index, so a page fetched from the wrong place
        // shows up as a wrong key.
        const QList<PaymentOrder> all =
            OrderRecords::list(app.db, JournalSource::filterOf(j->start(), j->end())).value();
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), all.size());
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(all.first().id));
        // A bound rather than an exact figure. It is far below what reading all 5000 rows page by
        // page would need.
        QVERIFY(reads(j) <= 3);

        const int opened = reads(j);
        control<ListView>(j, "lvTable")->selectLastAndScroll();
        QApplication::processEvents();
        QVERIFY(reads(j) - opened <= 2);
        const int last = int(all.size()) - 1;
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(all.last().id));
        QVERIFY(inView(control<ListView>(j, "lvTable"), last));
        // Looks at the last 20 rows, indexes 4999 down to 4980. They come from the part of the
        // list loaded by scrolling, and their keys, numbers and tooltips must all belong to the
        // same order.
        for (int row = last; row > last - 20; --row) {
            QCOMPARE(control<ListView>(j, "lvTable")->rowKey(row), key(all[row].id));
            QCOMPARE(control<ListView>(j, "lvTable")->text(row, 0),
                     QString::number(all[row].number));
            QCOMPARE(control<ListView>(j, "lvTable")->toolTip(row, 4), all[row].commenting);
        }

        // Edit an order in the middle: it stays selected and in view.
        const int middle = int(all.size()) / 2;
        // Row 2500 lies far from both the first and the last page. Only the sum is changed, not
        // the date, so the order must be found at the same index after saving.
        QVERIFY(control<ListView>(j, "lvTable")->selectRow(middle));
        clickButton(control<Toolbar>(j, "tb"), 7);
        auto* e = app.windows.find<PaymentEditor>("frmEditPayment");
        QVERIFY(e);
        typeAndEnter(control<QLineEdit>(e, "txt(3)"), "777");
        // Counted just before saving, so opening the editor and typing are left out. The limit of
        // 4 covers all that the return to the journal may read.
        const int beforeSave = reads(j);
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(shown(j));
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(all[middle].id));
        QVERIFY(inView(control<ListView>(j, "lvTable"), middle));
        QCOMPARE(control<ListView>(j, "lvTable")->text(middle, 2), "777,00");
        QVERIFY(reads(j) - beforeSave <= 4);

        // A new order of 31 December, made from the journal, is the last row, selected.
        clickButton(control<Toolbar>(j, "tb"), 1);
        e = app.windows.find<PaymentEditor>("frmAddPayment");
        QVERIFY(e);
        e->receiveContractor(contractor(app, Sidorov));
        // Other orders already fall on 31 December, and the new one has to follow them too. With
        // 5000 rows before it, its index is 5000.
        e->dtp->setDate(QDate(2026, 12, 31));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), all.size() + 1);
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(lastPaymentId(app)));
        QCOMPARE(control<ListView>(j, "lvTable")->selectedRow(), int(all.size()));
        QVERIFY(inView(control<ListView>(j, "lvTable"), int(all.size())));
    }

    // A new order dated outside the interval is not listed; the selection stays where it was.
    void savedOutsideInterval() {
        TestApp app;
        fill(app);
        addPayment(app, 1, QDate(2026, 6, 1));
        const qint64 second = addPayment(app, 2, QDate(2026, 6, 2));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        QVERIFY(control<ListView>(j, "lvTable")->selectByKey(key(second)));
        clickButton(control<Toolbar>(j, "tb"), 1);
        auto* e = app.windows.find<PaymentEditor>("frmAddPayment");
        QVERIFY(e);
        e->receiveContractor(contractor(app, Sidorov));
        // Five days past the end of the interval. The order must reach the table, which then holds
        // three, without appearing in the list or taking the selection along.
        e->dtp->setDate(QDate(2027, 1, 5));
        QVERIFY(pressButton(e, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(shown(j));
        QCOMPARE(paymentCount(app), 3);
        QCOMPARE(control<ListView>(j, "lvTable")->rowCount(), 2);
        QCOMPARE(control<ListView>(j, "lvTable")->selectedKey(), key(second));
    }

    // An order saved in an editor is listed in the open journal at once, selected; one saved
    // by another program (another user on the server) soon after, with the selection kept. The
    // open registry stays as it was listed.
    void changesReachOpenLists() {
        TestApp app;
        fill(app);
        const qint64 first = addPayment(app, 1, QDate(2026, 6, 1));
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        ListView* list = control<ListView>(j, "lvTable");
        // The registry command first opens a dialog of its own, so the answer that presses its OK
        // has to be waiting before the menu entry is called.
        answerNextModal([](QWidget* modal) { QVERIFY(pressButton(modal, "cmbOk")); });
        app.menu("mnuRegistryAccount");
        auto* registry = app.windows.find<frmRegistry>("frmRegistry");
        QVERIFY(registry);
        QCOMPARE(registry->lvRegistry->rowCount(), 1);
        QCOMPARE(keys(list), QStringList{key(first)});

        // The editor comes from the main menu: the journal stays shown beside it.
        PaymentEditor* e = newPayment(app);
        QVERIFY(e);
        QVERIFY(shown(j));
        e->receiveContractor(contractor(app, Sidorov));
        QVERIFY(pressButton(e, "cmbOk"));
        // No events are processed between saving and the next check of the list, so the journal
        // must have taken up the order before the button press returned.
        const qint64 saved = lastPaymentId(app);
        // Dated today, before the first one.
        QCOMPARE(keys(list), (QStringList{key(saved), key(first)}));
        QCOMPARE(list->selectedKey(), key(saved));
        QCOMPARE(registry->lvRegistry->rowCount(), 1);

        // A second connection to the same database plays the other program. What it writes does
        // not pass through the application's own connection, so the journal has to find out from
        // the database.
        Database other;
        const DbResult<void> opened = app.onServer() ? other.connectServer(app.location.server)
                                                     : other.connectFile(app.databasePath());
        QVERIFY2(opened, qPrintable(opened.error().description));
        // The order just saved serves as a pattern with valid payer and payee. Inserting it makes
        // a new row with an id of its own, dated last of the three so that it belongs at the end.
        PaymentOrder order = *PaymentRecords::read(other, saved).value();
        order.number = 3;
        order.date = QDate(2026, 7, 1);
        const DbResult<qint64> byOther = PaymentRecords::insert(other, order);
        QVERIFY(byOther);
        // News from another connection may take a while, so up to ten seconds are allowed. Once
        // the third row is there, the sequence and the kept selection are checked.
        QTRY_COMPARE_WITH_TIMEOUT(keys(list).size(), 3, 10000);
        QCOMPARE(keys(list), (QStringList{key(saved), key(first), key(byOther.value())}));
        QCOMPARE(list->selectedKey(), key(saved));
        QCOMPARE(registry->lvRegistry->rowCount(), 1);
    }

    // The journal's columns keep their widths under its own settings path.
    void columnWidths() {
        TestApp app;
        fill(app);
        start(app);
        frmPayment* j = journal(app);
        QVERIFY(j);
        const int firstStart = control<ListView>(j, "lvTable")->firstStartWidthsTwips().at(0);
        // Column 4 here is stored under "5", as the settings count columns from one. Widths are in
        // twips in both places, so 3000 is expected back unconverted.
        control<ListView>(j, "lvTable")->setColumnWidthTwips(4, 3000);
        QVERIFY(j->unload());
        QApplication::processEvents();
        auto store = app.reopenSettings();
        QCOMPARE(store->value("Zelvano\\Window\\frmPayment", "ColumnWidth", "5"), "3000");
        // A column nobody touched is stored as well, with the width it had at first start.
        QCOMPARE(store->value("Zelvano\\Window\\frmPayment", "ColumnWidth", "1"),
                 QString::number(firstStart));
    }
};

// Supplies the main function with the application object and runs the slots. The include after it
// is needed because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(tst_journal)
#include "tst_journal.moc"
