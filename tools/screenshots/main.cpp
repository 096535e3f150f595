// Renders the program's windows with demo data to PNG files, offscreen.
// Usage: screenshots <output folder>
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "printing/QtPrinterSystem.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include "Shots.h"

int main(int argc, char* argv[]) {
    // Must come before QApplication, whose constructor picks the platform plugin; set later, it
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("screens");
    QDir().mkpath(out);

    // Declared before the settings and the program so that it is destroyed after them; its
    // destructor deletes the folder with the database inside.
    QTemporaryDir dir;
    DatabaseMaker::Options options;
    options.demo = true;
    options.payments = 60;
    // The same year as the fixed clock below, because several steps ask for orders of the clock's
    // current year.
    options.year = 2026;
    QString error;
    if (!DatabaseMaker::create(dir.filePath("my_database.mdb"), options, &error)) {
        QTextStream(stderr) << "screenshots: " << error << "\n";
        return 1;
    }

    SettingsStore settings(dir.filePath("settings.ini"));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    // printing() looks for order.pdf under this very path. The same chooser goes to both the
    // printers and Shots.
    ScriptedFileChooser fileChooser(QDir(out).filePath("order.pdf"), true);
    QtPrinterSystem printers(fileChooser);
    ProgramServices program(dir.path(), settings, dialogs, clock, &printers);
    AppContext& ctx = program.ctx;

    MainWindow* main = Startup::run(ctx, false);
    main->resize(1100, 750);
    Shots shots(ctx, out, fileChooser);
    shots.takeAll();
    main->close();
    QTextStream(stdout) << "screenshots written to " << QDir(out).absolutePath() << "\n";
    return 0;
}
