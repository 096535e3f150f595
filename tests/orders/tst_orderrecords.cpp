// The one reader of payment orders on both engines: the order read whole, the filter's fields
// alone and combined against a plain query of the same rows, and the pager (count, pages
// either way from any place, passed-over rows, positions) against the whole read, for the
// journal's and the registry's orders.
#include "TestDatabase.h"
#include "data/Schema.h"
#include "orders/OrderCounter.h"
#include "orders/OrderDocuments.h"
#include "orders/OrderPager.h"
#include "orders/OrderRecords.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

// Ids of the contractors that Fixture inserts into an empty table, in the order of its INSERT.
// Missing is an id with no contractor row, used for orders whose payee is gone.
enum : qint64 { First = 1, Second = 2, Marked = 3, Missing = 99 };

// A fresh database for one test, with three contractors and helpers for filling and querying it. A
// constructor cannot fail a test, so it leaves its outcome in made and why, and a test checks
// these before it uses db.
struct Fixture {
    Fixture() {
        made = database.make(db, {}, &why);
        if (!made)
            return;
        // The third contractor is marked as deleted but its row is there, so the journal still
        // lists its orders. That keeps a marked payee apart from a missing one.
        run("INSERT INTO contractor (name, isdelete) VALUES ('А', 0), ('Б', 0), ('В', 1)");
    }
    // Stops the whole run with the statement and the engine's error. A setup statement that failed
    // unnoticed would let later comparisons run against the wrong rows.
    void run(const QString& sql, const QVariantList& params = {}) {
        if (const DbResult<void> r = db.execute(sql, params); !r)
            qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().description));
    }
    // Inserts one order with the next free number and returns its id. The purpose and the sum are
    // fixed, so tests that use it vary just the date, the payee and the mark.
    qint64 add(const QString& date, qint64 contractor = First, int isdelete = 0) {
        run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
            "VALUES (?, ?, ?, 10.5, 'x', ?)",
            {++number, contractor, date, isdelete});
        // Ids grow with each insert and the test is the sole writer, so the highest id is the row
        // just added. The query is the same on both engines.
        return db.scalar("SELECT max(id) FROM payment").value().toLongLong();
    }
    // `count` orders spread over the days of 2026 and the contractors (one in ten of a marked
    // contractor, one in ten of a missing one), one in a hundred marked.
    void addMany(int count) {
        // The engines differ in how they generate rows and add days, so the statement is written
        // twice. Both must give the same orders. `count` has to be at least 1, as the recursive
        // form below yields its first row before it tests the limit.
        if (db.backend() == Database::Backend::PostgreSQL) {
            // 7919 and 365 share no factor, so 365 consecutive values of i fall on 365 different
            // days: i = 1 gives 7919 % 365 = 254, which is 12 September. Even i go to contractor
            // 1, odd ones to 2, except those ending in 3 or 7. The marked orders (i = 5, 105, ...)
            // all belong to contractor 2. The numbers are i itself, and the `number` counter of
            // add() is not moved.
            run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
                "SELECT i, CASE i % 10 WHEN 3 THEN 3 WHEN 7 THEN 99 ELSE 1 + i % 2 END, "
                "DATE '2026-01-01' + (i * 7919) % 365, i, 'p', "
                "CASE WHEN i % 100 = 5 THEN 1 ELSE 0 END FROM generate_series(1, ?) AS n(i)",
                {count});
            return;
        }
        // The same rows for SQLite. The day offset is built as a date modifier such as '+254
        // days', and the recursion stops when i reaches `count`.
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
            "SELECT i, CASE i % 10 WHEN 3 THEN 3 WHEN 7 THEN 99 ELSE 1 + i % 2 END, "
            "date('2026-01-01', '+' || ((i * 7919) % 365) || ' days'), i, 'p', "
            "CASE WHEN i % 100 = 5 THEN 1 ELSE 0 END FROM n",
            {count});
    }
    // The ids a plain query gives.
    QList<qint64> plain(const QString& sql, const QVariantList& params) {
        // Takes the first column of each row and keeps the order of the query, so the caller's
        // ORDER BY is part of what is compared.
        DbResult<QSqlQuery> q = db.query(sql, params);
        if (!q)
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.error().description));
        QList<qint64> list;
        while (q.value().next())
            list << q.value().value(0).toLongLong();
        return list;
    }
    // Declared before db, so db is destroyed first, while the database it is connected to still
    // exists.
    TestDatabase database;
    QString why;
    Database db;
    bool made = false;
    // The number given to the last order that add() inserted.
    qint64 number = 0;
};

// Keeps the order of the list, so comparing two results checks their sorting as well as their
// contents.
QList<qint64> ids(const QList<PaymentOrder>& orders) {
    QList<qint64> list;
    for (const PaymentOrder& o : orders)
        list << o.id;
    return list;
}

// The journal lists the orders whose payee row is there; the registry lists every unmarked
// order of the period, of one contractor or all.
OrderFilter listFilter(const QString& list, const QDate& from, const QDate& to, qint64 contractor) {
    OrderFilter filter = OrderFilter::interval(from, to);
    // Any list name other than "journal" gives the registry. A contractor of 0 stands for all
    // contractors, as it does in plainList().
    filter.payeeListed = list == "journal";
    filter.contractorId = contractor;
    return filter;
}

// The same orders by a query written out by hand.
QList<qint64> plainList(Fixture& f, const QString& list, const QDate& from, const QDate& to,
                        qint64 contractor) {
    // The inner join drops orders without a contractor row but does not look at the contractor's
    // own mark, so the orders of contractor 3 stay in the journal.
    QString sql = list == "journal"
                      ? "SELECT payment.id FROM payment INNER JOIN contractor ON contractor.id = "
                        "payment.id_org WHERE "
                      : "SELECT payment.id FROM payment WHERE ";
    // Both bounds are inclusive. A reversed interval needs no special case, as no date satisfies
    // both conditions.
    sql += "payment.isdelete = 0 AND payment.data_plat >= ? AND payment.data_plat <= ?";
    QVariantList params{Database::isoDate(from), Database::isoDate(to)};
    // The contractor's placeholder is the last one in the text, so its value must be appended
    // after the two dates.
    if (contractor != 0) {
        sql += " AND payment.id_org = ?";
        params << contractor;
    }
    // Orders of one day are told apart by id. Without it their order would be up to the engine and
    // the lists could not be compared.
    return f.plain(sql + " ORDER BY payment.data_plat, payment.id", params);
}

// One order of the filter's fixture as a plain query reads it.
struct Plain {
    // `account` is left empty when the account belongs to a contractor, so a comparison by own
    // account passes over it. `payeeThere` tells whether the contractor row exists, whatever its
    // mark.
    qint64 id, number, contractor;
    QString account;
    QDate date;
    double sum;
    QString purpose;
    bool marked, payeeThere;
};

// Orders whose purposes and payees hold Cyrillic of both cases, "ё", quotes, LIKE wildcards
// and FTS syntax, their search text written as a save writes it. The numbers name them.
void addSearchFixture(Fixture& f) {
    // Two names are bound and the third is written in the statement. After the three contractors
    // of the fixture these rows get ids 4, 5 and 6.
    f.run("INSERT INTO contractor (name, inn, isdelete) VALUES (?, '7701234567', 0), "
          "(?, '5009876543', 0), ('Smith & Co', '123', 0)",
          {QString("ООО «Ёлка»"), QString("Иванов ИП")});
    // The three rows were inserted together, so the first is two below the highest id: 6 - 2 = 4.
    const qint64 elka = f.db.scalar("SELECT max(id) FROM contractor").value().toLongLong() - 2;
    const struct {
        qint64 number;
        qint64 payee;
        const char* purpose;
        int marked;
    } orders[] = {
        {101, elka, "Оплата по счету №15 за ёлочные игрушки", 0},
        {202, elka + 1, "ОПЛАТА аренды \"Склад\" NEAR офис", 0},
        {1015, elka + 2, "Payment for 100% *quality* o'reilly_books C:\\папка\\счёт|x:*&!y", 0},
        {33, elka, "Возврат  займа\nпо договору AND OR NOT", 0},
        {404, elka + 1, "оплата елки", 0},
        {505, elka + 1, "оплата елки, помечено", 1},
    };
    // Each order has a sum of 1, so the expected total of a search follows from the number of
    // orders found.
    for (const auto& o : orders)
        f.run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
              "VALUES (?, ?, '2026-03-01', 1, ?, ?)",
              {o.number, o.payee, QString::fromUtf8(o.purpose), o.marked});
    // The default filter leaves out marked orders. Order 505 needs a search text too, so that its
    // absence from the results comes from its mark and not from a missing text.
    OrderFilter every;
    every.marks = OrderFilter::Marks::Any;
    // Orders inserted by plain SQL have a null search_text, and the search does not find them
    // until it is written.
    QVERIFY(OrderRecords::writeSearchText(f.db, every));
}

// Turns ids into order numbers, which the expected lists use because they do not depend on the
// engine's ids. The result is sorted, so expected lists must be in ascending order and the order
// of the search's own result is not checked here.
QList<qint64> numbersOf(Fixture& f, const QList<qint64>& ids) {
    QList<qint64> numbers;
    for (const qint64 id : ids)
        numbers
            << f.db.scalar("SELECT number FROM payment WHERE id = ?", {id}).value().toLongLong();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. No database is shared: every test makes its own, so tests can change or
// drop things freely.
class tst_orderrecords : public QObject {
    Q_OBJECT
private slots:
    // Every column of the order, the payee's name as read (empty without its row), by id,
    // by a list of ids in their own order, and the ids of a filter.
    void readsTheOrderWhole() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        // Order 1 gives each column a value of its own, so two columns swapped in the read would
        // show. Its payee is contractor 3, whose name must be read although the contractor is
        // marked.
        f.run("INSERT INTO payment (number, my_account, id_org, org_account, data_plat, aspect, "
              "iskpp, queue, commenting, sum, nds, nds_sum, auto, isdelete, status, kbk, oktmo, "
              "basis, period, docnumber, docdate, uin) VALUES (42, 7, 3, 8, '2026-05-15', "
              "'Почтой', 1, 3, 'две\r\nстроки', 1234.5, 10, 112.23, 'Только сумму НДС', 1, '01', "
              "'18210101011011000110', '45000000', 'ТП', 'МС.05.2026', '0', '0', '0')");
        // Order 2 has a payee without a row and leaves the other columns to their defaults. It is
        // dated a day before order 1, so date order and id order differ.
        f.run("INSERT INTO payment (number, id_org, data_plat, sum) VALUES (43, 99, "
              "'2026-05-14', 1)");
        // The result has two layers: value() takes the outcome of the query, and the optional
        // inside is empty when there is no such order.
        const std::optional<PaymentOrder> read = OrderRecords::read(f.db, 1).value();
        QVERIFY(read);
        const PaymentOrder& o = *read;
        QCOMPARE(o.id, 1);
        QCOMPARE(o.number, 42);
        QCOMPARE(o.myAccount, 7);
        QCOMPARE(o.idOrg, 3);
        QCOMPARE(o.orgAccount, 8);
        QCOMPARE(o.date, QDate(2026, 5, 15));
        QCOMPARE(o.aspect, "Почтой");
        QVERIFY(o.iskpp);
        QCOMPARE(o.queue, 3);
        QCOMPARE(o.commenting, "две\r\nстроки");
        QCOMPARE(o.sum, Money::fromReal(1234.5));
        QCOMPARE(o.nds, 10);
        QCOMPARE(o.ndsSum, Money::fromReal(112.23));
        QCOMPARE(o.autoText, "Только сумму НДС");
        QVERIFY(o.isDeleted);
        QCOMPARE(o.budget.status, "01");
        QCOMPARE(o.budget.kbk, "18210101011011000110");
        QCOMPARE(o.budget.oktmo, "45000000");
        QCOMPARE(o.budget.basis, "ТП");
        QCOMPARE(o.budget.period, "МС.05.2026");
        QCOMPARE(o.budget.docNumber, "0");
        QCOMPARE(o.budget.docDate, "0");
        QCOMPARE(o.budget.uin, "0");
        QCOMPARE(o.payeeName, "В");
        // Compared with what the table holds, because the version is set by the database and not
        // by this test.
        QCOMPARE(o.rowVersion,
                 f.db.scalar("SELECT row_version FROM payment WHERE id = 1").value().toLongLong());
        QCOMPARE(OrderRecords::read(f.db, 2).value()->payeeName, "");
        QVERIFY(!OrderRecords::read(f.db, 3).value());

        // The missing id 5 keeps its place as an empty entry, so the result lines up with the ids
        // asked for, index by index.
        const QList<std::optional<PaymentOrder>> byIds =
            OrderRecords::byIds(f.db, {2, 5, 1}).value();
        QCOMPARE(byIds.size(), 3);
        QCOMPARE(byIds[0]->id, 2);
        QVERIFY(!byIds[1]);
        QCOMPARE(byIds[2]->number, 42);

        OrderFilter any;
        any.marks = OrderFilter::Marks::Any;
        // Order 2 comes first because the default sort is by date: 14 May before 15 May.
        QCOMPARE(OrderRecords::ids(f.db, any).value(), (QList<qint64>{2, 1}));
        // Order 1 is marked, so the default filter leaves only order 2.
        QCOMPARE(OrderRecords::ids(f.db, {}).value(), QList<qint64>{2});
    }

    // More ids than one statement asks for are read in batches, in the order asked for.
    void manyIds() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        // Twice the batch size plus 100 orders, of which every second one is asked for. That makes
        // IdsPerRead + 50 ids, enough to need a second batch.
        f.addMany(2 * OrderRecords::IdsPerRead + 100);
        QList<qint64> wanted;
        // The ids run downwards, so rows returned in the table's own order would not pass the
        // comparison below.
        for (qint64 id = 2 * OrderRecords::IdsPerRead + 100; id >= 1; id -= 2)
            wanted << id;
        const QList<std::optional<PaymentOrder>> orders = OrderRecords::byIds(f.db, wanted).value();
        QCOMPARE(orders.size(), wanted.size());
        for (qsizetype i = 0; i < wanted.size(); ++i)
            QCOMPARE(orders[i]->id, wanted[i]);
        // The same ids as a filter field are answered in date order and not in the order given.
        // The order must hold over the whole set, so batches sorted one by one and joined would
        // fail.
        OrderFilter filter;
        filter.marks = OrderFilter::Marks::Any;
        filter.ids = wanted;
        // The wanted ids are all of one parity, because the loop above steps by 2. The parity is
        // taken from the first of them.
        const QList<qint64> inOrder =
            f.plain("SELECT id FROM payment WHERE id % 2 = ? ORDER BY data_plat, id",
                    {int(wanted.first() % 2)});
        QCOMPARE(ids(OrderRecords::list(f.db, filter).value()), inOrder);
        // The streamed read must hand over the same orders in the same order as the list, across
        // the batch boundary too.
        QList<qint64> streamed;
        QVERIFY(
            OrderRecords::each(f.db, filter, OrderRecords::Sort::DateAndId, [&](PaymentOrder&& o) {
                streamed << o.id;
                return true;
            }).ok());
        QCOMPARE(streamed, inOrder);
    }

    // What a document needs of many orders, read in batches, is what the read of each order
    // alone gives: the order, the organisation, both accounts with their banks, the payee.
    void documentsOfManyOrders() {
        // Uses a demo database in place of Fixture, because documents need the organisation,
        // accounts and banks that Fixture does not insert.
        TestDatabase database;
        Database db;
        QString why;
        DatabaseMaker::Options demo;
        demo.demo = true;
        // More orders than one batch holds, so the parts of a document are gathered over at least
        // two reads.
        demo.payments = OrderRecords::IdsPerRead + 300;
        demo.year = 2026;
        QVERIFY2(database.make(db, demo, &why), qPrintable(why));
        // An order whose payee, accounts and banks are gone is read with those parts empty.
        QVERIFY(db.execute("UPDATE payment SET id_org = 9999, my_account = 9999, org_account = "
                           "9999 WHERE id = 5"));
        OrderFilter every;
        every.marks = OrderFilter::Marks::Any;
        const QList<qint64> all = OrderRecords::ids(db, every).value();
        QCOMPARE(all.size(), demo.payments);
        // Every id is now named in the filter as well, so the list has to go through the reading
        // by batches of ids.
        every.ids = all;
        const QList<OrderDocumentData> batched =
            OrderDocuments::list(db, every, OrderRecords::Sort::DateNumberAndId).value();
        QCOMPARE(batched.size(), all.size());
        int budget = 0;
        for (qsizetype i = 0; i < batched.size(); ++i) {
            const OrderDocumentData& d = batched[i];
            // Neighbours must not go back in date, nor in number within one date. Equal numbers
            // are accepted without a look at the ids.
            if (i > 0) {
                const PaymentOrder& p = batched[i - 1].order;
                QVERIFY(p.date < d.order.date ||
                        (p.date == d.order.date && p.number <= d.order.number));
            }
            // The read of a single order is the reference. A batch that gave one order the payee
            // or the account of another would differ from it here.
            const std::optional<OrderDocumentData> one =
                OrderDocuments::read(db, d.order.id).value();
            QVERIFY(one);
            QCOMPARE(d.order.number, one->order.number);
            QCOMPARE(d.order.commenting, one->order.commenting);
            QCOMPARE(d.organisation.name, one->organisation.name);
            QCOMPARE(d.organisation.kpp, one->organisation.kpp);
            QCOMPARE(d.payerAccount.number, one->payerAccount.number);
            QCOMPARE(d.payerAccount.bik, one->payerAccount.bik);
            QCOMPARE(d.payeeAccount.bankName, one->payeeAccount.bankName);
            QCOMPARE(d.payeeAccount.corrAccount, one->payeeAccount.corrAccount);
            QCOMPARE(d.payee.fullName, one->payee.fullName);
            QCOMPARE(d.payee.inn, one->payee.inn);
            // Counted so that the check after the loop can prove that the demo data holds budget
            // orders as well as ordinary ones.
            budget += d.order.budget.isBudget() ? 1 : 0;
            // The order whose references were broken above. It must still be in the list, with
            // empty parts, and must not drop out because its rows are missing.
            if (d.order.id == 5) {
                QVERIFY(d.payee.fullName.isEmpty() && d.payerAccount.number.isEmpty());
                QVERIFY(!d.payeeAccount.hasBank);
            } else {
                // The other orders must have their parts filled in. Otherwise two equally empty
                // reads would agree with each other and prove nothing.
                QVERIFY(!d.payee.fullName.isEmpty() && d.payerAccount.hasBank);
                QCOMPARE(d.payerAccount.bik.size(), 9);
            }
        }
        QVERIFY(budget > 0);
        // Streamed, the same orders in the same order.
        QList<qint64> streamed;
        // This filter is narrower than the one for `batched`: unmarked orders of 2026 against
        // orders with any mark. The lists can be equal only while the demo data has no marked
        // orders and no dates outside 2026.
        OrderFilter year = OrderFilter::interval(QDate(2026, 1, 1), QDate(2026, 12, 31));
        QVERIFY(OrderDocuments::each(db, year, OrderRecords::Sort::DateNumberAndId,
                                     [&](OrderDocumentData&& d) {
                                         streamed << d.order.id;
                                         return true;
                                     })
                    .ok());
        QList<qint64> expected;
        for (const OrderDocumentData& d : batched)
            expected << d.order.id;
        QCOMPARE(streamed, expected);
    }

    // Each field of the filter alone and several together give the orders a plain query of
    // every row lets through, in date order or by date and number, and count them.
    void filterFields() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        // The first and the third account share a number, but the third belongs to contractor 1.
        // The own-account filter must therefore look at the owner too and leave the orders of
        // account 3 out.
        f.run("INSERT INTO account (name, r_account, id_org) VALUES "
              "('Основной', '40702810900000000001', 0), ('Запасной', '40702810900000000002', 0), "
              "('Чужой', '40702810900000000001', 1)");
        // Numbers repeat and run against the dates; purposes differ in case and hold the
        // characters of a pattern; sums sit on kopeck edges.
        const char* purposes[] = {"Оплата по счету 5", "оплата 100%", "Аренда_май", "Налог"};
        const double sums[] = {10.0, 10.01, 99.99, 100.0, 0.07};
        // The fields repeat with different periods, so their values meet in many combinations. For
        // i = 6 the payee is missing, the account is 1, the number 94, the sum 10.01, the purpose
        // the third one, and the date is 222 % 90 = 42 days after 1 January, 12 February. The row
        // is unmarked, as 6 % 11 is not 4.
        for (int i = 0; i < 60; ++i) {
            const qint64 contractor = i % 7 == 6 ? qint64(Missing) : 1 + i % 3;
            const qint64 account = 1 + i % 3;
            f.run("INSERT INTO payment (number, my_account, id_org, data_plat, sum, commenting, "
                  "isdelete) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {100 - i % 13, account, contractor,
                   Database::isoDate(QDate(2026, 1, 1).addDays((i * 37) % 90)), sums[i % 5],
                   QString::fromUtf8(purposes[i % 4]), i % 11 == 4 ? 1 : 0});
        }
        QList<Plain> rows;
        {
            // Left joins keep orders without an account or payee row, so all 60 orders are there
            // for the comparison. The rows come in date and id order, and the expected lists
            // inherit it.
            DbResult<QSqlQuery> q =
                f.db.query("SELECT payment.id, payment.number, payment.id_org, account.r_account, "
                           "account.id_org, payment.data_plat, payment.sum, payment.commenting, "
                           "payment.isdelete, contractor.id FROM payment "
                           "LEFT JOIN account ON account.id = payment.my_account "
                           "LEFT JOIN contractor ON contractor.id = payment.id_org "
                           "ORDER BY payment.data_plat, payment.id");
            QVERIFY(q);
            while (q.value().next()) {
                const QSqlQuery& r = q.value();
                // Column 4 is the owner of the account: 0 means the organisation's own, and
                // otherwise the number is left out. Column 9 is null when the join found no
                // contractor.
                rows << Plain{r.value(0).toLongLong(),
                              r.value(1).toLongLong(),
                              r.value(2).toLongLong(),
                              r.value(4).toLongLong() == 0 ? r.value(3).toString() : QString(),
                              Database::toDate(r.value(5)),
                              r.value(6).toDouble(),
                              r.value(7).toString(),
                              r.value(8).toInt() != 0,
                              !r.value(9).isNull()};
            }
        }
        QCOMPARE(rows.size(), 60);

        // One way of filling the filter, and the same rule written as a test of a plain row. `set`
        // starts from a default filter, so a case that does not touch the marks expects unmarked
        // orders.
        struct Case {
            const char* name;
            std::function<void(OrderFilter&)> set;
            std::function<bool(const Plain&)> passes;
        };
        const QDate feb1(2026, 2, 1), feb28(2026, 2, 28);
        const auto unmarked = [](const Plain& p) { return !p.marked; };
        // Sums are compared with limits half a kopeck off, such as 10.005 for 10.01, so the
        // rounding of a double cannot move an order across the edge. An empty list of ids is not
        // the same as an unset one: it lets nothing through.
        const QList<Case> cases = {
            {"nothing set: the unmarked", [](OrderFilter&) {}, unmarked},
            {"marked", [](OrderFilter& o) { o.marks = OrderFilter::Marks::Marked; },
             [](const Plain& p) { return p.marked; }},
            {"any mark", [](OrderFilter& o) { o.marks = OrderFilter::Marks::Any; },
             [](const Plain&) { return true; }},
            {"from", [&](OrderFilter& o) { o.from = feb1; },
             [&](const Plain& p) { return !p.marked && p.date >= feb1; }},
            {"to", [&](OrderFilter& o) { o.to = feb28; },
             [&](const Plain& p) { return !p.marked && p.date <= feb28; }},
            {"interval", [&](OrderFilter& o) { o = OrderFilter::interval(feb1, feb28); },
             [&](const Plain& p) { return !p.marked && p.date >= feb1 && p.date <= feb28; }},
            {"reversed interval", [&](OrderFilter& o) { o = OrderFilter::interval(feb28, feb1); },
             [](const Plain&) { return false; }},
            {"own account", [](OrderFilter& o) { o.ownAccount = "40702810900000000001"; },
             [](const Plain& p) { return !p.marked && p.account == "40702810900000000001"; }},
            {"own account of nobody", [](OrderFilter& o) { o.ownAccount = "' OR 1 = 1 --"; },
             [](const Plain&) { return false; }},
            {"contractor", [](OrderFilter& o) { o.contractorId = Second; },
             [](const Plain& p) { return !p.marked && p.contractor == Second; }},
            {"ids",
             [](OrderFilter& o) {
                 // Ids are i + 1 here. Id 5 is i = 4, a marked order, and 1000 does not exist, so
                 // orders 1 and 40 are left.
                 o.ids = QList<qint64>{5, 1, 40, 1000};
             },
             [](const Plain& p) { return !p.marked && (p.id == 5 || p.id == 1 || p.id == 40); }},
            {"no ids", [](OrderFilter& o) { o.ids = QList<qint64>{}; },
             [](const Plain&) { return false; }},
            {"number", [](OrderFilter& o) { o.number = 95; },
             [](const Plain& p) { return !p.marked && p.number == 95; }},
            {"sum from", [](OrderFilter& o) { o.sumFrom = Money::fromReal(10.01); },
             [](const Plain& p) { return !p.marked && p.sum >= 10.005; }},
            {"sum to", [](OrderFilter& o) { o.sumTo = Money::fromReal(99.99); },
             [](const Plain& p) { return !p.marked && p.sum <= 99.995; }},
            {"one sum", [](OrderFilter& o) { o.sumFrom = o.sumTo = Money::fromReal(0.07); },
             [](const Plain& p) { return !p.marked && qAbs(p.sum - 0.07) < 0.001; }},
            {"purpose, case counts", [](OrderFilter& o) { o.purpose = "Оплата"; },
             [](const Plain& p) { return !p.marked && p.purpose.contains("Оплата"); }},
            {"purpose with pattern characters", [](OrderFilter& o) { o.purpose = "0%"; },
             [](const Plain& p) { return !p.marked && p.purpose.contains("0%"); }},
            {"purpose underscore", [](OrderFilter& o) { o.purpose = "а_м"; },
             [](const Plain& p) { return !p.marked && p.purpose.contains("а_м"); }},
            {"payee listed", [](OrderFilter& o) { o.payeeListed = true; },
             [](const Plain& p) { return !p.marked && p.payeeThere; }},
            {"combined",
             [&](OrderFilter& o) {
                 // The interval replaces the whole filter, so it has to come before the other
                 // fields are set. Order i = 1 passes: 7 February, 10.01, contractor and account
                 // 2.
                 o = OrderFilter::interval(QDate(2026, 1, 10), QDate(2026, 3, 10));
                 o.ownAccount = "40702810900000000002";
                 o.contractorId = Second;
                 o.sumFrom = Money::fromReal(10.0);
                 o.sumTo = Money::fromReal(100.0);
                 o.purpose = "а";
             },
             [](const Plain& p) {
                 return !p.marked && p.date >= QDate(2026, 1, 10) && p.date <= QDate(2026, 3, 10) &&
                        p.account == "40702810900000000002" && p.contractor == Second &&
                        p.sum >= 9.995 && p.sum <= 100.005 && p.purpose.contains("а");
             }},
            {"combined, marked, listed payee, number",
             [](OrderFilter& o) {
                 // Number 100 belongs to i = 0, 13, 26, 39 and 52. The payee of 13 is missing, so
                 // it drops out, while the marked 26 stays because any mark is accepted. Four
                 // orders are left.
                 o.marks = OrderFilter::Marks::Any;
                 o.payeeListed = true;
                 o.number = 100;
             },
             [](const Plain& p) { return p.payeeThere && p.number == 100; }},
        };
        // Counts the cases with a non-empty answer. Three are empty by design: the reversed
        // interval, the account of nobody and the empty list of ids. The limit after the loop
        // leaves room for one more.
        int nonEmpty = 0;
        for (const Case& c : cases) {
            OrderFilter filter;
            c.set(filter);
            QList<qint64> expected;
            // Points into `rows`, which must not change while these pointers are in use.
            QList<const Plain*> passed;
            for (const Plain& p : rows)
                if (c.passes(p)) {
                    expected << p.id;
                    passed << &p;
                }
            nonEmpty += expected.isEmpty() ? 0 : 1;
            // The list, the ids and the count have to agree on the same filter, and the name of
            // the case is reported when one of them does not.
            QVERIFY2(ids(OrderRecords::list(f.db, filter).value()) == expected, c.name);
            QVERIFY2(OrderRecords::ids(f.db, filter).value() == expected, c.name);
            QVERIFY2(OrderRecords::count(f.db, filter).value() == expected.size(), c.name);
            // By date and number, as the bank file lists them.
            std::stable_sort(passed.begin(), passed.end(), [](const Plain* a, const Plain* b) {
                if (a->date != b->date)
                    return a->date < b->date;
                return a->number != b->number ? a->number < b->number : a->id < b->id;
            });
            QList<qint64> byNumber;
            for (const Plain* p : passed)
                byNumber << p->id;
            QVERIFY2(ids(OrderRecords::list(f.db, filter, OrderRecords::Sort::DateNumberAndId)
                             .value()) == byNumber,
                     c.name);
        }
        // The fixture lets most cases through something, so an always-empty read would fail.
        QVERIFY(nonEmpty >= int(cases.size()) - 4);
    }

    // The journal's search against the answer worked out by hand for the fixture; what is
    // typed is never SQL or FTS syntax, and the table stays.
    void searchFindsWhatIsTyped_data() {
        QTest::addColumn<QString>("typed");
        // The expected orders by number in ascending order, as numbersOf() returns them. Order 505
        // is marked and so appears in no row.
        QTest::addColumn<QList<qint64>>("numbers");
        using L = QList<qint64>;
        // ё and е count as one letter. Orders 33 and 101 match by the payee's name, order 404 by
        // its purpose.
        QTest::newRow("ё as е, payee and purpose") << "ёлк" << L{33, 101, 404};
        // 404 is not found this time: its purpose has "елки", and the whole typed word has to
        // occur.
        QTest::newRow("upper case Cyrillic") << "ЕЛКА" << L{33, 101};
        QTest::newRow("lower case finds upper") << "оплата" << L{101, 202, 404};
        // The words may match in different fields. In order 101 "оплата" is in the purpose and
        // "ёлк" is in the payee's name.
        QTest::newRow("every word must match") << "оплата ЁЛК" << L{101, 404};
        QTest::newRow("words in any order") << "игрушки оплата" << L{101};
        QTest::newRow("double quotes") << "\"склад\"" << L{202};
        // Order 202 does have quotes in its purpose. But one or two characters typed alone are
        // looked up as the start of a number or an INN, and none starts with a quote. The lone
        // percent sign below is empty for the same reason.
        QTest::newRow("lone double quote") << "\"" << L{};
        QTest::newRow("FTS NEAR") << "NEAR" << L{202};
        QTest::newRow("FTS operators") << "AND OR NOT" << L{33};
        QTest::newRow("FTS star") << "*quality*" << L{1015};
        QTest::newRow("LIKE percent") << "100%" << L{1015};
        QTest::newRow("LIKE underscore") << "_books" << L{1015};
        QTest::newRow("single quote") << "o'reilly" << L{1015};
        QTest::newRow("backslash and text search syntax") << "ПАПКА\\счет|x:*&!" << L{1015};
        QTest::newRow("text search syntax alone") << "|x:*&!y" << L{1015};
        QTest::newRow("inside a longer word") << "лочные" << L{101};
        // Finding the beginning of a word must not be enough: three orders contain "оплата" but
        // none contains "оплатах".
        QTest::newRow("its first six letters but not the word") << "оплатах" << L{};
        QTest::newRow("lone percent") << "%" << L{};
        QTest::newRow("SQL") << "'; DROP TABLE payment; --" << L{};
        QTest::newRow("Latin payee any case") << "SMITH" << L{1015};
        QTest::newRow("INN") << "7701234567" << L{33, 101};
        QTest::newRow("number inside the text") << "1015" << L{1015};
        // Two characters typed alone match the beginning of the order number: 101 and 1015.
        QTest::newRow("short: number prefix") << "10" << L{101, 1015};
        // The INN of the payee of 202 and 404 starts with 50. Order 505 starts with 50 itself but
        // is marked.
        QTest::newRow("short: INN prefix") << "50" << L{202, 404};
        // "01" is inside 101, 1015 and one INN, but at the start of none of them.
        QTest::newRow("short: not inside a number") << "01" << L{};
        // Next to a longer word a short one is searched for in the text and not as a prefix: "15"
        // is found in "№15".
        QTest::newRow("short beside a long word: its text") << "оплата 15" << L{101};
        // In the stored purpose a line break stands between these two words.
        QTest::newRow("short beside a long word: spaces collapsed") << "займа по" << L{33};
        // Typed spaces leave no words, so the search sets no condition and the whole journal is
        // listed.
        QTest::newRow("spaces only") << "   " << L{33, 101, 202, 404, 1015};
        QTest::newRow("nothing matches") << "xyz" << L{};
    }
    void searchFindsWhatIsTyped() {
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, numbers);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        addSearchFixture(f);
        // The journal without a contractor over the whole year, so just the typed text and the
        // mark decide what is found.
        OrderFilter filter = listFilter("journal", QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        filter.search = typed;
        const DbResult<QList<qint64>> found = OrderRecords::ids(f.db, filter);
        QVERIFY2(found, qPrintable(found ? QString() : found.error().description));
        QCOMPARE(numbersOf(f, found.value()), numbers);
        // The count and the pages agree with the ids.
        const DbResult<OrderTotals> totals = OrderRecords::totals(f.db, filter);
        QVERIFY(totals);
        QCOMPARE(totals.value().count, numbers.size());
        // Each order has a sum of 1, that is 100 kopecks, so five orders found must total 500.
        QCOMPARE(totals.value().sum, Money::fromKopecks(100 * numbers.size()));
        // The pager starts from no place and may take up to 100 orders, more than the fixture has,
        // so one page must equal the whole answer, order included.
        OrderPager pager(f.db, filter);
        QCOMPARE(ids(pager.read({}, true, 0, 100).value().orders), found.value());
        // Typed SQL must not have changed the table: the five unmarked orders and the marked one
        // are still there.
        QCOMPARE(f.db.scalar("SELECT count(*) FROM payment").value().toInt(), 6);
    }

    // A changed purpose or payee name is found by its new text at once.
    void searchFollowsChanges() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        addSearchFixture(f);
        OrderFilter filter = listFilter("journal", QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        filter.search = "игрушки";
        QCOMPARE(OrderRecords::ids(f.db, filter).value().size(), 1);
        // A plain UPDATE changes the purpose alone. The search text of this one order is then
        // written explicitly, before the search is tried again.
        f.run("UPDATE payment SET commenting = 'мячи' WHERE number = 101");
        OrderFilter one;
        one.marks = OrderFilter::Marks::Any;
        one.number = 101;
        QVERIFY(OrderRecords::writeSearchText(f.db, one));
        QCOMPARE(OrderRecords::ids(f.db, filter).value().size(), 0);
        // The new word is typed in capitals although it is stored in lower case.
        filter.search = "МЯЧИ";
        QCOMPARE(OrderRecords::ids(f.db, filter).value().size(), 1);
    }

    // Orders another writer stored without a search text are given one when the database is
    // next opened, and found by the search from then on; the rest keep theirs.
    void openWritesMissingSearchTexts() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        addSearchFixture(f);
        // The copies get the numbers 801, 902, 1715, 733, 1104 and 1205. Their search_text is not
        // in the column list, so it stays null as if another program had written them.
        f.run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
              "SELECT 700 + number, id_org, data_plat, sum, commenting, isdelete FROM payment");
        OrderFilter filter = listFilter("journal", QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        filter.search = "ёлк";
        // Before the database is opened again the search finds the originals and none of the
        // copies.
        QCOMPARE(numbersOf(f, OrderRecords::ids(f.db, filter).value()),
                 (QList<qint64>{33, 101, 404}));
        QCOMPARE(
            f.db.scalar("SELECT count(*) FROM payment WHERE search_text IS NULL").value().toInt(),
            6);
        // Kept from before the opening, to show that existing texts are left as they are.
        const QString kept =
            f.db.scalar("SELECT search_text FROM payment WHERE number = 101").value().toString();

        // A second connection to the same database, while the first is still open. It is the
        // opening that fills in the missing texts.
        Database again;
        QVERIFY(f.database.open(again));
        QCOMPARE(
            again.scalar("SELECT count(*) FROM payment WHERE search_text IS NULL").value().toInt(),
            0);
        QCOMPARE(numbersOf(f, OrderRecords::ids(again, filter).value()),
                 (QList<qint64>{33, 101, 404, 733, 801, 1104}));
        // The copy of order 101 is written as a save writes it; 101 keeps its own text.
        QCOMPARE(again.scalar("SELECT search_text FROM payment WHERE number = 801").value(),
                 QVariant("801" + kept.mid(3)));
        // The text starts with the order's number. The comparison above therefore drops the three
        // characters of 101 from the kept text and puts 801 in front, since payee and purpose are
        // the same.
        QCOMPARE(again.scalar("SELECT search_text FROM payment WHERE number = 101").value(),
                 QVariant(kept));
        filter.search = "ЁЛК оплата";
        // Orders 101 and 404 with their copies 801 and 1104. Orders 33 and 733 have the payee but
        // not the word "оплата".
        QCOMPARE(OrderRecords::totals(again, filter).value().count, 4);
    }

    // On a list longer than the orders a page looks through next to its place, a payee or a
    // search that many orders match and one that few match page alike: the first and the last
    // page and the page after a place, against the plain query.
    void pagesOfCommonAndRareMatches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("contractor");
        // The same condition as SQL over the plain columns, put into the test's query as it
        // stands.
        QTest::addColumn<QString>("plainCondition");
        QTest::newRow("common word") << "УСЛУГ" << qint64(0) << "payment.commenting LIKE '%услуг%'";
        QTest::newRow("common long word")
            << "Услуги" << qint64(0) << "payment.commenting LIKE '%услуги%'";
        // Of the numbers up to 6000 just 5124 contains these digits. It is divisible by 3, so its
        // purpose has the word, and one order is left to be found.
        QTest::newRow("rare words") << "услуг 5124" << qint64(0)
                                    << "payment.commenting LIKE '%услуг%' AND "
                                       "CAST(payment.number AS TEXT) LIKE '%5124%'";
        // Contractor 1 has the 3000 orders with even numbers, none of them marked. The rare word
        // in the next row narrows them to eight: 700, 1400 and so on up to 5600.
        QTest::newRow("common payee") << "" << qint64(First) << "payment.id_org = 1";
        QTest::newRow("common payee, rare word")
            << "счет" << qint64(First) << "payment.id_org = 1 AND payment.number % 700 = 0";
    }
    void pagesOfCommonAndRareMatches() {
        QFETCH(QString, typed);
        QFETCH(qint64, contractor);
        QFETCH(QString, plainCondition);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.addMany(6000);
        f.run("UPDATE payment SET commenting = 'услуги' WHERE number % 3 = 0");
        // Has to run after the update above: 2100 and 4200 are divisible by both 3 and 700 and
        // must end up with the rare word.
        f.run("UPDATE payment SET commenting = 'счет' WHERE number % 700 = 0");
        // Search texts are written after both updates, so that they hold the final purposes.
        OrderFilter every;
        every.marks = OrderFilter::Marks::Any;
        QVERIFY(OrderRecords::writeSearchText(f.db, every));
        OrderFilter filter = listFilter("journal", QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        filter.search = typed;
        filter.contractorId = contractor;
        const QList<qint64> expected =
            f.plain("SELECT payment.id FROM payment INNER JOIN contractor ON contractor.id = "
                    "payment.id_org WHERE payment.isdelete = 0 AND " +
                        plainCondition + " ORDER BY payment.data_plat, payment.id",
                    {});
        // An empty expectation would agree with a search that finds nothing.
        QVERIFY(!expected.isEmpty());
        const int n = 50;
        // OrderRecords::page() returns a backward page starting from the order nearest to the
        // place, so it is turned round before it is compared with the list. OrderPager, used in
        // the other tests, returns both directions in list order.
        const auto page = [&](const std::optional<OrderRecords::Key>& from, bool forward) {
            QList<qint64> got = ids(OrderRecords::page(f.db, filter, from, forward, 0, n).value());
            if (!forward)
                std::reverse(got.begin(), got.end());
            return got;
        };
        QCOMPARE(page({}, true), expected.mid(0, n));
        // The last 50 orders, or all of them when there are fewer, as for the rare matches.
        QCOMPARE(page({}, false), expected.mid(qMax(0, int(expected.size()) - n)));
        const qint64 middle = expected.value(expected.size() / 2);
        // A place is the date and the id together, as the date alone does not tell orders of one
        // day apart.
        const OrderRecords::Key place{
            Database::toDate(
                f.db.scalar("SELECT data_plat FROM payment WHERE id = ?", {middle}).value()),
            middle};
        // The order at the place is not part of the page after it, hence the + 1.
        QCOMPARE(page(place, true), expected.mid(expected.size() / 2 + 1, n));
        const int before = int(expected.size()) / 2;
        // The page before the place ends just short of it. With eight orders the place is at index
        // 4, and the page is the four orders at 0 to 3.
        QCOMPARE(page(place, false), expected.mid(qMax(0, before - n), qMin(n, before)));
    }

    // Each sort, both ways, read a page at a time either way and placed by position, against
    // the plain query; equal values keep the order the orders were added.
    void sortsMatchThePlainQuery_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("plainOrder");
        // `by` is the column that the plain query sorts by for each column of the list.
        const struct {
            OrderSort::Column column;
            const char* name;
            const char* by;
        } columns[] = {{OrderSort::Column::Date, "date", "payment.data_plat"},
                       {OrderSort::Column::Number, "number", "payment.number"},
                       {OrderSort::Column::Sum, "sum", "payment.sum"},
                       {OrderSort::Column::Payee, "payee", "contractor.name"}};
        // arg() fills the numbered places in ascending order, so %3 takes the second argument:
        // "payment.sum DESC, payment.id DESC". The id turns with the direction, which makes the
        // descending list the exact reverse of the ascending one.
        for (const auto& c : columns)
            for (const bool descending : {false, true})
                QTest::newRow(qPrintable(QString("%1 %2").arg(c.name, descending ? "desc" : "asc")))
                    << int(c.column) << descending
                    << QString("%1%3, payment.id%3").arg(c.by, descending ? " DESC" : "");
    }
    void sortsMatchThePlainQuery() {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QString, plainOrder);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        // Few distinct values, so that every page boundary falls among equal ones.
        for (int i = 0; i < 60; ++i)
            f.run("INSERT INTO payment (number, id_org, data_plat, sum, commenting) "
                  "VALUES (?, ?, ?, ?, 'x')",
                  {i % 4, 1 + i % 2, QString("2026-03-0%1").arg(1 + i % 3), 10.25 * (i % 5)});
        // Two contractors now share a name, so sorting by payee has to fall back on the id across
        // both of them.
        f.run("UPDATE contractor SET name = 'А' WHERE id = 2");
        // This row gets id 4, and the order added next belongs to it. It gives the payee sort a
        // second distinct name and the list its 61st order.
        f.run("INSERT INTO contractor (name, isdelete) VALUES ('Я', 0)");
        f.add("2026-03-02", 4);
        const OrderFilter filter = listFilter("journal", QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        const QList<qint64> expected =
            f.plain("SELECT payment.id FROM payment INNER JOIN contractor ON contractor.id = "
                    "payment.id_org WHERE payment.isdelete = 0 ORDER BY " +
                        plainOrder,
                    {});
        QCOMPARE(expected.size(), 61);
        OrderSort sort;
        sort.column = OrderSort::Column(column);
        sort.descending = descending;
        OrderPager pager(f.db, filter, sort);
        QList<qint64> forward;
        QVariant place;
        // Reads until an empty page comes. With 61 orders in sevens that is eight full pages, one
        // of five and the empty one, which also checks that reading past the end is not an error.
        for (;;) {
            const DbResult<OrderPager::Page> page = pager.read(place, true, 0, 7);
            QVERIFY(page);
            if (page.value().orders.isEmpty())
                break;
            forward << ids(page.value().orders);
            // The edge of this page is where the next one starts. An invalid QVariant, as at
            // first, means the end of the list from which the reading begins.
            place = page.value().last;
        }
        QCOMPARE(forward, expected);
        QList<qint64> backward;
        place = QVariant();
        for (;;) {
            const DbResult<OrderPager::Page> page = pager.read(place, false, 0, 7);
            QVERIFY(page);
            if (page.value().orders.isEmpty())
                break;
            // Each page is in list order although the reading goes backwards, so whole pages are
            // put in front of those already read.
            backward = ids(page.value().orders) + backward;
            place = page.value().first;
        }
        QCOMPARE(backward, expected);
        QCOMPARE(ids(pager.read({}, true, 20, 7).value().orders), expected.mid(20, 7));
        // The second argument is the length of the whole list. Every fifth order must be at the
        // index that the plain query gives it.
        for (int i = 0; i < expected.size(); i += 5)
            QCOMPARE(pager.position(expected[i], expected.size()).value(), i);
    }

    // The count on the worker: its own connection, the latest request answered only.
    void counterAnswersTheLatestRequest() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.addMany(3000);
        OrderCounter counter(f.db);
        // Connected before the first request, so no answer can be missed.
        QSignalSpy counted(&counter, &OrderCounter::counted);
        OrderFilter older = listFilter("journal", QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        OrderFilter newer = older;
        // A shorter interval makes the two totals differ, so an answer computed for the older
        // filter would be noticed.
        newer.to = QDate(2026, 1, 31);
        counter.start(older);
        const quint64 latest = counter.start(newer);
        QVERIFY(counted.wait(10000));
        // Lets events run a little longer after the first answer, so that a late one for the older
        // request would be counted too.
        QTest::qWait(100);
        QCOMPARE(counted.size(), 1);
        QCOMPARE(counted.first().at(0).value<quint64>(), latest);
        const OrderTotals totals = counted.first().at(1).value<OrderTotals>();
        QCOMPARE(totals, OrderRecords::totals(f.db, newer).value());
        // The lower bound is left out, as addMany() writes no date before 2026.
        QCOMPARE(totals.count, f.plain("SELECT payment.id FROM payment INNER JOIN contractor ON "
                                       "contractor.id = payment.id_org WHERE payment.isdelete = 0 "
                                       "AND payment.data_plat <= '2026-01-31'",
                                       {})
                                   .size());
        counter.start(older);
        // A cancelled request must stay unanswered: wait() gives false when no new signal comes
        // within half a second.
        counter.cancel();
        QVERIFY(!counted.wait(500));
    }

    void pagesMatchThePlainQuery_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("contractor");
        const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
        for (const char* list : {"journal", "registry"}) {
            // Starts a row with the list already filled in, so the lines below go on with the
            // second column. Every case runs once for the journal and once for the registry.
            const auto row = [list](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString("%1: %2").arg(list, name)))
                       << QString(list);
            };
            row("empty") << "none" << jan1 << dec31 << qint64(0);
            row("one row") << "one" << jan1 << dec31 << qint64(0);
            row("edges") << "edges" << jan1 << dec31 << qint64(0);
            row("edges, one contractor") << "edges" << jan1 << dec31 << qint64(First);
            // The payee is marked but its row exists, so both lists must show its order.
            row("edges, marked contractor") << "edges" << jan1 << dec31 << qint64(Marked);
            row("edges, one day") << "edges" << jan1 << jan1 << qint64(0);
            row("reversed") << "edges" << dec31 << jan1 << qint64(0);
            row("many, whole year") << "many" << jan1 << dec31 << qint64(0);
            row("many, one contractor") << "many" << jan1 << dec31 << qint64(Second);
            row("many, one month")
                << "many" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << qint64(0);
            // Empty for the journal, where the payee's row must exist, but not for the registry.
            row("many, missing payee, one month")
                << "many" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << qint64(Missing);
        }
    }
    void pagesMatchThePlainQuery() {
        QFETCH(QString, list);
        QFETCH(QString, fill);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, contractor);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        // The fill "none" matches no branch, and the database stays without orders.
        if (fill == "one") {
            f.add("2026-05-05");
        } else if (fill == "edges") {
            // Both boundary days, the days outside, a marked order, orders of a marked and of a
            // missing payee, and several orders of one day, so that the id orders a day.
            for (const char* d : {"2025-12-31", "2026-01-01", "2026-06-01", "2026-12-31",
                                  "2027-01-01", "2026-01-01"})
                f.add(d, First);
            f.add("2026-01-01", First, 1);
            f.add("2026-06-01", Marked);
            f.add("2026-01-01", Missing);
            f.add("2026-12-31", Second);
            f.add("2026-01-01", Second);
        } else if (fill == "many") {
            f.addMany(3000);
        }
        const OrderFilter filter = listFilter(list, from, to, contractor);
        OrderPager pager(f.db, filter);
        const QList<qint64> all = plainList(f, list, from, to, contractor);
        // The whole read is checked against the plain query first, so that everything below can be
        // measured against `all`.
        QCOMPARE(ids(pager.all().value()), all);
        const int n = all.size();
        // A database made by the program has the covering index; an older one is counted
        // without it until the journal gives it the index.
        QVERIFY(f.db.hasIndex(Schema::JournalIndex).value());
        // Without the index the count may be slower but must be the same. It is then created
        // again, and the count is repeated with it.
        f.run("DROP INDEX " + Schema::JournalIndex);
        QCOMPARE(pager.count().value(), n);
        QVERIFY(OrderRecords::ensureCountIndex(f.db).ok());
        QVERIFY(f.db.hasIndex(Schema::JournalIndex).value());
        QCOMPARE(pager.count().value(), n);
        // Contractor 1 has four unmarked orders in the year, contractor 2 has two, the marked
        // contractor one: seven for the journal. The order of the missing payee is the eighth in
        // the registry.
        if (fill == "edges" && contractor == 0 && from < to)
            QCOMPARE(n, list == "journal" ? 7 : 8); // the registry lists the missing payee's

        // Forward from the start and backward from the end, page by page from the edge of the
        // last one, give the plain query's rows.
        for (const int pageRows : {1, 4, 128}) {
            QList<qint64> forward, backward;
            QVariant place;
            for (;;) {
                const OrderPager::Page page = pager.read(place, true, 0, pageRows).value();
                forward << ids(page.orders);
                // A page shorter than asked for is the last one. When the length is a multiple of
                // the page size, one more read returns an empty page. Its orders are added before
                // the check, and `last` is not used after it.
                if (page.orders.size() < pageRows)
                    break;
                place = page.last;
            }
            QCOMPARE(forward, all);
            place = QVariant();
            for (;;) {
                const OrderPager::Page page = pager.read(place, false, 0, pageRows).value();
                backward = ids(page.orders) + backward;
                if (page.orders.size() < pageRows)
                    break;
                place = page.first;
            }
            QCOMPARE(backward, all);
        }
        // Rows passed over from either end, and the place of every tenth order.
        for (int at = 0; at < n; at += qMax(1, n / 10)) {
            QCOMPARE(ids(pager.read({}, true, at, 5).value().orders), all.mid(at, 5));
            // The third argument counts rows passed over from the end here. With n = 7 and at = 5
            // two orders are left, so the page is the first two and not three.
            QCOMPARE(ids(pager.read({}, false, at, 3).value().orders),
                     all.mid(qMax(0, n - at - 3), qMin(3, n - at)));
            // The place must be the same whether or not the caller passes the length of the list.
            QCOMPARE(pager.position(all[at]).value(), at);
            QCOMPARE(pager.position(all[at], n).value(), at);
        }
        if (n > 0) {
            QCOMPARE(pager.position(all.last(), n).value(), n - 1);
            QCOMPARE(pager.position(all.first(), n).value(), 0);
        }
        // Orders outside the interval, marked, of another contractor, payee-less (in the
        // journal) and missing ones have no place.
        const qint64 maxId = f.db.scalar("SELECT max(id) FROM payment").value().toLongLong();
        for (qint64 id = 0; id <= qMin<qint64>(maxId + 1, 300); ++id)
            if (!all.contains(id))
                QCOMPARE(pager.position(id, n).value(), -1);
    }

    // A hundred thousand orders from one INSERT ... SELECT: the count, the last page read from
    // the end and the place of the last order, against the plain query.
    void largeInterval() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.addMany(100000);
        // Makes sure the covering index is there before so many orders are counted.
        QVERIFY(OrderRecords::ensureCountIndex(f.db).ok());
        const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
        OrderPager pager(f.db, listFilter("journal", jan1, dec31, 0));
        const QList<qint64> all = plainList(f, "journal", jan1, dec31, 0);
        const int n = pager.count().value();
        QCOMPARE(n, all.size());
        // Of 100000 orders 10000 have no payee row and 1000 are marked, and no order is both, so
        // the journal has 89000. The limit makes sure that the test really runs on a long list.
        QVERIFY(n > 80000);
        // Read from the end, so the last page is reached without passing over the orders before
        // it.
        QCOMPARE(ids(pager.read({}, false, 0, 128).value().orders), all.mid(n - 128));
        // The costlier case: 50000 orders are passed over from the start before four are returned.
        QCOMPARE(ids(pager.read({}, true, 50000, 4).value().orders), all.mid(50000, 4));
        QCOMPARE(pager.position(all.last(), n).value(), n - 1);
        QCOMPARE(pager.position(all[n / 3], n).value(), n / 3);
    }
};

// Runs the tests without a GUI application, though still with the event loop that the signal spy
// waits on. The class is declared in a source file, so its generated moc code has to be included
// below.
QTEST_GUILESS_MAIN(tst_orderrecords)
#include "tst_orderrecords.moc"
