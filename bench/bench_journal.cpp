// Opening the payment order journal on 100 000 orders of the interval, against the bare query
// that reads the same rows and formats them.
//
// Floor: the journal's query (orders of the interval joined with their payee, ordered by date)
// run straight on the connection, each row's number, date (one text per day, the rows coming in
// date order), amount and texts formatted as the Russian locale writes them into a vector of
// strings. Measured: the menu command that opens the journal
// (load, placement, interval, query, rows into the list), until the list is laid out and
// painted with its first row selected; and, for comparison, a refresh (ShowRecord) of the open
// journal.
#include "BenchSupport.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "data/Money.h"
#include "payments/frmPayment.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int OrderCount = 100000;
constexpr int Rounds = 5;

// The bare query and formatting into `out` (empty); returns the number of rows.
int floorRun(Database& db, QVector<QStringList>& out) {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString dateFormat = ru.dateFormat(QLocale::ShortFormat);
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare("SELECT payment.id, payment.number, payment.data_plat, payment.sum, contractor.name, "
              "payment.commenting FROM payment INNER JOIN contractor ON payment.id_org = "
              "contractor.id WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND "
              "payment.data_plat <= ? ORDER BY payment.data_plat, payment.id");
    q.addBindValue(QStringLiteral("2026-01-01"));
    q.addBindValue(QStringLiteral("2026-12-31"));
    q.exec();
    QString lastIso, dateText;
    while (q.next()) {
        const QString iso = q.value(2).toString();
        if (iso != lastIso) {
            lastIso = iso;
            dateText = ru.toString(QDate::fromString(iso, Qt::ISODate), dateFormat);
        }
        out.append({QStringLiteral("id") + QString::number(q.value(0).toLongLong()),
                    QString::number(q.value(1).toLongLong()), dateText,
                    Money::fromReal(q.value(3).toDouble()).toScreen(), q.value(4).toString(),
                    q.value(5).toString()});
    }
    return int(out.size());
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    if (!bench::makeDemoDatabase("bench_journal", dir.path(), OrderCount, 2026))
        return 1;
    const double making = timer.nsecsElapsed() / 1e6;

    SettingsStore settings(dir.filePath("settings.ini"));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    ProgramServices program(dir.path(), settings, dialogs, clock);
    AppContext& ctx = program.ctx;
    MainWindow* main = Startup::run(ctx, false);
    main->resize(1100, 750);
    bench::settle(main);

    QVector<double> floors, opens, refreshes;
    QVector<QStringList> floorRows;
    // Once untimed, so that the file's pages are in the cache for every run alike.
    floorRun(program.db, floorRows);
    for (int round = 0; round < Rounds; ++round) {
        // The rows of the last run are freed outside the measurement, as the journal's are
        // when it closes.
        floorRows = {};
        timer.start();
        const int floorCount = floorRun(program.db, floorRows);
        floors << timer.nsecsElapsed() / 1e6;

        timer.start();
        main->menuAction("mnuMagazineAccount")->trigger();
        auto* journal = program.windows.find<frmPayment>("frmPayment");
        if (!journal) {
            std::fprintf(stderr, "bench_journal: the journal did not open\n");
            return 1;
        }
        bench::settle(journal->lvTable);
        opens << timer.nsecsElapsed() / 1e6;
        if (journal->lvTable->rowCount() != floorCount || floorCount != OrderCount ||
            journal->lvTable->selectedRow() != 0) {
            std::fprintf(stderr, "bench_journal: %d rows listed, %d read by the floor\n",
                         journal->lvTable->rowCount(), floorCount);
            return 1;
        }

        timer.start();
        journal->ShowRecord();
        bench::settle(journal->lvTable);
        refreshes << timer.nsecsElapsed() / 1e6;

        journal->unload();
        QApplication::processEvents();
    }
    const double floor = bench::median(floors);
    const double open = bench::median(opens);
    const double refresh = bench::median(refreshes);
    std::printf("bench_journal: %d orders in the interval, median of %d rounds "
                "(demo database made in %.0f ms)\n",
                OrderCount, Rounds, making);
    std::printf("  floor (bare query + formatting):        %9.1f ms\n", floor);
    std::printf("  opening the journal, shown and painted: %9.1f ms  ratio %.2f\n", open,
                open / floor);
    std::printf("  refresh of the open journal:            %9.1f ms  ratio %.2f\n", refresh,
                refresh / floor);
    main->close();
    return 0;
}
