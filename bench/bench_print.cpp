// One payment order printed to a PDF file through the built-in PDF printer, with the CUPS
// queues of the machine present, against its floor.
//
// Floor: one lookup of the printers (one cupsGetDests), which a print cannot avoid, and bare
// QPdfWriter drawing of the same rules and texts (as the program's drawing gives them, recorded
// untimed) in the same fonts and at the same resolution, each text placed with the device's
// metrics. Measured: the journal's print command (PrintPayment) for the order: the printer
// lookup, the order read and assembled, the font check, the drawing and the file.
#include "BenchSupport.h"
#include "RecordedFloor.h"
#include "ScriptedFileChooser.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "printing/FileChooser.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/PaymentPrinting.h"
#include "printing/PdfFileJob.h"
#include "printing/PrintFont.h"
#include "printing/PrintSettings.h"
#include "printing/QtPrinterSystem.h"
#include "printing/RecordingSurface.h"
#include "printing/mOutput.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cups/cups.h>

namespace {

constexpr int Rounds = 15;

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    if (!bench::makeDemoDatabase("bench_print", dir.path(), 10, 2026))
        return 1;
    SettingsStore settings(dir.filePath("settings.ini"));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    const QString programPdf = dir.filePath("order.pdf");
    const QString floorPdf = dir.filePath("floor.pdf");
    ScriptedFileChooser chooser(programPdf, true);
    QtPrinterSystem printers(chooser);
    ProgramServices program(dir.path(), settings, dialogs, clock, &printers);
    AppContext& ctx = program.ctx;
    MainWindow* main = Startup::run(ctx, false);

    const int queues = int(QtPrinterSystem::installedPrinters().size());
    PrintSettings::setPrinterName(settings, printers.printers().last().deviceName);
    const qint64 id = program.db.scalar("SELECT min(id) FROM payment").value().toLongLong();
    const std::optional<PaymentDocument> doc = LoadPaymentDocument(program.db, id).value();
    if (!doc) {
        std::fprintf(stderr, "bench_print: the order could not be read\n");
        return 1;
    }
    RecordingSurface sheet;
    mOutput::DrawPaymentOrder(sheet, *doc, mOutput::Target::Printer);

    // Once each untimed: fonts, the PDF engine and the CUPS connection made alike.
    bench::drawRecordedFloor(floorPdf, sheet);
    PrintPayment(ctx, id);
    QVector<double> floors, prints;
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        QFile::remove(floorPdf);
        timer.start();
        bench::drawRecordedFloor(floorPdf, sheet);
        floors << timer.nsecsElapsed() / 1e6;

        QFile::remove(programPdf);
        timer.start();
        PrintPayment(ctx, id);
        prints << timer.nsecsElapsed() / 1e6;
        if (!QFile::exists(programPdf) || QFile(programPdf).size() < 1000) {
            std::fprintf(stderr, "bench_print: the order was not printed\n");
            return 1;
        }
    }
    const double floor = bench::median(floors);
    const double print = bench::median(prints);
    std::printf("bench_print: one payment order to PDF, %d CUPS queue(s) present, median of %d\n",
                queues, Rounds);
    std::printf("  floor (one cupsGetDests + bare QPdfWriter): %7.2f ms\n", floor);
    std::printf("  the print command to the PDF printer:       %7.2f ms  ratio %.2f\n", print,
                print / floor);
    main->close();
    return 0;
}
