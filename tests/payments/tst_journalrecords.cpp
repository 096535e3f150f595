// The journal's paged reads against its plain query: the count, the pages either way from any
// place, with passed-over rows, and the position of an order, over a table of intervals.
#include "TestDatabase.h"
#include "data/Schema.h"
#include "payments/JournalRecords.h"

#include <QtTest>

namespace {

struct Fixture {
    Fixture() {
        made = database.make(db, {}, &why);
        if (!made)
            return;
        run("INSERT INTO contractor (name) VALUES ('А'), ('Б')");
    }
    void run(const QString& sql, const QVariantList& params = {}) {
        if (const DbResult<void> r = db.execute(sql, params); !r)
            qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().description));
    }
    qint64 add(const QString& date, qint64 contractor = 1, int isdelete = 0) {
        run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
            "VALUES (?, ?, ?, 10.5, 'x', ?)",
            {++number, contractor, date, isdelete});
        return db.scalar("SELECT max(id) FROM payment").value().toLongLong();
    }
    // `count` orders spread over the days of 2026 from one INSERT ... SELECT, one in a hundred
    // marked and one in a hundred with a payee that does not exist.
    void addMany(int count) {
        if (db.backend() == Database::Backend::PostgreSQL) {
            run("INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
                "SELECT i, CASE WHEN i % 100 = 7 THEN 99 ELSE 1 + i % 2 END, "
                "DATE '2026-01-01' + (i * 7919) % 365, i, 'p', "
                "CASE WHEN i % 100 = 3 THEN 1 ELSE 0 END FROM generate_series(1, ?) AS n(i)",
                {count});
            return;
        }
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO payment (number, id_org, data_plat, sum, commenting, isdelete) "
            "SELECT i, CASE WHEN i % 100 = 7 THEN 99 ELSE 1 + i % 2 END, "
            "date('2026-01-01', '+' || ((i * 7919) % 365) || ' days'), i, 'p', "
            "CASE WHEN i % 100 = 3 THEN 1 ELSE 0 END FROM n",
            {count});
    }
    TestDatabase database;
    Database db;
    bool made = false;
    QString why;
    qint64 number = 0;
};

QList<qint64> ids(const QList<JournalRecords::Row>& rows) {
    QList<qint64> list;
    for (const JournalRecords::Row& r : rows)
        list << r.id;
    return list;
}

} // namespace

class tst_journalrecords : public QObject {
    Q_OBJECT
private slots:
    void pagesMatchThePlainQuery_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
        QTest::newRow("empty") << "none" << jan1 << dec31;
        QTest::newRow("one row") << "one" << jan1 << dec31;
        QTest::newRow("rows on the edges") << "edges" << jan1 << dec31;
        QTest::newRow("edges, one day") << "edges" << jan1 << jan1;
        QTest::newRow("reversed") << "edges" << dec31 << jan1;
        QTest::newRow("many, whole year") << "many" << jan1 << dec31;
        QTest::newRow("many, one month") << "many" << QDate(2026, 3, 1) << QDate(2026, 3, 31);
    }
    void pagesMatchThePlainQuery() {
        QFETCH(QString, fill);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        if (fill == "one") {
            f.add("2026-05-05");
        } else if (fill == "edges") {
            // Both boundary days, the days outside, marked and payee-less orders, and several
            // orders of one day, so that the id orders a day.
            for (const char* d : {"2025-12-31", "2026-01-01", "2026-01-01", "2026-06-01",
                                  "2026-12-31", "2026-12-31", "2027-01-01"})
                f.add(d);
            f.add("2026-01-01", 1, 1);
            f.add("2026-12-31", 99);
            f.add("2026-01-01");
        } else if (fill == "many") {
            f.addMany(3000);
        }
        const QList<qint64> all = ids(JournalRecords::read(f.db, start, end).value());
        // A database made by the program has the covering index; an older one is counted
        // without it until the journal gives it the index.
        QVERIFY(f.db.hasIndex(Schema::JournalIndex).value());
        f.run("DROP INDEX " + Schema::JournalIndex);
        QCOMPARE(JournalRecords::count(f.db, start, end).value(), all.size());
        QVERIFY(JournalRecords::ensureCountIndex(f.db).ok());
        QVERIFY(f.db.hasIndex(Schema::JournalIndex).value());
        QCOMPARE(JournalRecords::count(f.db, start, end).value(), all.size());

        // Forward from the start and backward from the end, page by page from the edge of the
        // last one, give the plain query's rows.
        for (const int pageRows : {1, 7, 128}) {
            QList<qint64> forward, backward;
            std::optional<JournalRecords::Key> place;
            for (;;) {
                const QList<JournalRecords::Row> page =
                    JournalRecords::page(f.db, start, end, place, true, 0, pageRows).value();
                forward << ids(page);
                if (page.size() < pageRows)
                    break;
                place = JournalRecords::Key{page.last().date, page.last().id};
            }
            QCOMPARE(forward, all);
            place.reset();
            for (;;) {
                const QList<JournalRecords::Row> page =
                    JournalRecords::page(f.db, start, end, place, false, 0, pageRows).value();
                for (const JournalRecords::Row& r : page)
                    backward.prepend(r.id);
                if (page.size() < pageRows)
                    break;
                place = JournalRecords::Key{page.last().date, page.last().id};
            }
            QCOMPARE(backward, all);
        }
        // Rows passed over from either end, and the place of every tenth order.
        const int n = all.size();
        for (int at = 0; at < n; at += qMax(1, n / 10)) {
            QCOMPARE(ids(JournalRecords::page(f.db, start, end, {}, true, at, 5).value()),
                     all.mid(at, 5));
            QList<qint64> back =
                ids(JournalRecords::page(f.db, start, end, {}, false, at, 3).value());
            std::reverse(back.begin(), back.end());
            QCOMPARE(back, all.mid(qMax(0, n - at - 3), qMin(3, n - at)));
            QCOMPARE(JournalRecords::position(f.db, start, end, all[at]).value(), at);
            QCOMPARE(JournalRecords::position(f.db, start, end, all[at], n).value(), at);
        }
        if (n > 0) {
            QCOMPARE(JournalRecords::position(f.db, start, end, all.last(), n).value(), n - 1);
            QCOMPARE(JournalRecords::position(f.db, start, end, all.first(), n).value(), 0);
        }
        // Orders outside the interval, marked, payee-less and missing ones have no place.
        const qint64 maxId = f.db.scalar("SELECT max(id) FROM payment").value().toLongLong();
        for (qint64 id = 1; id <= qMin<qint64>(maxId + 1, 300); ++id)
            if (!all.contains(id))
                QCOMPARE(JournalRecords::position(f.db, start, end, id, n).value(), -1);
    }

    // A hundred thousand orders from one INSERT ... SELECT: the count, the last page read from
    // the end and the place of the last order, against the plain query.
    void largeInterval() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.addMany(100000);
        QVERIFY(JournalRecords::ensureCountIndex(f.db).ok());
        const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
        const QList<qint64> all = ids(JournalRecords::read(f.db, jan1, dec31).value());
        const int n = JournalRecords::count(f.db, jan1, dec31).value();
        QCOMPARE(n, all.size());
        QVERIFY(n > 90000);
        QList<qint64> last =
            ids(JournalRecords::page(f.db, jan1, dec31, {}, false, 0, 128).value());
        std::reverse(last.begin(), last.end());
        QCOMPARE(last, all.mid(n - 128));
        QCOMPARE(ids(JournalRecords::page(f.db, jan1, dec31, {}, true, 50000, 4).value()),
                 all.mid(50000, 4));
        QCOMPARE(JournalRecords::position(f.db, jan1, dec31, all.last(), n).value(), n - 1);
        QCOMPARE(JournalRecords::position(f.db, jan1, dec31, all[n / 3], n).value(), n / 3);
    }
};

QTEST_GUILESS_MAIN(tst_journalrecords)
#include "tst_journalrecords.moc"
