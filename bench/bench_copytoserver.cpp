// Moving a database file onto a PostgreSQL server: a demo database of 100 000 orders (or of the
// numbers given) copied by the program's whole path, as zelvano --copy-to-server runs it.
//
// Measured: ServerCopy::run into a new server database: the file read in one read transaction,
// dates and amounts converted, the rows sent in multi-row inserts with bound values, the
// sequences set, and the server's rows, ids and sums checked against the file before the commit.
// Floors, on the same rows in the same run: the file's rows stepped with a bare QSqlQuery, each
// value read (what reading them costs), and the server copying the rows it was sent from its
// tables into tables like them with INSERT ... SELECT in one transaction (what storing them
// costs the server, without sending or parsing them). The copy can be no faster than the two
// together.
//
// The server: the one in $ZELVANO_TEST_PG_DIR (started with tests/support/pg-test-server start
// DIR), or else one the benchmark starts with that script in a temporary folder and stops at its
// end. PostgreSQL's server programs (Debian postgresql) must be installed.
//
//   bench_copytoserver [orders...]     default: 100000; 1000000 for the large database
#include "BenchServer.h"
#include "BenchSupport.h"
#include "TestServer.h"
#include "data/Database.h"
#include "data/ServerCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {

const char* const Name = "bench_copytoserver";
volatile qint64 kept = 0;

// The floor of reading: every row of every table stepped, each value read.
double stepFile(Database& db, qint64* rows) {
    QElapsedTimer timer;
    timer.start();
    qint64 count = 0;
    qint64 sink = 0;
    for (const QString& table : Database::tableNames()) {
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM ") + table);
        const int width = q.record().count();
        while (q.next()) {
            for (int i = 0; i < width; ++i)
                sink += q.value(i).toString().size();
            ++count;
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    kept = sink; // the values are really read
    *rows = count;
    return ms;
}

// The floor of storing: the server copies the rows it holds into tables like them. -1 on
// failure.
double storeOnServer(const QString& dbname) {
    double ms = -1;
    QString error;
    const bool ok = TestServer::asSuperuser(dbname, &error, [&](QSqlDatabase& db, QString* why) {
        const auto exec = [&](const QString& sql) {
            QSqlQuery q(db);
            if (q.exec(sql))
                return true;
            *why = sql + QStringLiteral(": ") + q.lastError().text();
            return false;
        };
        if (!exec(QStringLiteral("CREATE SCHEMA floor")))
            return false;
        for (const QString& table : Database::tableNames())
            if (!exec(QStringLiteral("CREATE TABLE floor.%1 (LIKE zelvano.%1 INCLUDING ALL)")
                          .arg(table)))
                return false;
        QElapsedTimer timer;
        timer.start();
        if (!exec(QStringLiteral("BEGIN")))
            return false;
        for (const QString& table : Database::tableNames())
            if (!exec(QStringLiteral("INSERT INTO floor.%1 SELECT * FROM zelvano.%1").arg(table)))
                return false;
        if (!exec(QStringLiteral("COMMIT")))
            return false;
        ms = timer.nsecsElapsed() / 1e6;
        return true;
    });
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", Name, qPrintable(error));
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {100000};

    // A server of its own when the run has none.
    const bench::OwnServer server(Name);
    if (!server.ok())
        return 1;
    if (const QString problem = TestServer::problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", Name, qPrintable(problem));
        return 1;
    }

    for (const int count : counts) {
        QTemporaryDir dir;
        if (!bench::makeDemoDatabase(Name, dir.path(), count, 2026))
            return 1;
        Database source;
        if (const DbResult<void> opened = source.connect(dir.path()); !opened) {
            std::fprintf(stderr, "%s: %s\n", Name, qPrintable(opened.error().description));
            return 1;
        }
        // Once untimed, so that the file's pages are in the system's cache for every round.
        qint64 rows = 0;
        stepFile(source, &rows);

        const int rounds = count <= 100000 ? 3 : 1;
        QVector<double> reads, stores, copies;
        for (int round = 0; round < rounds; ++round) {
            reads << stepFile(source, &rows);
            QString error;
            const QString target = TestServer::freshDatabase(&error);
            if (target.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", Name, qPrintable(error));
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            const ServerCopy::Result copied = ServerCopy::run(
                source, TestServer::connection(target), [](qint64 done, qint64 total) {
                    std::fprintf(stderr, "  %lld of %lld rows\n", static_cast<long long>(done),
                                 static_cast<long long>(total));
                });
            copies << timer.nsecsElapsed() / 1e6;
            if (!copied.ok) {
                std::fprintf(stderr, "%s: %s\n", Name, qPrintable(copied.message));
                TestServer::dropDatabase(target);
                return 1;
            }
            stores << storeOnServer(target);
            TestServer::dropDatabase(target);
            if (stores.last() < 0)
                return 1;
        }
        const double read = bench::best(reads);
        const double store = bench::best(stores);
        const double copy = bench::best(copies);
        std::printf("%s: %d orders, %lld rows in all, best of %d\n", Name, count,
                    static_cast<long long>(rows), rounds);
        std::printf("  floor: the file's rows stepped             %9.1f ms\n", read);
        std::printf("  floor: the server's INSERT ... SELECT      %9.1f ms\n", store);
        std::printf("  floors together                            %9.1f ms\n", read + store);
        std::printf("  copy to the server (ServerCopy::run)       %9.1f ms  (%.0f rows/s, "
                    "%.1f x the floors)\n",
                    copy, rows / (copy / 1000), copy / (read + store));
    }
    return 0;
}
