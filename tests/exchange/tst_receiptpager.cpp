// The receipts of the imported statements read a page at a time on both engines: the totals
// (count and sum by one aggregate), the pages either way from any place, the passed-over rows
// and the positions against a plain query of the same rows, over receipts mixed with the
// money that left, on the interval's edges and several on one day.
#include "TestDatabase.h"
#include "exchange/ReceiptPager.h"
#include "exchange/StatementRecords.h"

#include <QtTest>

namespace {

struct Fixture {
    Fixture() { made = database.make(db, {}, &why); }
    void run(const QString& sql, const QVariantList& params = {}) {
        if (const DbResult<void> r = db.execute(sql, params); !r)
            qFatal("%s: %s", qPrintable(sql), qPrintable(r.error().description));
    }
    void add(const QString& date, bool incoming, const QString& sum = "10.25") {
        run("INSERT INTO statement_doc (id_statement, incoming, kind, number, doc_date, sum, "
            "other_name, purpose) VALUES (1, ?, 'Платежное поручение', ?, ?, ?, 'Плательщик', "
            "'оплата')",
            {incoming ? 1 : 0, QString::number(++number), date, sum});
    }
    // `count` documents spread over the days of 2026, two in three of them receipts, with
    // sums in kopecks.
    void addMany(int count) {
        if (db.backend() == Database::Backend::PostgreSQL) {
            run("INSERT INTO statement_doc (id_statement, incoming, kind, number, doc_date, sum, "
                "other_name) SELECT 1, CASE WHEN i % 3 = 0 THEN 0 ELSE 1 END, 'Платежное "
                "поручение', i::text, DATE '2026-01-01' + (i * 7919) % 365, i + 0.37, 'П' "
                "FROM generate_series(1, ?) AS n(i)",
                {count});
            return;
        }
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO statement_doc (id_statement, incoming, kind, number, doc_date, sum, "
            "other_name) SELECT 1, CASE WHEN i % 3 = 0 THEN 0 ELSE 1 END, 'Платежное "
            "поручение', i, date('2026-01-01', '+' || ((i * 7919) % 365) || ' days'), "
            "i + 0.37, 'П' FROM n",
            {count});
    }
    // The receipts of the interval by a query written out by hand: ids in the list's order,
    // and their sum.
    QList<qint64> plain(const QDate& from, const QDate& to, Money* sum) {
        DbResult<QSqlQuery> q =
            db.query("SELECT id, sum FROM statement_doc WHERE incoming = 1 AND doc_date >= ? AND "
                     "doc_date <= ? ORDER BY doc_date, id",
                     {Database::isoDate(from), Database::isoDate(to)});
        if (!q)
            qFatal("%s", qPrintable(q.error().description));
        QList<qint64> list;
        *sum = Money();
        while (q.value().next()) {
            list << q.value().value(0).toLongLong();
            *sum += Money::fromReal(q.value().value(1).toDouble());
        }
        return list;
    }
    TestDatabase database;
    QString why;
    Database db;
    bool made = false;
    int number = 0;
};

QList<qint64> ids(const QList<StatementDocRow>& rows) {
    QList<qint64> list;
    for (const StatementDocRow& r : rows)
        list << r.id;
    return list;
}

} // namespace

class tst_receiptpager : public QObject {
    Q_OBJECT
private slots:
    void pagesMatchThePlainQuery_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate jan1(2026, 1, 1), dec31(2026, 12, 31);
        QTest::newRow("empty") << "none" << jan1 << dec31;
        QTest::newRow("only money that left") << "out" << jan1 << dec31;
        QTest::newRow("one receipt") << "one" << jan1 << dec31;
        QTest::newRow("edges") << "edges" << jan1 << dec31;
        QTest::newRow("edges, one day") << "edges" << jan1 << jan1;
        QTest::newRow("edges, reversed") << "edges" << dec31 << jan1;
        QTest::newRow("many, whole year") << "many" << jan1 << dec31;
        QTest::newRow("many, one month") << "many" << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("many, one day") << "many" << QDate(2026, 7, 7) << QDate(2026, 7, 7);
    }
    void pagesMatchThePlainQuery() {
        QFETCH(QString, fill);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        if (fill == "out") {
            f.add("2026-02-02", false);
        } else if (fill == "one") {
            f.add("2026-05-05", true, "0.01");
        } else if (fill == "edges") {
            // Both boundary days and the days outside, money that left among the receipts, and
            // several receipts of one day added apart, so that the id orders a day.
            for (const char* d :
                 {"2025-12-31", "2026-01-01", "2026-06-01", "2026-12-31", "2027-01-01"})
                f.add(d, true, "1000000.10");
            f.add("2026-01-01", false);
            f.add("2026-06-01", false);
            f.add("2026-01-01", true, "0.20");
            f.add("2026-12-31", true);
            f.add("2026-01-01", true, "3.33");
        } else if (fill == "many") {
            f.addMany(3000);
        }
        ReceiptPager pager(f.db, from, to);
        Money sum;
        const QList<qint64> all = f.plain(from, to, &sum);
        const int n = all.size();
        const StatementRecords::ReceiptTotals totals = pager.totals().value();
        QCOMPARE(totals.count, n);
        QCOMPARE(totals.sum.kopecks(), sum.kopecks());
        if (fill == "edges" && from < to) {
            QCOMPARE(n, 6);
            QCOMPARE(totals.sum.toScreen(), QString::fromUtf8("3\u00a0000\u00a0014,08"));
        }
        QCOMPARE(ids(StatementRecords::receipts(f.db, from, to).value()), all);

        // Forward from the start and backward from the end, page by page from the edge of the
        // last one, give the plain query's rows.
        for (const int pageRows : {1, 4, 128}) {
            QList<qint64> forward, backward;
            QVariant place;
            for (;;) {
                const ReceiptPager::Page page = pager.read(place, true, 0, pageRows).value();
                forward << ids(page.receipts);
                if (page.receipts.size() < pageRows)
                    break;
                place = page.last;
            }
            QCOMPARE(forward, all);
            place = QVariant();
            for (;;) {
                const ReceiptPager::Page page = pager.read(place, false, 0, pageRows).value();
                backward = ids(page.receipts) + backward;
                if (page.receipts.size() < pageRows)
                    break;
                place = page.first;
            }
            QCOMPARE(backward, all);
        }
        // Rows passed over from either end and from a place within, and the position of
        // every tenth receipt, counted from the start and from the nearer end.
        for (int at = 0; at < n; at += qMax(1, n / 10)) {
            QCOMPARE(ids(pager.read({}, true, at, 5).value().receipts), all.mid(at, 5));
            QCOMPARE(ids(pager.read({}, false, at, 3).value().receipts),
                     all.mid(qMax(0, n - at - 3), qMin(3, n - at)));
            const ReceiptPager::Page here = pager.read({}, true, at, 1).value();
            QCOMPARE(ids(pager.read(here.last, true, 2, 4).value().receipts), all.mid(at + 3, 4));
            QCOMPARE(ids(pager.read(here.first, false, 1, 2).value().receipts),
                     all.mid(qMax(0, at - 3), qMin(2, qMax(0, at - 1))));
            QCOMPARE(pager.position(all[at]).value(), at);
            QCOMPARE(pager.position(all[at], n).value(), at);
        }
        if (n > 0) {
            QCOMPARE(pager.position(all.last(), n).value(), n - 1);
            QCOMPARE(pager.position(all.first(), n).value(), 0);
        }
        // Money that left, documents outside the interval and missing ones have no place.
        const qint64 maxId = f.db.scalar("SELECT max(id) FROM statement_doc").value().toLongLong();
        for (qint64 id = 0; id <= qMin<qint64>(maxId + 1, 300); ++id)
            if (!all.contains(id))
                QCOMPARE(pager.position(id, n).value(), -1);
    }

    // A receipt read by its id whole, as the list's command to add its payer needs it.
    void readsOneDocument() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        f.add("2026-03-03", true, "12.34");
        const qint64 id = f.db.scalar("SELECT max(id) FROM statement_doc").value().toLongLong();
        const std::optional<StatementDocRow> read = StatementRecords::document(f.db, id).value();
        QVERIFY(read);
        QCOMPARE(read->id, id);
        QVERIFY(read->incoming);
        QCOMPARE(read->date, QDate(2026, 3, 3));
        QCOMPARE(read->sum.kopecks(), qint64(1234));
        QCOMPARE(read->otherName, QString("Плательщик"));
        QVERIFY(!StatementRecords::document(f.db, id + 1).value());
    }
};

QTEST_GUILESS_MAIN(tst_receiptpager)
#include "tst_receiptpager.moc"
