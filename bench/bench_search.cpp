// The journal's search and filters on 1 000 000 orders of one interval (or the counts given),
// on a file and on a PostgreSQL server, each against its floor measured in the same run.
//
// Measured, through the journal's own reader (OrderPager, the filter the journal makes):
// the first page of a two-word purpose search, of a contractor filter and of an amount range;
// the first page after one more character is typed into the search; and the count and sum of
// a search that matches under 1 % of the interval (OrderRecords::totals, what the journal's
// counter reads).
// Floors: for each first page, a bare indexed query returning the same page (the same
// columns, stepped and each value read): the trigram table joined to the orders on a file; on
// a server the gram index for a word of six characters or more (its first gram, then the
// word in the text) and the trigram LIKE for a shorter one; the payee's or the amount's
// condition on the orders; for the count, a full scan of the interval that looks for the words in
// every order's text. Bounds: a first page at most 1.5x its floor and under 50 ms on a file; the
// count under 0.1x the full scan.
//
// The server: the one in $ZELVANO_TEST_PG_DIR (started with tests/support/pg-test-server
// start), or one the benchmark starts in a temporary folder for its run. --file-only skips it.
//
//   bench_search [--file-only] [orders...]     default: 1000000
#include "BenchServer.h"
#include "BenchSupport.h"
#include "TestServer.h"
#include "app/ListModel.h"
#include "data/Database.h"
#include "data/SearchIndex.h"
#include "orders/OrderPager.h"
#include "orders/OrderRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

const char* const Name = "bench_search";
constexpr int Rounds = 7;
volatile qint64 kept = 0;

const QDate From(2026, 1, 1);
const QDate To(2026, 12, 31);

// The median of `rounds` runs of `work` in milliseconds.
double timed(const std::function<void()>& work) {
    QVector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return bench::median(times);
}

// A bare query stepped to its end, every value of every row read; the ids of its rows (the
// first column) in *ids. Exits on a failure: a floor that does not run measures nothing.
void stepQuery(Database& db, const QString& sql, const QVariantList& params, QList<qint64>* ids) {
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        std::fprintf(stderr, "%s: %s -- %s\n", Name, qPrintable(q.lastError().text()),
                     qPrintable(sql));
        std::exit(1);
    }
    ids->clear();
    const int width = OrderRecords::ColumnCount;
    qint64 sink = 0;
    while (q.next()) {
        ids->append(q.value(0).toLongLong());
        for (int i = 0; i < width; ++i)
            sink += q.value(i).toString().size();
    }
    kept = kept + sink;
}

// The journal's filter of the interval, as its filter bar adds to it.
OrderFilter journalFilter() {
    OrderFilter filter = OrderFilter::interval(From, To);
    filter.payeeListed = true;
    return filter;
}

QString joinedColumns() {
    return QStringLiteral("SELECT ") + OrderRecords::columns() + u' ';
}

const QString IntervalCondition =
    QStringLiteral("payment.isdelete = 0 AND payment.data_plat >= ? AND payment.data_plat <= ? ");
const QString DateOrder =
    QStringLiteral("ORDER BY payment.data_plat, payment.id LIMIT %1").arg(ListModel::PageRows);

// The floor of a search's first page: the words looked up in the engine's indexes.
QString searchFloor(bool server, const QStringList& words, QVariantList* params) {
    if (server) {
        QString sql = joinedColumns() +
                      QStringLiteral("FROM payment INNER JOIN contractor ON "
                                     "contractor.id = payment.id_org WHERE ") +
                      IntervalCondition;
        *params = {Database::isoDate(From), Database::isoDate(To)};
        // A long word by its first gram in the gram index, then in the text; a short one by
        // the trigram index.
        for (const QString& word : words) {
            if (word.size() >= SearchIndex::GramLength) {
                sql += QStringLiteral("AND zelvano.search_grams(payment.search_text) @@ "
                                      "CAST(? AS tsquery) AND position(? in payment.search_text) "
                                      "> 0 ");
                *params << u'\'' + word.left(SearchIndex::GramLength) + u'\'' << word;
            } else {
                sql += QStringLiteral("AND payment.search_text LIKE ? ");
                *params << u'%' + word + u'%';
            }
        }
        return sql + DateOrder;
    }
    QStringList phrases;
    for (const QString& word : words)
        phrases << u'"' + word + u'"';
    *params = {phrases.join(u' '), Database::isoDate(From), Database::isoDate(To)};
    return joinedColumns() +
           QStringLiteral("FROM payment_search INNER JOIN payment ON payment.id = "
                          "payment_search.rowid INNER JOIN contractor ON contractor.id = "
                          "payment.id_org WHERE payment_search MATCH ? AND ") +
           IntervalCondition + DateOrder;
}

struct Line {
    QString what;
    double ms = 0;
    double floor = 0;
    bool fileBound = false; // the 50 ms bound of a file applies
    double most = 1.5;      // the ratio it may reach
};

bool report(const Line& line, bool server) {
    const double ratio = line.ms / line.floor;
    const bool ok = ratio <= line.most && (server || !line.fileBound || line.ms < 50);
    std::printf("  %-44s %8.2f ms  floor %8.2f ms  ratio %5.2f  %s\n", qPrintable(line.what),
                line.ms, line.floor, ratio, ok ? "ok" : "MISSED");
    return ok;
}

// Runs every case on the open database; false when a bound is missed or a page differs from
// its floor's.
bool runCases(Database& db, bool server, int orders) {
    bool ok = true;
    QList<Line> lines;
    const auto firstPage = [&](const QString& what, const OrderFilter& filter,
                               const QString& floorSql, const QVariantList& floorParams) {
        QList<qint64> floorIds;
        const double floor = timed([&] { stepQuery(db, floorSql, floorParams, &floorIds); });
        QList<qint64> ids;
        const double ms = timed([&] {
            OrderPager pager(db, filter);
            DbResult<OrderPager::Page> page = pager.read({}, true, 0, ListModel::PageRows);
            if (!page) {
                std::fprintf(stderr, "%s: %s\n", Name, qPrintable(page.error().description));
                std::exit(1);
            }
            ids.clear();
            for (const PaymentOrder& o : page.value().orders)
                ids << o.id;
        });
        if (ids != floorIds || ids.isEmpty()) {
            std::fprintf(stderr, "%s: %s: %lld orders listed, %lld by the floor, or others\n", Name,
                         qPrintable(what), static_cast<long long>(ids.size()),
                         static_cast<long long>(floorIds.size()));
            ok = false;
        }
        lines << Line{what, ms, floor, true};
    };

    // A two-word purpose search, then one more character typed into its last word.
    for (const QString& typed : {QStringLiteral("Услуги свя"), QStringLiteral("Услуги связ")}) {
        OrderFilter filter = journalFilter();
        filter.search = typed;
        QVariantList params;
        const QString sql = searchFloor(server, typed.toLower().split(u' '), &params);
        firstPage(QStringLiteral("first page, search \"%1\"").arg(typed), filter, sql, params);
    }
    {
        // The payee of the first order: one of the demo's ordinary payees, one order in
        // twenty. The floor steps the date index (the payee's own index would read and sort
        // its fifty thousand orders).
        const DbResult<QVariant> payee =
            db.scalar(QStringLiteral("SELECT id_org FROM payment ORDER BY id LIMIT 1"));
        OrderFilter filter = journalFilter();
        filter.contractorId = payee ? payee.value().toLongLong() : 0;
        const QString sql = joinedColumns() +
                            QStringLiteral("FROM payment INNER JOIN contractor ON contractor.id = "
                                           "payment.id_org WHERE +payment.id_org = ? AND ") +
                            IntervalCondition + DateOrder;
        firstPage(QStringLiteral("first page, contractor"), filter, sql,
                  {filter.contractorId, Database::isoDate(From), Database::isoDate(To)});
    }
    {
        OrderFilter filter = journalFilter();
        filter.sumFrom = Money::fromKopecks(100000);
        filter.sumTo = Money::fromKopecks(110000);
        const QString sql = joinedColumns() +
                            QStringLiteral("FROM payment INNER JOIN contractor ON contractor.id = "
                                           "payment.id_org WHERE payment.sum >= ? AND "
                                           "payment.sum <= ? AND ") +
                            IntervalCondition + DateOrder;
        firstPage(QStringLiteral("first page, amount 1 000,00 to 1 100,00"), filter, sql,
                  {1000.0, 1100.0, Database::isoDate(From), Database::isoDate(To)});
    }

    // The count of a search that matches few orders against a scan of the interval that
    // looks for its words in every order.
    {
        const QStringList words = {QStringLiteral("канцелярские"), QStringLiteral("05.03.2026")};
        OrderFilter filter = journalFilter();
        filter.search = words.join(u' ');
        OrderTotals totals;
        const double ms = timed([&] {
            DbResult<OrderTotals> t = OrderRecords::totals(db, filter);
            if (!t) {
                std::fprintf(stderr, "%s: %s\n", Name, qPrintable(t.error().description));
                std::exit(1);
            }
            totals = t.value();
        });
        const QString contains = server ? QStringLiteral("position(? in payment.search_text) > 0")
                                        : QStringLiteral("instr(payment.search_text, ?) > 0");
        const QString sql = QStringLiteral("SELECT count(*), sum(payment.sum) FROM payment "
                                           "INNER JOIN contractor ON contractor.id = "
                                           "payment.id_org WHERE ") +
                            IntervalCondition + QStringLiteral("AND ") + contains +
                            QStringLiteral(" AND ") + contains;
        int scanned = -1;
        const double floor = timed([&] {
            QSqlQuery q(db.connection());
            q.prepare(sql);
            q.addBindValue(Database::isoDate(From));
            q.addBindValue(Database::isoDate(To));
            for (const QString& word : words)
                q.addBindValue(word);
            if (!q.exec() || !q.next()) {
                std::fprintf(stderr, "%s: %s\n", Name, qPrintable(q.lastError().text()));
                std::exit(1);
            }
            scanned = q.value(0).toInt();
        });
        if (scanned != totals.count || totals.count == 0 || totals.count * 100 >= orders) {
            std::fprintf(stderr, "%s: the count is %d, the scan's %d of %d orders\n", Name,
                         totals.count, scanned, orders);
            ok = false;
        }
        lines << Line{QStringLiteral("count of a search matching %1 orders").arg(totals.count), ms,
                      floor, false, 0.1};
    }
    for (const Line& line : lines)
        ok = report(line, server) && ok;
    return ok;
}

bool runOn(const DatabaseLocation& location, const QString& folder, bool server, int orders) {
    Database db;
    if (const DbResult<void> opened = db.open(location, folder); !opened) {
        std::fprintf(stderr, "%s: %s\n", Name, qPrintable(opened.error().description));
        return false;
    }
    // A file's check runs beside the open; the first reads wait for nothing then.
    (void)db.waitForCheck();
    return runCases(db, server, orders);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> counts;
    bool fileOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--file-only") == 0)
            fileOnly = true;
        else
            counts << QByteArray(argv[i]).toInt();
    }
    if (counts.isEmpty())
        counts = {1000000};

    std::optional<bench::OwnServer> server;
    if (!fileOnly) {
        server.emplace(Name);
        if (!server->ok())
            return 1;
    }
    if (!fileOnly)
        if (const QString problem = TestServer::problem(); !problem.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", Name, qPrintable(problem));
            return 1;
        }

    bool ok = true;
    for (const int count : counts) {
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = count;
        options.year = 2026;
        {
            QTemporaryDir dir;
            QElapsedTimer timer;
            timer.start();
            if (!bench::makeDemoDatabase(Name, dir.path(), count, 2026))
                return 1;
            std::printf("%s: %d orders in the interval, on a file (made in %.0f ms), median of "
                        "%d\n",
                        Name, count, timer.nsecsElapsed() / 1e6, Rounds);
            std::fflush(stdout);
            ok = runOn({}, dir.path(), false, count) && ok;
        }
        if (fileOnly)
            continue;
        QString error;
        const QString name = TestServer::freshDatabase(&error);
        QElapsedTimer timer;
        timer.start();
        if (name.isEmpty() || DatabaseMaker::makeServer(TestServer::connection(name), options,
                                                        &error) != DatabaseMaker::Result::Created) {
            std::fprintf(stderr, "%s: %s\n", Name, qPrintable(error));
            return 1;
        }
        // The statistics and the visibility map brought up to date, as autovacuum would.
        if (!TestServer::adminExec(name, QStringLiteral("VACUUM ANALYZE"), &error)) {
            std::fprintf(stderr, "%s: %s\n", Name, qPrintable(error));
            return 1;
        }
        std::printf("%s: %d orders in the interval, on PostgreSQL (made in %.0f ms), median of "
                    "%d\n",
                    Name, count, timer.nsecsElapsed() / 1e6, Rounds);
        std::fflush(stdout);
        QTemporaryDir dir;
        DatabaseLocation location;
        location.driver = DatabaseDriver::PostgreSQL;
        location.server = TestServer::connection(name);
        ok = runOn(location, dir.path(), true, count) && ok;
        TestServer::dropDatabase(name);
    }
    return ok ? 0 : 1;
}
