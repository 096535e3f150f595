// The registry of payment orders on 10 000 orders (or as many as the argument says): listing
// them in the registry window, and printing them to a PDF file through the built-in PDF
// printer, each against its floor; medians of the rounds.
//
// Listing floors: the registry's query (the orders of the year with their payee's name, in date
// order) stepped on the connection with every value read, nothing formatted; and the least a
// list read in pages must do: the count of the orders and their first page (the same query with
// a LIMIT of one page), by the bare queries. Measured: ShowRegistry for the whole year, until
// the window is laid out and painted (its list takes its snapshot of the orders' ids and reads
// the pages it shows); and reading the listed rows for printing (CollectRegistryRows, the rows
// not shown yet read by their ids).
//
// Printing floor: bare QPdfWriter drawing of the same rules and texts (the texts already cut to
// their columns) in the same font and at the same resolution, each text placed with the
// device's font metrics. Measured: the program's printing of the listed rows
// (OutputRegistryToPrinter) through the PDF printer, font check, progress and file included.
#include "BenchSupport.h"
#include "ScriptedFileChooser.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/ListModel.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "app/SilentDialogs.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "printing/PdfFileJob.h"
#include "printing/PrintFont.h"
#include "printing/QtPrinterSystem.h"
#include "printing/RegistryOutput.h"
#include "printing/RegistryPrinting.h"
#include "printing/TextMeasure.h"
#include "printing/mOutput.h"
#include "program/Startup.h"
#include "registry/frmRegistry.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int DefaultOrders = 10000;
constexpr int Rounds = 7;
const QDate From(2026, 1, 1);
const QDate To(2026, 12, 31);

const char* const Listed = "WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND "
                           "payment.data_plat <= ? ";

// The registry's query stepped to its end, or (`paged`) the count of the orders and their
// first page; the number of the orders either way.
int listingFloor(Database& db, bool paged) {
    int count = -1;
    if (paged) {
        QSqlQuery n(db.connection());
        n.prepare(QStringLiteral("SELECT count(*) FROM payment ") + Listed);
        n.addBindValue(Database::isoDate(From));
        n.addBindValue(Database::isoDate(To));
        if (!n.exec() || !n.next())
            return -1;
        count = n.value(0).toInt();
    }
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT payment.id, payment.data_plat, payment.number, payment.sum, "
                             "contractor.name, payment.commenting FROM payment LEFT JOIN "
                             "contractor ON contractor.id = payment.id_org ") +
              Listed + QStringLiteral("ORDER BY payment.data_plat, payment.id") +
              (paged ? QStringLiteral(" LIMIT %1").arg(ListModel::PageRows) : QString()));
    q.addBindValue(Database::isoDate(From));
    q.addBindValue(Database::isoDate(To));
    q.exec();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < 6; ++c)
            q.value(c);
        ++rows;
    }
    return paged ? count : rows;
}

// The same sheet drawn straight on a QPdfWriter: fonts set once per change, every text placed
// with the device's metrics.
void printingFloor(const QString& path, const QString& caption, const QVector<RegistryRow>& rows) {
    QPdfWriter writer(path);
    writer.setResolution(PdfFileJob::Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p(&writer);
    const double px = PdfFileJob::Resolution / 25.4;
    p.setPen(QPen(Qt::black, 2));
    const QFont title = PrintFont::font(12, true);
    const QFont bold = PrintFont::font(10, true);
    const QFont regular = PrintFont::font(10, false);
    const QFont maker = PrintFont::font(6, false);
    const QFontMetricsF titleM(title, &writer), boldM(bold, &writer), regularM(regular, &writer),
        makerM(maker, &writer);
    const auto line = [&](double x1, double y1, double x2, double y2) {
        p.drawLine(QPointF(x1 * px, y1 * px), QPointF(x2 * px, y2 * px));
    };
    const auto text = [&](const QFontMetricsF& m, double x, double y, const QString& t) {
        p.drawText(QPointF(x * px, y * px + m.ascent()), t);
    };
    const auto w = [&](const QFontMetricsF& m, const QString& t) {
        return m.horizontalAdvance(t) / px;
    };
    const double rules[] = {25, 36, 55, 69, 83, 108, 160, 280};
    const QString headers[] = {"№ п/п", "Дата", "Тип", "Номер", "Сумма", "Контрагент", "Сведения"};

    p.setFont(title);
    text(titleM, 25 + (297 - 25 - w(titleM, caption)) / 2, 20, caption);
    p.setFont(bold);
    line(25, 27, 280, 27);
    line(25, 33, 280, 33);
    for (int i = 0; i < 7; ++i) {
        line(rules[i], 27, rules[i], 34);
        text(boldM, rules[i] + (rules[i + 1] - rules[i] - w(boldM, headers[i])) / 2, 28,
             headers[i]);
    }
    line(280, 27, 280, 34);
    p.setFont(regular);
    int page = 1;
    const auto number = [&] {
        const QString t = "Страница: " + QString::number(page);
        text(regularM, 280 - w(regularM, t), 10, t);
    };
    number();
    double top = 34;
    for (const RegistryRow& r : rows) {
        for (double x : rules)
            line(x, top, x, top + 5);
        text(regularM, 25 + (11 - w(regularM, r.Ordinal)) / 2, top, r.Ordinal);
        text(regularM, 36 + (19 - w(regularM, r.DateText)) / 2, top, r.DateText);
        text(regularM, 55 + (14 - w(regularM, r.DocType)) / 2, top, r.DocType);
        text(regularM, 69 + (14 - w(regularM, r.DocNumber)) / 2, top, r.DocNumber);
        text(regularM, 107 - w(regularM, r.SumText), top, r.SumText);
        text(regularM, 109, top, r.Contractor);
        text(regularM, 161, top, r.Details);
        top += 5;
        if (top >= 190) {
            writer.newPage();
            ++page;
            number();
            top = 20;
        }
    }
    line(25, top, 280, top);
    p.setFont(maker);
    text(makerM, 280 - w(makerM, mOutput::MakerLine), top + 2, mOutput::MakerLine);
    p.end();
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);

    const int orderCount = argc > 1 ? QByteArray(argv[1]).toInt() : DefaultOrders;
    if (orderCount <= 0) {
        std::fprintf(stderr, "bench_registry: the number of orders must be positive\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!bench::makeDemoDatabase("bench_registry", dir.path(), orderCount, 2026))
        return 1;

    SettingsStore settings(dir.filePath("settings.ini"));
    SilentDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    const QString programPdf = dir.filePath("registry.pdf");
    const QString floorPdf = dir.filePath("floor.pdf");
    ScriptedFileChooser chooser(programPdf, true);
    QtPrinterSystem printers(chooser);
    ProgramServices program(dir.path(), settings, dialogs, clock, &printers);
    AppContext& ctx = program.ctx;
    MainWindow* main = Startup::run(ctx, false);
    main->resize(1100, 750);
    bench::settle(main);
    const PrinterInfo pdfPrinter = printers.printers().last();

    QVector<double> listFloors, pagedFloors, listings, collects, printFloors, prints;
    listingFloor(program.db, false); // once untimed, so the file's pages are in the cache alike
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        timer.start();
        const int floorCount = listingFloor(program.db, false);
        listFloors << timer.nsecsElapsed() / 1e6;
        timer.start();
        const int pagedCount = listingFloor(program.db, true);
        pagedFloors << timer.nsecsElapsed() / 1e6;

        timer.start();
        ShowRegistry(ctx, From, To, 0);
        auto* registry = program.windows.find<frmRegistry>("frmRegistry");
        if (!registry) {
            std::fprintf(stderr, "bench_registry: the registry window did not open\n");
            return 1;
        }
        bench::settle(registry->lvRegistry);
        listings << timer.nsecsElapsed() / 1e6;
        if (registry->lvRegistry->rowCount() != floorCount || floorCount != orderCount ||
            pagedCount != orderCount) {
            std::fprintf(stderr,
                         "bench_registry: %d rows listed, %d read and %d counted by the floors\n",
                         registry->lvRegistry->rowCount(), floorCount, pagedCount);
            return 1;
        }

        timer.start();
        const DbResult<QVector<RegistryRow>> collected = registry->CollectRegistryRows();
        collects << timer.nsecsElapsed() / 1e6;
        if (!collected || collected.value().size() != orderCount) {
            std::fprintf(stderr, "bench_registry: the rows to print were not read\n");
            return 1;
        }
        const QVector<RegistryRow>& rows = collected.value();
        QVector<RegistryRow> cut = rows;
        const TextMeasure measure(10, false);
        for (RegistryRow& r : cut) {
            r.Contractor = mOutput::CutRegistryText(r.Contractor, 48, measure);
            r.Details = mOutput::CutRegistryText(r.Details, 115, measure);
        }
        const QString caption = registry->windowTitle();

        QFile::remove(floorPdf);
        timer.start();
        printingFloor(floorPdf, caption, cut);
        printFloors << timer.nsecsElapsed() / 1e6;

        QFile::remove(programPdf);
        timer.start();
        const bool printed = OutputRegistryToPrinter(ctx, pdfPrinter, caption, rows);
        prints << timer.nsecsElapsed() / 1e6;
        if (!printed || !QFile::exists(programPdf)) {
            std::fprintf(stderr, "bench_registry: the registry was not printed\n");
            return 1;
        }
        // The rows of this round are freed outside the measurements, as when the window closes.
        registry->unload();
        QApplication::processEvents();
    }
    const double listFloor = bench::median(listFloors);
    const double pagedFloor = bench::median(pagedFloors);
    const double listing = bench::median(listings);
    const double collect = bench::median(collects);
    const double printFloor = bench::median(printFloors);
    const double print = bench::median(prints);
    std::printf("bench_registry: %d orders, %d pages, median of %d rounds\n", orderCount,
                mOutput::RegistryPageCount(orderCount, 0), Rounds);
    std::printf("  listing floor (query stepping the rows): %9.1f ms\n", listFloor);
    std::printf("  listing floor (count and first page):    %9.1f ms\n", pagedFloor);
    std::printf("  listing in the registry window:          %9.1f ms  ratio %.2f / %.2f\n", listing,
                listing / listFloor, listing / pagedFloor);
    std::printf("  reading the listed rows for printing:    %9.1f ms  ratio %.2f\n", collect,
                collect / listFloor);
    std::printf("  printing floor (bare QPdfWriter):        %9.1f ms\n", printFloor);
    std::printf("  printing to PDF through the program:     %9.1f ms  ratio %.2f\n", print,
                print / printFloor);
    main->close();
    return 0;
}
