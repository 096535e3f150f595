// The registry's paged reads against its whole read: the count, the pages either way from any
// place, with passed-over rows, and the position of an order, over periods and contractors.
#include "TestDatabase.h"
#include "registry/RegistryRecords.h"

#include <QtTest>

namespace {

enum : qint64 { First = 1, Second = 2, Marked = 3, Missing = 99 };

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
    // `count` orders spread over the days of 2026 and the contractors (one in ten of a marked
    // contractor, one in ten of a missing one), one in a hundred marked.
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

} // namespace

class tst_registryrecords : public QObject {
    Q_OBJECT
private slots:
    void pagesMatchTheWholeRead_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("contractor");
        const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
        QTest::newRow("empty") << "none" << jan1 << dec31 << qint64(0);
        QTest::newRow("edges, all") << "edges" << jan1 << dec31 << qint64(0);
        QTest::newRow("edges, one contractor") << "edges" << jan1 << dec31 << qint64(First);
        QTest::newRow("edges, marked contractor") << "edges" << jan1 << dec31 << qint64(Marked);
        QTest::newRow("edges, one day") << "edges" << jan1 << jan1 << qint64(0);
        QTest::newRow("reversed") << "edges" << dec31 << jan1 << qint64(0);
        QTest::newRow("many, all") << "many" << jan1 << dec31 << qint64(0);
        QTest::newRow("many, one contractor") << "many" << jan1 << dec31 << qint64(Second);
        QTest::newRow("many, missing payee, one month")
            << "many" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << qint64(Missing);
    }
    void pagesMatchTheWholeRead() {
        QFETCH(QString, fill);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, contractor);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        if (fill == "edges") {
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
        QList<qint64> all;
        QStringList ordinals;
        QVERIFY(RegistryRecords::payments(f.db, from, to, contractor,
                                          [&](qint64 id, RegistryRow&& row) {
                                              all << id;
                                              ordinals << row.Ordinal;
                                          })
                    .ok());
        const int n = all.size();
        QCOMPARE(RegistryRecords::count(f.db, from, to, contractor).value(), n);
        if (fill == "edges" && contractor == 0 && from < to) {
            QCOMPARE(n, 8); // the missing and the marked contractor's payees are listed
            QCOMPARE(ordinals.last(), "8");
        }

        // Forward from the start and backward from the end, page by page from the edge of the
        // last one, give the whole read's rows.
        for (const int pageRows : {1, 4, 128}) {
            QList<qint64> forward, backward;
            std::optional<RegistryRecords::Key> place;
            for (;;) {
                const QList<RegistryRecords::Row> page =
                    RegistryRecords::page(f.db, from, to, contractor, place, true, 0, pageRows)
                        .value();
                forward << ids(page);
                if (page.size() < pageRows)
                    break;
                place = RegistryRecords::Key{page.last().date, page.last().id};
            }
            QCOMPARE(forward, all);
            place.reset();
            for (;;) {
                const QList<RegistryRecords::Row> page =
                    RegistryRecords::page(f.db, from, to, contractor, place, false, 0, pageRows)
                        .value();
                for (const RegistryRecords::Row& r : page)
                    backward.prepend(r.id);
                if (page.size() < pageRows)
                    break;
                place = RegistryRecords::Key{page.last().date, page.last().id};
            }
            QCOMPARE(backward, all);
        }
        // Rows passed over from either end, and the place of every tenth order from either end.
        for (int at = 0; at < n; at += qMax(1, n / 10)) {
            QCOMPARE(
                ids(RegistryRecords::page(f.db, from, to, contractor, {}, true, at, 5).value()),
                all.mid(at, 5));
            QList<qint64> back =
                ids(RegistryRecords::page(f.db, from, to, contractor, {}, false, at, 3).value());
            std::reverse(back.begin(), back.end());
            QCOMPARE(back, all.mid(qMax(0, n - at - 3), qMin(3, n - at)));
            QCOMPARE(RegistryRecords::position(f.db, from, to, contractor, all[at]).value(), at);
            QCOMPARE(RegistryRecords::position(f.db, from, to, contractor, all[at], n).value(), at);
        }
        if (n > 0)
            QCOMPARE(RegistryRecords::position(f.db, from, to, contractor, all.last(), n).value(),
                     n - 1);
        // Orders outside the period, marked, of another contractor and missing ones have no
        // place.
        const qint64 maxId = f.db.scalar("SELECT max(id) FROM payment").value().toLongLong();
        for (qint64 id = 1; id <= qMin<qint64>(maxId + 1, 300); ++id)
            if (!all.contains(id))
                QCOMPARE(RegistryRecords::position(f.db, from, to, contractor, id, n).value(), -1);
    }

    // A page holds the order as read: its payee's name (empty when the payee row is missing),
    // its number, amount and purpose as stored.
    void rowValues() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.run("INSERT INTO payment (number, id_org, data_plat, sum, commenting) VALUES "
              "(42, 3, '2026-05-15', 1234.5, 'две\r\nстроки'), (43, 99, '2026-05-15', 1, '')");
        const QList<RegistryRecords::Row> rows =
            RegistryRecords::page(f.db, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, {}, true, 0, 10)
                .value();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].number, 42);
        QCOMPARE(rows[0].date, QDate(2026, 5, 15));
        QCOMPARE(rows[0].sum, Money::fromReal(1234.5));
        QCOMPARE(rows[0].contractor, "В");
        QCOMPARE(rows[0].commenting, "две\r\nстроки");
        QCOMPARE(rows[1].contractor, "");
    }
};

QTEST_GUILESS_MAIN(tst_registryrecords)
#include "tst_registryrecords.moc"
