// Saving, marking and copying a payment order through the service the editors and the journal
// use: the checks that refuse an order (and which one did), the question about doubtful fields,
// the write of a new order and of a changed one with the version it was read with, and the
// number a new order's editor held, given back only once the order is stored.
#include "TestDatabase.h"
#include "data/Database.h"
#include "orders/BudgetRules.h"
#include "orders/NumberReservation.h"
#include "orders/OrderService.h"
#include "orders/PaymentRecords.h"
#include "orders/PaymentRules.h"

#include <QtTest>
#include <functional>

namespace {

using Outcome = OrderService::Result::Outcome;
using Check = OrderService::Check;

// A database with an own account, a payee with one account, and the organisation's details.
struct Orders {
    TestDatabase database;
    Database db;
    qint64 payerAccount = 0;
    qint64 payee = 0;
    qint64 payeeAccount = 0;
    bool made = false;

    Orders() {
        if (!database.make(db))
            return;
        const qint64 bank = db.insert("bank", {{"name", "Банк"}}).valueOr(0);
        payerAccount = db.insert("account", {{"name", "Свой"}, {"id_bank", bank}}).valueOr(0);
        payee = db.insert("contractor", {{"name", "ООО Ромашка"}}).valueOr(0);
        payeeAccount =
            db.insert("account", {{"name", "Ромашки"}, {"id_bank", bank}, {"id_org", payee}})
                .valueOr(0);
        made = bank && payerAccount && payee && payeeAccount &&
               db.insert("org_info", {{"name", "Своя"}}).ok();
    }

    OrderService::Draft draft() const {
        OrderService::Draft d;
        d.order.number = 7;
        d.order.myAccount = payerAccount;
        d.order.idOrg = payee;
        d.order.orgAccount = payeeAccount;
        d.order.date = QDate(2026, 5, 15);
        d.order.commenting = QStringLiteral("Оплата по счету 1");
        d.order.sum = Money::fromKopecks(100000);
        d.order.autoText = QStringLiteral("Не изменять текст");
        d.payerChosen = d.payeeChosen = d.payeeAccountChosen = true;
        d.payeeAccounts = 1;
        return d;
    }
    int count() { return db.scalar("SELECT COUNT(*) FROM payment").value().toInt(); }
};

// A confirmation that records the questions and answers `answer`.
struct Asked {
    bool answer = true;
    QList<QStringList> questions;
    OrderService::Confirm confirm() {
        return [this](const QStringList& problems) {
            questions << problems;
            return answer;
        };
    }
};

} // namespace

class tst_orderservice : public QObject {
    Q_OBJECT
private slots:
    void refusals_data() {
        using Change = std::function<void(OrderService::Draft&)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("field");
        QTest::newRow("no payer account") << Change([](auto& d) { d.payerChosen = false; })
                                          << int(Check::Parties) << int(PaymentRules::PayerAccount);
        QTest::newRow("no payee") << Change([](auto& d) { d.payeeChosen = false; })
                                  << int(Check::Parties) << int(PaymentRules::Payee);
        QTest::newRow("payee without accounts") << Change([](auto& d) {
            d.payeeAccounts = 0;
            d.payeeAccountChosen = false;
        }) << int(Check::Parties) << int(PaymentRules::PayeeHasNoAccount);
        QTest::newRow("payee account not chosen")
            << Change([](auto& d) { d.payeeAccountChosen = false; }) << int(Check::Parties)
            << int(PaymentRules::PayeeAccount);
        QTest::newRow("purpose too long")
            << Change([](auto& d) { d.order.commenting = QString(211, QChar(u'я')); })
            << int(Check::Purpose) << 0;
        // A budget order without its fields: the status is asked for first.
        QTest::newRow("budget fields missing") << Change([](auto& d) { d.toBudget = true; })
                                               << int(Check::Budget) << int(BudgetRules::Status);
        // The parties are checked before the purpose.
        QTest::newRow("no payee and a long purpose") << Change([](auto& d) {
            d.payeeChosen = false;
            d.order.commenting = QString(300, QChar(u'я'));
        }) << int(Check::Parties) << int(PaymentRules::Payee);
    }
    // A refused order is not written, asks nothing, and its editor keeps its number.
    void refusals() {
        using Change = std::function<void(OrderService::Draft&)>;
        QFETCH(Change, change);
        QFETCH(int, check);
        QFETCH(int, field);
        Orders o;
        QVERIFY(o.made);
        NumberReservation number(o.db);
        QVERIFY(number.propose());
        const qint64 held = number.number();
        OrderService::Draft draft = o.draft();
        change(draft);
        Asked asked;
        const OrderService::Result result =
            OrderService(o.db).save(draft, asked.confirm(), &number);
        QCOMPARE(int(result.outcome), int(Outcome::Refused));
        QCOMPARE(int(result.check), check);
        QCOMPARE(result.field, field);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(o.count(), 0);
        QVERIFY(asked.questions.isEmpty());
        QCOMPARE(number.number(), held);
    }

    // Doubtful fields are asked about once: "no" writes nothing and keeps the number held,
    // "yes" writes the order and gives the number back.
    void doubtfulFieldsAsked() {
        Orders o;
        QVERIFY(o.made);
        QVERIFY(o.db.update("contractor", o.payee, {{"inn", "7707083895"}}));
        NumberReservation number(o.db);
        QVERIFY(number.propose());
        Asked asked;
        asked.answer = false;
        OrderService service(o.db);
        OrderService::Result result = service.save(o.draft(), asked.confirm(), &number);
        QCOMPARE(int(result.outcome), int(Outcome::Declined));
        QCOMPARE(asked.questions.size(), 1);
        QVERIFY2(asked.questions[0].join(' ').contains("ИНН получателя"),
                 qPrintable(asked.questions[0].join('|')));
        QCOMPARE(o.count(), 0);
        QVERIFY(number.number() != 0);

        asked.answer = true;
        result = service.save(o.draft(), asked.confirm(), &number);
        QCOMPARE(int(result.outcome), int(Outcome::Saved));
        QCOMPARE(asked.questions.size(), 2);
        QCOMPARE(o.count(), 1);
        QCOMPARE(number.number(), 0);
        const PaymentOrder stored = *PaymentRecords::read(o.db, result.id).value();
        QCOMPARE(stored.number, 7);
        QCOMPARE(stored.commenting, QString("Оплата по счету 1"));
        QCOMPARE(stored.sum, Money::fromKopecks(100000));
        // Without a confirmation a doubtful order is not saved.
        result = service.save(o.draft(), {}, nullptr);
        QCOMPARE(int(result.outcome), int(Outcome::Declined));
        QCOMPARE(o.count(), 1);
    }

    // A changed order is written only over the version it was read with; the result gives the
    // version it has now. A version another user's save or mark moved on is refused as such.
    void changedOrderNamesItsVersion() {
        Orders o;
        QVERIFY(o.made);
        OrderService service(o.db);
        const OrderService::Result added = service.save(o.draft(), {});
        QVERIFY(added.saved());
        QCOMPARE(added.rowVersion, 0);

        OrderService::Draft edit = o.draft();
        edit.storedId = added.id;
        edit.readVersion = 0;
        edit.order.commenting = "Изменено";
        const OrderService::Result changed = service.save(edit, {});
        QVERIFY(changed.saved());
        QCOMPARE(changed.id, added.id);
        QCOMPARE(changed.rowVersion, 1);
        QCOMPARE(PaymentRecords::read(o.db, added.id).value()->commenting, QString("Изменено"));
        QCOMPARE(o.count(), 1);

        edit.order.commenting = "Поверх";
        OrderService::Result stale = service.save(edit, {});
        QCOMPARE(int(stale.outcome), int(Outcome::Failed));
        QCOMPARE(stale.failure.number, int(Database::ChangedByOther));

        QVERIFY(service.mark(added.id));
        edit.readVersion = changed.rowVersion;
        stale = service.save(edit, {});
        QCOMPARE(stale.failure.number, int(Database::ChangedByOther));
        const PaymentOrder stored = *PaymentRecords::read(o.db, added.id).value();
        QCOMPARE(stored.commenting, QString("Изменено"));
        QVERIFY(stored.isDeleted);
    }

    // A copy is a new order's fields: no id, version or mark; number, parties and purpose kept.
    void copy() {
        Orders o;
        QVERIFY(o.made);
        OrderService service(o.db);
        const OrderService::Result added = service.save(o.draft(), {});
        QVERIFY(added.saved());
        QVERIFY(o.db.update("payment", added.id, {{"sum", 5}}));
        QVERIFY(service.mark(added.id));
        const DbResult<std::optional<PaymentOrder>> copied = service.copy(added.id);
        QVERIFY(copied);
        QVERIFY(copied.value());
        const PaymentOrder& c = *copied.value();
        QCOMPARE(c.id, 0);
        QCOMPARE(c.rowVersion, 0);
        QVERIFY(!c.isDeleted);
        QCOMPARE(c.number, 7);
        QCOMPARE(c.idOrg, o.payee);
        QCOMPARE(c.orgAccount, o.payeeAccount);
        QCOMPARE(c.commenting, QString("Оплата по счету 1"));
        QCOMPARE(c.sum, Money::fromKopecks(500));

        const DbResult<std::optional<PaymentOrder>> none = service.copy(added.id + 100);
        QVERIFY(none);
        QVERIFY(!none.value());
        QVERIFY(!service.mark(added.id + 100));
    }
};

QTEST_GUILESS_MAIN(tst_orderservice)
#include "tst_orderservice.moc"
