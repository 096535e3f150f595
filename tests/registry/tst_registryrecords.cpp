// The registry's reads and its snapshot: the ids of a period's orders against the orders
// made, the rows of the listed orders read by id, the snapshot's rows and places, and a
// snapshot that stays as listed while another connection adds, marks and changes orders.
#include "TestDatabase.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentRecords.h"
#include "registry/RegistryRecords.h"
#include "registry/RegistrySnapshot.h"

#include <QtTest>

namespace {

enum : qint64 { First = 1, Second = 2, Marked = 3, Missing = 99 };

const QDate Jan1(2026, 1, 1);
const QDate Dec31(2026, 12, 31);

struct Fixture {
    Fixture() {
        made = database.make(db, {}, &why);
        if (!made)
            return;
        run("INSERT INTO contractor (name, isdelete) VALUES ('А', 0), ('Б', 0), ('В', 1)");
    }
    void run(const QString& sql, const QVariantList& params = {}) {
        if (const DbResult<void> r = db.execute(sql, params); !r)
            qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().description));
    }
    void add(const QString& date, qint64 contractor, int isdelete = 0) {
        run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
            "VALUES (?, ?, ?, 10.5, 'x', ?)",
            {++number, contractor, date, isdelete});
    }
    // Both boundary days, the days outside, a marked order, orders of a marked and of a
    // missing payee, and several orders of one day, so that the id orders a day; ids 1 to 11.
    void addEdges() {
        for (const char* d :
             {"2025-12-31", "2026-01-01", "2026-06-01", "2026-12-31", "2027-01-01", "2026-01-01"})
            add(d, First);
        add("2026-01-01", First, 1);
        add("2026-06-01", Marked);
        add("2026-01-01", Missing);
        add("2026-12-31", Second);
        add("2026-01-01", Second);
    }
    // The order i of addMany(), id i.
    static qint64 manyContractor(int i) {
        if (i % 10 == 3)
            return Marked;
        if (i % 10 == 7)
            return Missing;
        return 1 + i % 2;
    }
    static QDate manyDate(int i) { return Jan1.addDays((i * 7919) % 365); }
    static bool manyMarked(int i) { return i % 100 == 5; }
    // `count` orders spread over the days of 2026 and the contractors (one in ten of a marked
    // contractor, one in ten of a missing one), one in a hundred marked; order i has id and
    // number i and the amount i.
    void addMany(int count) {
        if (db.backend() == Database::Backend::PostgreSQL) {
            run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
                "SELECT i, CASE i % 10 WHEN 3 THEN 3 WHEN 7 THEN 99 ELSE 1 + i % 2 END, "
                "DATE '2026-01-01' + (i * 7919) % 365, i, 'p', "
                "CASE WHEN i % 100 = 5 THEN 1 ELSE 0 END FROM generate_series(1, ?) AS n(i)",
                {count});
            return;
        }
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
            "SELECT i, CASE i % 10 WHEN 3 THEN 3 WHEN 7 THEN 99 ELSE 1 + i % 2 END, "
            "date('2026-01-01', '+' || ((i * 7919) % 365) || ' days'), i, 'p', "
            "CASE WHEN i % 100 = 5 THEN 1 ELSE 0 END FROM n",
            {count});
    }
    // The ids addMany(count) lists for the period and contractor, worked out from the rule
    // that made them: by date, then by id.
    static QList<qint64> manyListed(int count, const QDate& from, const QDate& to,
                                    qint64 contractor) {
        QList<QPair<QDate, qint64>> keys;
        for (int i = 1; i <= count; ++i)
            if (!manyMarked(i) && manyDate(i) >= from && manyDate(i) <= to &&
                (contractor == 0 || manyContractor(i) == contractor))
                keys.append({manyDate(i), i});
        std::sort(keys.begin(), keys.end());
        QList<qint64> ids;
        for (const auto& k : keys)
            ids << k.second;
        return ids;
    }
    TestDatabase database;
    QString why;
    Database db;
    bool made = false;
    qint64 number = 0;
};

QList<qint64> ids(const QList<RegistryRecords::Row>& rows) {
    QList<qint64> list;
    for (const RegistryRecords::Row& r : rows)
        list << r.id;
    return list;
}

QStringList numbers(const QVector<RegistryRow>& rows) {
    QStringList list;
    for (const RegistryRow& r : rows)
        list << r.DocNumber;
    return list;
}

} // namespace

class tst_registryrecords : public QObject {
    Q_OBJECT
private slots:
    // The ids of a period's orders, and the snapshot made of them: its count, its rows read
    // from any place (across the chunks it reads together), the place of each order, and its
    // printed rows, numbered through in the listed order.
    void snapshotListsThePeriod_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("contractor");
        QTest::addColumn<QList<qint64>>("expected"); // for the edges
        using Ids = QList<qint64>;
        // The orders of a marked and of a missing payee are listed, the marked order and the
        // days outside are not.
        QTest::newRow("empty") << "none" << Jan1 << Dec31 << qint64(0) << Ids{};
        QTest::newRow("edges, all")
            << "edges" << Jan1 << Dec31 << qint64(0) << Ids{2, 6, 9, 11, 3, 8, 4, 10};
        QTest::newRow("edges, one contractor")
            << "edges" << Jan1 << Dec31 << qint64(First) << Ids{2, 6, 3, 4};
        QTest::newRow("edges, marked contractor")
            << "edges" << Jan1 << Dec31 << qint64(Marked) << Ids{8};
        QTest::newRow("edges, one day") << "edges" << Jan1 << Jan1 << qint64(0) << Ids{2, 6, 9, 11};
        QTest::newRow("reversed") << "edges" << Dec31 << Jan1 << qint64(0) << Ids{};
        QTest::newRow("many, all") << "many" << Jan1 << Dec31 << qint64(0) << Ids{};
        QTest::newRow("many, one contractor") << "many" << Jan1 << Dec31 << qint64(Second) << Ids{};
        QTest::newRow("many, missing payee, one month")
            << "many" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << qint64(Missing) << Ids{};
    }
    void snapshotListsThePeriod() {
        QFETCH(QString, fill);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, contractor);
        QFETCH(QList<qint64>, expected);
        constexpr int Many = 3000;
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        if (fill == "edges") {
            f.addEdges();
        } else if (fill == "many") {
            f.addMany(Many);
            expected = Fixture::manyListed(Many, from, to, contractor);
            QVERIFY(expected.size() > 0);
        }
        QCOMPARE(RegistryRecords::listedIds(f.db, from, to, contractor).value(), expected);

        RegistrySnapshot snapshot(f.db, from, to, contractor);
        QCOMPARE(snapshot.count(), 0); // nothing is read before it is taken
        QVERIFY(snapshot.take().ok());
        const int n = expected.size();
        QCOMPARE(snapshot.count(), n);
        QCOMPARE(snapshot.ids(), expected);
        // Windows of rows at every tenth place, some across a chunk's edge, read in an order
        // that leaves chunks half read by a window before the next one reads them whole.
        for (const int size : {1, 5, RegistrySnapshot::ChunkRows + 3})
            for (int at = n - 1; at >= 0; at -= qMax(1, n / 10))
                QCOMPARE(ids(snapshot.rows(at, size).value()), expected.mid(at, size));
        QCOMPARE(ids(snapshot.rows(0, n + 10).value()), expected);
        QVERIFY(snapshot.rows(n, 5).value().isEmpty());
        for (int at = 0; at < n; ++at)
            QCOMPARE(snapshot.position(expected[at]), at);
        // Orders outside the period, marked, of another contractor and missing ones have no
        // place.
        for (qint64 id = 1; id <= 300; ++id)
            if (!expected.contains(id))
                QCOMPARE(snapshot.position(id), -1);

        const QVector<RegistryRow> printed = snapshot.printRows().value();
        QCOMPARE(printed.size(), n);
        QStringList ordinals, listedNumbers;
        for (int i = 0; i < n; ++i) {
            ordinals << QString::number(i + 1);
            // The orders are numbered as they were added: the number is the id.
            listedNumbers << QString::number(expected[i]);
        }
        QStringList printedOrdinals;
        for (const RegistryRow& r : printed)
            printedOrdinals << r.Ordinal;
        QCOMPARE(printedOrdinals, ordinals);
        QCOMPARE(numbers(printed), listedNumbers);

        // The rows by id come in the order asked for, in reads of many batches too.
        QList<qint64> backward(expected.crbegin(), expected.crend());
        QCOMPARE(ids(RegistryRecords::rows(f.db, backward).value()), backward);
    }

    // A snapshot keeps its orders, their order and their rows as listed while another user
    // adds an order of the period, marks two listed ones (one already read, one not) and
    // changes a read one; printing gives exactly those rows. Taken anew, it lists the period as
    // it now is.
    void snapshotStaysAsListed() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.addMany(1000);
        const QList<qint64> listed = Fixture::manyListed(1000, Jan1, Dec31, 0);
        QVERIFY(listed.size() > 3 * RegistrySnapshot::ChunkRows);
        RegistrySnapshot snapshot(f.db, Jan1, Dec31, 0);
        QVERIFY(snapshot.take().ok());
        const QList<RegistryRecords::Row> shown = snapshot.rows(0, 20).value();
        QCOMPARE(ids(shown), listed.mid(0, 20));
        const qint64 changed = listed[3];
        const qint64 markedRead = listed[5];
        const qint64 markedUnread = listed[2 * RegistrySnapshot::ChunkRows + 7];

        Database other;
        QVERIFY(f.database.open(other).ok());
        PaymentOrder order;
        order.number = 5000;
        order.idOrg = First;
        order.date = Jan1.addDays(1);
        order.commenting = "Добавлено";
        order.sum = Money::fromReal(7);
        const qint64 added = PaymentRecords::insert(other, order).value();
        QVERIFY(OrderRecords::markDeleted(other, markedRead).ok());
        QVERIFY(OrderRecords::markDeleted(other, markedUnread).ok());
        std::optional<PaymentOrder> edited = PaymentRecords::read(other, changed).value();
        QVERIFY(edited);
        const Money before = edited->sum;
        edited->sum = Money::fromReal(999999);
        edited->commenting = "Изменено";
        QVERIFY(PaymentRecords::update(other, changed, *edited, edited->rowVersion).ok());

        QCOMPARE(snapshot.count(), listed.size());
        QCOMPARE(snapshot.position(added), -1);
        const QList<RegistryRecords::Row> all = snapshot.rows(0, snapshot.count()).value();
        QCOMPARE(ids(all), listed);
        QCOMPARE(all[3].sum, before);
        QCOMPARE(all[3].commenting, "p");
        const QVector<RegistryRow> printed = snapshot.printRows().value();
        QCOMPARE(printed.size(), listed.size());
        QCOMPARE(printed.last().Ordinal, QString::number(listed.size()));
        QStringList listedNumbers;
        for (const qint64 id : listed)
            listedNumbers << QString::number(id);
        QCOMPARE(numbers(printed), listedNumbers);
        QCOMPARE(printed[3].SumText, before.toScreen());
        QCOMPARE(printed[3].Details, "p");

        QVERIFY(snapshot.take().ok());
        QCOMPARE(snapshot.count(), listed.size() - 1);
        QVERIFY(snapshot.position(added) >= 0);
        QCOMPARE(snapshot.position(markedRead), -1);
        QCOMPARE(snapshot.position(markedUnread), -1);
        QCOMPARE(snapshot.rows(snapshot.position(changed), 1).value().first().commenting,
                 "Изменено");
    }

    // A row holds the order as read, whatever its mark: its payee's name (empty when the payee
    // row is missing), its number, amount and purpose as stored. The rows come in the order of
    // the ids asked for; an order whose row is gone keeps its place with its id alone.
    void rowValues() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.run(
            "INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) VALUES "
            "(42, 3, '2026-05-15', 1234.5, 'две\r\nстроки', 0), (43, 99, '2026-05-15', 1, '', 1)");
        const QList<RegistryRecords::Row> rows = RegistryRecords::rows(f.db, {2, 77, 1}).value();
        QCOMPARE(ids(rows), (QList<qint64>{2, 77, 1}));
        QVERIFY(rows[0].present);
        QCOMPARE(rows[0].number, 43);
        QCOMPARE(rows[0].contractor, "");
        QVERIFY(!rows[1].present);
        QVERIFY(rows[2].present);
        QCOMPARE(rows[2].number, 42);
        QCOMPARE(rows[2].date, QDate(2026, 5, 15));
        QCOMPARE(rows[2].sum, Money::fromReal(1234.5));
        QCOMPARE(rows[2].contractor, "В");
        QCOMPARE(rows[2].commenting, "две\r\nстроки");
        QVERIFY(RegistryRecords::rows(f.db, {}).value().isEmpty());

        // As printed: the purpose on one line; the gone order numbered, with nothing else.
        RegistrySnapshot::RowTexts texts;
        const RegistryRow printed = texts(rows[2], "3");
        QCOMPARE((QStringList{printed.Ordinal, printed.DateText, printed.DocType, printed.DocNumber,
                              printed.SumText, printed.Contractor, printed.Details}),
                 (QStringList{"3", "15.05.2026", "Плат.п.", "42",
                              "1" + QString(QChar(0x00A0)) + "234,50", "В", "две строки"}));
        const RegistryRow gone = texts(rows[1], "2");
        QCOMPARE(gone.Ordinal, "2");
        QVERIFY(gone.DateText.isEmpty() && gone.DocNumber.isEmpty() && gone.DocType.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_registryrecords)
#include "tst_registryrecords.moc"
