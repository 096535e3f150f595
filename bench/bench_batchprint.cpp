// 1 000 payment orders (or as many as the argument says) printed together to one PDF file
// through the built-in PDF printer, against its floor; medians of the rounds, each round a
// process of its own so that its peak memory is its own.
//
// Floor: one lookup of the printers (one cupsGetDests), which a print cannot avoid, and bare
// QPdfWriter drawing of the same rules and texts on the same pages (as the program's drawing
// gives them, recorded untimed) in the same fonts and at the same resolution, each text placed
// with the device's metrics. Measured: the journal's batch print command (PrintPayments) for
// the orders: the printer lookup, the orders read in one batch and assembled, the question,
// the font check, the drawing under the progress dialog and the file.
#include "BenchSupport.h"
#include "RecordedFloor.h"
#include "ScriptedFileChooser.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "data/Database.h"
#include "printing/BatchOutput.h"
#include "printing/BatchPrinting.h"
#include "printing/PaymentBatch.h"
#include "printing/PdfFileJob.h"
#include "printing/PrintFont.h"
#include "printing/PrintSettings.h"
#include "printing/QtPrinterSystem.h"
#include "printing/RecordingSurface.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cups/cups.h>

namespace {

constexpr int DefaultOrders = 1000;
constexpr int Rounds = 5;

QList<qint64> orderIds(Database& db) {
    QList<qint64> ids;
    QSqlQuery q = db.query(QStringLiteral("SELECT id FROM payment ORDER BY id")).value();
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// One measured run in this process: "--run batch|floor FOLDER OUT" prints "ms peak-kB pages".
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = app.arguments().at(2);
    const QString folder = app.arguments().at(3);
    const QString out = app.arguments().at(4);
    SettingsStore settings(folder + QStringLiteral("/settings-%1.ini").arg(what));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    ScriptedFileChooser chooser(out, true);
    QtPrinterSystem printers(chooser);
    ProgramServices program(folder, settings, dialogs, clock, &printers);
    AppContext& ctx = program.ctx;
    MainWindow* main = Startup::run(ctx, false);
    if (!main) {
        std::fprintf(stderr, "bench_batchprint: the program did not start\n");
        return 1;
    }
    PrintSettings::setPrinterName(settings, printers.printers().last().deviceName);
    const QList<qint64> ids = orderIds(program.db);
    QElapsedTimer timer;
    qint64 ms = 0;
    if (what == QLatin1String("floor")) {
        DbResult<PaymentBatch> batch =
            PaymentBatch::assemble(program.db, PaymentBatch::ofIds(ids), FormLayout::Older);
        if (!batch || !batch.value().refused.isEmpty()) {
            std::fprintf(stderr, "bench_batchprint: the orders could not be assembled\n");
            return 1;
        }
        RecordingSurface sheet;
        BatchOutput::draw(sheet, batch.value().documents, 1, mOutput::Target::Printer);
        timer.start();
        bench::drawRecordedFloor(out, sheet);
        ms = timer.elapsed();
    } else {
        timer.start();
        PrintPayments(ctx, PaymentBatch::ofIds(ids));
        ms = timer.elapsed();
    }
    main->close();
    if (!QFile::exists(out) || QFile(out).size() < 1000) {
        std::fprintf(stderr, "bench_batchprint: the %s run wrote no file\n", qPrintable(what));
        return 1;
    }
    std::printf("%lld %ld\n", static_cast<long long>(ms), bench::peakKb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--run") {
        bench::useOffscreenByDefault();
        return child(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const int orderCount = argc > 1 ? QByteArray(argv[1]).toInt() : DefaultOrders;
    if (orderCount <= 0) {
        std::fprintf(stderr, "bench_batchprint: the number of orders must be positive\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!bench::makeDemoDatabase("bench_batchprint", dir.path(), orderCount, 2026))
        return 1;
    QVector<double> batchMs, floorMs;
    long peak = 0;
    // A first round of each untimed: the fonts and the file system's caches made alike.
    for (int round = -1; round < Rounds; ++round) {
        for (const char* what : {"batch", "floor"}) {
            const QString out = dir.filePath(QStringLiteral("%1.pdf").arg(what));
            QFile::remove(out);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(app.applicationFilePath(),
                    {QStringLiteral("--run"), QString::fromLatin1(what), dir.path(), out});
            p.waitForFinished(-1);
            const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
            if (p.exitCode() != 0 || figures.size() != 2) {
                std::fprintf(stderr, "bench_batchprint: the %s run failed\n", what);
                return 1;
            }
            if (round < 0)
                continue;
            const bool isBatch = what[0] == 'b';
            (isBatch ? batchMs : floorMs) << figures[0].toDouble();
            if (isBatch)
                peak = qMax(peak, figures[1].toLong());
        }
    }
    const double b = bench::median(batchMs), f = bench::median(floorMs);
    std::printf("bench_batchprint: %d payment orders to one PDF, median of %d\n", orderCount,
                Rounds);
    std::printf("  floor (one cupsGetDests + bare QPdfWriter): %8.0f ms\n", f);
    std::printf("  the batch print command to the PDF printer: %8.0f ms  ratio %.2f\n", b,
                f > 0 ? b / f : 0.0);
    std::printf("  peak memory of the batch print: %ld MB (target under 100 MB)\n", peak / 1024);
    return 0;
}
