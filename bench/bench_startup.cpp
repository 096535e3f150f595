// Start-up, measured twice over, each against its floor:
// - the whole program as a process of its own, from its start to the first painted frame of
//   its main window, on an empty database and on one of 1 000 000 orders, against a Qt
//   hello-window process (a bare window with a label, to its first painted frame); the target
//   is at most 1.5 times the floor on both;
// - start-up in this process to the shown main window (10 000 orders), against opening the
//   same database and showing a bare main window with an empty workspace.
//
//   bench_startup [orders...]   the process runs; default: 0 1000000 (0: an empty database)
#include "BenchSupport.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "program/FirstPaintExit.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int Rounds = 9;
constexpr double Target = 1.5;

// One run of `program` as a process, to the first painted frame of its window (after which it
// ends itself); -1 when it did not get there. The settings are a fresh folder's, so that the
// program opens the database beside it whatever the user running the benchmark has chosen.
double processRun(const QString& program, const QString& configHome) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FirstPaintExit::Variable), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(env);
    process.setProgram(program);
    QElapsedTimer timer;
    timer.start();
    process.start();
    const bool finished = process.waitForFinished(60000);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !process.readAllStandardOutput().contains("painted")) {
        std::fprintf(stderr, "bench_startup: %s did not paint its window: %s\n",
                     qPrintable(program), process.readAllStandardError().constData());
        if (!finished)
            process.kill();
        return -1;
    }
    return elapsed;
}

// A program folder of its own for `orders` (0: an empty database): the program, whose folder
// holds its database, and the database.
bool makeProgramFolder(const QString& folder, int orders) {
    const QString program = QDir(folder).filePath(QStringLiteral("zelvano"));
    if (::link(ZELVANO, QFile::encodeName(program).constData()) != 0 &&
        !QFile::copy(QStringLiteral(ZELVANO), program)) {
        std::fprintf(stderr, "bench_startup: cannot place the program in %s\n", qPrintable(folder));
        return false;
    }
    if (orders > 0)
        return bench::makeDemoDatabase("bench_startup", folder, orders);
    QString error;
    if (DatabaseMaker::create(Database::pathIn(folder), {}, &error))
        return true;
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(error));
    return false;
}

// The program against the hello window, their rounds taken in turn; false on a failed run.
bool processRounds(int orders) {
    QTemporaryDir dir;
    if (!makeProgramFolder(dir.path(), orders))
        return false;
    const QString program = QDir(dir.path()).filePath(QStringLiteral("zelvano"));
    const QString config = QDir(dir.path()).filePath(QStringLiteral("config"));
    // Once each untimed: the libraries, fonts and the file's pages in the cache alike.
    if (processRun(HELLO_WINDOW, config) < 0 || processRun(program, config) < 0)
        return false;
    QVector<double> floors, starts;
    for (int round = 0; round < Rounds; ++round) {
        floors << processRun(HELLO_WINDOW, config);
        starts << processRun(program, config);
        if (floors.last() < 0 || starts.last() < 0)
            return false;
    }
    const double floor = bench::median(floors);
    const double start = bench::median(starts);
    const QString what =
        orders > 0 ? QStringLiteral("%1 orders").arg(orders) : QStringLiteral("an empty database");
    std::printf("  process to the first painted frame, %s:\n", qPrintable(what));
    std::printf("    floor (a Qt hello-window process):               %8.1f ms\n", floor);
    std::printf("    the program:                                     %8.1f ms  ratio %.2f (%s "
                "%.1f)\n",
                start, start / floor, start / floor <= Target ? "within" : "OVER", Target);
    return true;
}

// Times a run in milliseconds. The return value is computed before the locals are destroyed, so
// closing the window and the database is not counted.
double floorRun(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    Database db;
    // A failed open only warns: the run goes on and its time still enters the median.
    if (!db.connect(folder))
        qWarning("the floor run could not open the database");
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.show();
    bench::settle(&window);
    return timer.nsecsElapsed() / 1e6;
}

// The clock starts before the settings and services are built, so their construction counts as
// start-up. The services must outlive the window, which is why they are locals here and the window
// is deleted by hand before the return.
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
    // Checked after the time is taken, so the check costs the measurement nothing; a failure is
    // reported but the time is still returned.
    if (!program.db.isOpen())
        std::fprintf(stderr, "bench_startup: the database did not open\n");
    // With delete-on-close left on, close() could schedule its own deletion of the window that is
    // deleted explicitly two lines below.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->close();
    delete main;
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    QList<int> sizes;
    for (const QString& arg : app.arguments().mid(1))
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {0, 1000000};
    std::printf("bench_startup: medians of %d rounds\n", Rounds);
    for (int orders : sizes)
        if (!processRounds(orders))
            return 1;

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
    std::printf("  in this process, 10000 orders:\n");
    std::printf("    floor (open the database, show a bare main window): %8.1f ms\n", floor);
    std::printf("    start-up to the shown main window:                  %8.1f ms  ratio %.2f\n",
                start, start / floor);
    return 0;
}
