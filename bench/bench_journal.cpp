// Opening the payment order journal on 100 000 and on 1 000 000 orders of its interval, each
// first open in a fresh process, against two floors, each in a fresh process too.
//
// Floors: the journal's query (the orders of the interval joined with their payee, in date and
// id order) stepped to its end with a QSqlQuery on the connection, each row's six values read
// (no formatting), as a list that reads every row would have to; and the least a list read in
// pages must do: the count of the interval and its first page (the same query with a LIMIT of
// one page), by the bare queries.
// Measured, in a process that has only started the program (main window shown): the menu
// command that opens the journal until its list is laid out and painted with its first row
// selected; a refresh of the open journal (ShowRecord); "select the last row and scroll" until
// painted; and the resident memory at its peak above the memory before the journal opened.
//
// With --server the orders are on a PostgreSQL server instead: for each size a database
// zelvano_bench_<orders> is made anew there through the given connection (to an existing
// database, "postgres" say, as a role that may create databases), and the floor is the same
// query on that server.
//
//   bench_journal [--server "host=... dbname=postgres"] [orders...]   default: 100000 1000000
#include "BenchSupport.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/ListModel.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "data/Schema.h"
#include "payments/frmPayment.h"
#include "program/Startup.h"
#include "settings/DatabaseSettings.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int Rounds = 5;

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
double statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// The database of a run's folder: its settings name it (the file there, or a server's).
DatabaseLocation locationOf(const QString& folder) {
    return DatabaseSettings::load(SettingsStore(QDir(folder).filePath("settings.ini")));
}

// Makes the database zelvano_bench_<count> anew on the server of `maintenance` and returns it.
std::optional<ServerConnection> freshServerDatabase(const ServerConnection& maintenance, int count,
                                                    QString* error) {
    ServerConnection target = maintenance;
    target.name = QStringLiteral("zelvano_bench_%1").arg(count);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench-maintenance");
        db.setHostName(maintenance.host);
        if (maintenance.port > 0)
            db.setPort(maintenance.port);
        db.setDatabaseName(maintenance.name);
        db.setUserName(maintenance.user);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec("DROP DATABASE IF EXISTS " + target.name + " WITH (FORCE)") &&
                 q.exec("CREATE DATABASE " + target.name);
            if (!ok)
                *error = q.lastError().text();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-maintenance");
    return ok ? std::optional<ServerConnection>(target) : std::nullopt;
}

const char* const Joined = "FROM payment INNER JOIN contractor ON payment.id_org = contractor.id "
                           "WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND "
                           "payment.data_plat <= ? ";

// Child: a floor, the bare query stepping every row or (`paged`) the count of the interval and
// its first page. Prints "<ms> <rows>", the rows being those of the interval.
int runFloor(const QString& folder, bool paged) {
    Database db;
    if (!db.open(locationOf(folder), folder))
        return 1;
    QElapsedTimer timer;
    timer.start();
    int count = -1;
    if (paged) {
        QSqlQuery n(db.connection());
        n.prepare(QStringLiteral("SELECT count(*) ") + Joined);
        n.addBindValue(QStringLiteral("2026-01-01"));
        n.addBindValue(QStringLiteral("2026-12-31"));
        if (!n.exec() || !n.next())
            return 1;
        count = n.value(0).toInt();
    }
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT payment.id, payment.number, payment.data_plat, payment.sum, "
                             "contractor.name, payment.commenting ") +
              Joined + QStringLiteral("ORDER BY payment.data_plat, payment.id") +
              (paged ? QStringLiteral(" LIMIT %1").arg(ListModel::PageRows) : QString()));
    q.addBindValue(QStringLiteral("2026-01-01"));
    q.addBindValue(QStringLiteral("2026-12-31"));
    if (!q.exec())
        return 1;
    int rows = 0;
    qint64 sink = 0;
    while (q.next()) {
        sink += q.value(0).toLongLong() + q.value(1).toLongLong();
        sink += q.value(2).toString().size() + q.value(4).toString().size() +
                q.value(5).toString().size();
        sink += static_cast<qint64>(q.value(3).toDouble());
        ++rows;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.2f %d %lld\n", ms, paged ? count : rows, static_cast<long long>(sink % 7));
    return 0;
}

// Child: the journal. Prints "<open ms> <refresh ms> <end ms> <rows> <peak kB above>".
int runJournal(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    SettingsStore settings(QDir(folder).filePath("settings.ini"));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    ProgramServices program(folder, settings, dialogs, clock);
    MainWindow* main = Startup::run(program.ctx, false);
    main->resize(1100, 750);
    bench::settle(main);
    const double before = statusKb("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    main->menuAction("mnuMagazineAccount")->trigger();
    auto* journal = program.windows.find<frmPayment>("frmPayment");
    if (!journal)
        return 1;
    bench::settle(journal->lvTable);
    const double open = timer.nsecsElapsed() / 1e6;
    if (journal->lvTable->selectedRow() != 0)
        return 1;

    timer.start();
    journal->ShowRecord();
    bench::settle(journal->lvTable);
    const double refresh = timer.nsecsElapsed() / 1e6;

    timer.start();
    journal->lvTable->selectLastAndScroll();
    bench::settle(journal->lvTable);
    const double end = timer.nsecsElapsed() / 1e6;
    const int rows = journal->lvTable->rowCount();
    if (journal->lvTable->selectedRow() != rows - 1)
        return 1;
    const double peak = statusKb("VmHWM:");
    std::printf("%.2f %.2f %.2f %d %.0f\n", open, refresh, end, rows, peak - before);
    journal->unload();
    main->close();
    return 0;
}

QList<double> child(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_journal: %s failed\n", qPrintable(args.join(' ')));
        std::exit(1);
    }
    QList<double> values;
    for (const QByteArray& v : p.readAllStandardOutput().trimmed().split(' '))
        values << v.toDouble();
    return values;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    if (argc >= 3 && qstrcmp(argv[1], "--floor") == 0)
        return runFloor(QString::fromLocal8Bit(argv[2]), false);
    if (argc >= 3 && qstrcmp(argv[1], "--paged-floor") == 0)
        return runFloor(QString::fromLocal8Bit(argv[2]), true);
    if (argc >= 3 && qstrcmp(argv[1], "--journal") == 0)
        return runJournal(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QList<int> counts;
    std::optional<ServerConnection> maintenance;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--server") == 0 && i + 1 < argc) {
            QString why;
            maintenance = ServerConnection::parse(QString::fromLocal8Bit(argv[++i]), &why);
            if (!maintenance) {
                std::fprintf(stderr, "bench_journal: %s\n", qPrintable(why));
                return 2;
            }
            continue;
        }
        counts << QByteArray(argv[i]).toInt();
    }
    if (counts.isEmpty())
        counts = {100000, 1000000};

    for (const int count : counts) {
        QTemporaryDir dir;
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = count;
        options.year = 2026;
        QString error;
        QElapsedTimer timer;
        timer.start();
        DatabaseLocation location;
        if (maintenance) {
            const std::optional<ServerConnection> server =
                freshServerDatabase(*maintenance, count, &error);
            if (!server || DatabaseMaker::makeServer(*server, options, &error) !=
                               DatabaseMaker::Result::Created) {
                std::fprintf(stderr, "bench_journal: %s\n", qPrintable(error));
                return 1;
            }
            location.driver = DatabaseDriver::PostgreSQL;
            location.server = *server;
        } else if (!DatabaseMaker::create(Database::pathIn(dir.path()), options, &error)) {
            std::fprintf(stderr, "bench_journal: %s\n", qPrintable(error));
            return 1;
        }
        {
            SettingsStore settings(dir.filePath("settings.ini"));
            DatabaseSettings::save(settings, location);
            settings.sync();
        }
        const double making = timer.nsecsElapsed() / 1e6;
        // The made database has the journal's covering index, so the first open builds
        // nothing; the server's statistics and visibility map brought up to date as its
        // autovacuum would.
        {
            Database db;
            if (!db.open(location, dir.path()))
                return 1;
            const DbResult<bool> indexed = db.hasIndex(Schema::JournalIndex);
            if (!indexed || !indexed.value()) {
                std::fprintf(stderr, "bench_journal: the made database lacks the journal's "
                                     "index\n");
                return 1;
            }
            if (maintenance && !db.execute("VACUUM ANALYZE"))
                return 1;
        }
        // Once untimed, so that the file's pages are in the system's cache for every run alike.
        child({"--floor", dir.path()});

        QVector<double> floors, pagedFloors, opens, refreshes, ends, peaks;
        int listed = 0, read = 0, counted = 0;
        for (int round = 0; round < Rounds; ++round) {
            const QList<double> f = child({"--floor", dir.path()});
            floors << f.value(0);
            read = int(f.value(1));
            const QList<double> p = child({"--paged-floor", dir.path()});
            pagedFloors << p.value(0);
            counted = int(p.value(1));
            const QList<double> j = child({"--journal", dir.path()});
            opens << j.value(0);
            refreshes << j.value(1);
            ends << j.value(2);
            listed = int(j.value(3));
            peaks << j.value(4) / 1024;
        }
        if (listed != read || read != count || counted != count) {
            std::fprintf(stderr,
                         "bench_journal: %d rows listed, %d read and %d counted by the floors\n",
                         listed, read, counted);
            return 1;
        }
        const double floor = bench::median(floors);
        const double pagedFloor = bench::median(pagedFloors);
        const double open = bench::median(opens);
        const double refresh = bench::median(refreshes);
        std::printf("bench_journal: %d orders in the interval%s, median of %d fresh processes "
                    "(demo database made in %.0f ms)\n",
                    count, maintenance ? " on PostgreSQL" : "", Rounds, making);
        std::printf("  floor (bare query stepping every row):  %9.1f ms\n", floor);
        std::printf("  floor (count and first page of %d):    %9.1f ms\n", ListModel::PageRows,
                    pagedFloor);
        std::printf("  first open, shown and painted:          %9.1f ms  ratio %.3f / %.2f\n", open,
                    open / floor, open / pagedFloor);
        std::printf("  refresh of the open journal:            %9.1f ms  ratio %.3f / %.2f\n",
                    refresh, refresh / floor, refresh / pagedFloor);
        std::printf("  select the last row and scroll:         %9.1f ms\n", bench::median(ends));
        std::printf("  peak resident memory above the window:  %9.1f MB\n", bench::median(peaks));
    }
    return 0;
}
