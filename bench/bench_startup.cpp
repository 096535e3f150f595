// Start-up to the shown main window, against its floor: opening the same database and showing
// a bare main window with an empty workspace.
#include "BenchSupport.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Rounds = 9;

double floorRun(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    Database db;
    if (!db.connect(folder))
        qWarning("the floor run could not open the database");
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.show();
    bench::settle(&window);
    return timer.nsecsElapsed() / 1e6;
}

double startupRun(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    SettingsStore settings(folder + "/settings.ini");
    SilentDialogs dialogs;
    Clock clock;
    ProgramServices program(folder, settings, dialogs, clock);
    AppContext& ctx = program.ctx;
    MainWindow* main = Startup::run(ctx, false);
    bench::settle(main);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!program.db.isOpen())
        std::fprintf(stderr, "bench_startup: the database did not open\n");
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->close();
    delete main;
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!bench::makeDemoDatabase("bench_startup", dir.path(), 10000))
        return 1;
    // Once each untimed, so that fonts, plugins and the file's pages are loaded alike.
    floorRun(dir.path());
    startupRun(dir.path());
    QVector<double> floors, starts;
    for (int round = 0; round < Rounds; ++round) {
        floors << floorRun(dir.path());
        starts << startupRun(dir.path());
    }
    const double floor = bench::median(floors);
    const double start = bench::median(starts);
    std::printf("bench_startup: median of %d rounds\n", Rounds);
    std::printf("  floor (open the database, show a bare main window): %8.1f ms\n", floor);
    std::printf("  start-up to the shown main window:                  %8.1f ms  ratio %.2f\n",
                start, start / floor);
    return 0;
}
