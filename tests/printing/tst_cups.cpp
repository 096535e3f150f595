// Real printing: a payment order and a registry printed through CUPS on the cups-pdf queue
// "Zelvano-PDF" (scripts/cups-pdf-printer adds it), their PDFs checked as the bank would get
// them, and the job settings the real printer system gives a printer. Skipped where there is no
// such queue.
#include "PdfCheck.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "app/ListView.h"
#include "printing/BatchOutput.h"
#include "printing/BatchPrinting.h"
#include "printing/PaymentBatch.h"
#include "printing/PaymentPrinting.h"
#include "printing/QtPrintJob.h"
#include "printing/QtPrinterSystem.h"
#include "printing/RegistryOutput.h"
#include "printing/RegistryPrinting.h"
#include "registry/frmRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <cups/cups.h>

namespace {

const QString Queue = QStringLiteral("Zelvano-PDF");

// Where the queue writes its jobs (the folder scripts/cups-pdf-printer configures).
QString outputFolder() {
    const QString env = qEnvironmentVariable("ZELVANO_CUPS_PDF_OUT");
    return env.isEmpty() ? QStringLiteral("/var/spool/cups-pdf/zelvano") : env;
}

// The real printer system, except that a job on an installed printer is only looked at and
// then dropped before anything is drawn, so nothing is printed.
class InspectingPrinterSystem : public QtPrinterSystem {
public:
    using QtPrinterSystem::QtPrinterSystem;
    struct Seen {
        int copies = 0;
        QPrinter::ColorMode colorMode = QPrinter::Color;
        QPageSize::PageSizeId paper = QPageSize::Custom;
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        QString printerName;
    };
    QList<Seen> seen;

    std::unique_ptr<PrintJob> openJobOn(const PrinterInfo& printer, const JobSettings& settings,
                                        QString* error) override {
        std::unique_ptr<PrintJob> job = QtPrinterSystem::openJobOn(printer, settings, error);
        if (auto* real = dynamic_cast<QtPrintJob*>(job.get())) {
            const QPrinter& p = real->printer();
            seen << Seen{p.copyCount(), p.colorMode(), p.pageLayout().pageSize().id(),
                         p.pageLayout().orientation(), p.printerName()};
            return nullptr; // as if cancelled: nothing drawn, nothing printed
        }
        return job;
    }
};

// The newest CUPS job on the queue with this title, 0 when there is none.
int newestJobTitled(const QString& title) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, qPrintable(Queue), 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].title && QString::fromUtf8(jobs[i].title) == title)
            id = std::max(id, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return id;
}

// The CUPS job on the queue with this title and an id above `after`, once the scheduler has
// it; 0 after the timeout.
int jobTitled(const QString& title, int timeoutMs, int after = 0) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const int id = newestJobTitled(title);
        if (id > after)
            return id;
        QThread::msleep(250);
    }
    return 0;
}

// Waits for the complete PDF of the job (cups-pdf names it "...-job_<id>.pdf"); empty after
// the timeout.
QString waitForJobPdf(const QString& folder, int jobId, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    const QString suffix = QString("-job_%1.pdf").arg(jobId);
    qint64 lastSize = -1;
    while (timer.elapsed() < timeoutMs) {
        for (const QString& name : QDir(folder).entryList({"*" + suffix}, QDir::Files)) {
            const QString path = QDir(folder).filePath(name);
            const qint64 size = QFileInfo(path).size();
            // Complete: it has stopped growing and pdfinfo reads it.
            if (size > 0 && size == lastSize && PdfCheck::info(path).valid)
                return path;
            lastSize = size;
        }
        QThread::msleep(250);
    }
    return {};
}

// Runs a CUPS command-line tool on the queue; true when it succeeded.
bool cupsTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args + QStringList{Queue});
    return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The queue rejects jobs for the life of this object, and accepts them again afterwards
// whatever happens in between, so the other printing tests are not affected.
class RejectingQueue {
public:
    explicit RejectingQueue(const QString& reason)
        : m_rejecting(cupsTool("cupsreject", {"-r", reason})) {}
    ~RejectingQueue() {
        if (m_rejecting)
            cupsTool("cupsaccept", {});
    }
    bool rejecting() const { return m_rejecting; }

private:
    bool m_rejecting;
};

struct CupsApp {
    TestApp app{TestApp::DemoDatabase};
    qint64 id = 0;
    explicit CupsApp(PrinterSystem* printers) {
        app.ctx.printers = printers;
        app.start();
        // The stored name in another case finds the queue all the same.
        app.settings->setValue("Zelvano", "Setting", "Printer", Queue.toLower());
        QSqlQuery q = app.db.query("SELECT id FROM payment ORDER BY id LIMIT 1").value();
        if (!q.next())
            qFatal("the demo database has no payment order");
        id = q.value(0).toLongLong();
    }
};

} // namespace

class tst_cups : public QObject {
    Q_OBJECT

    // Skips the test where the queue is not there.
    bool haveQueue() {
        if (FindPrinter(QtPrinterSystem::installedPrinters(), Queue) < 0) {
            QTest::qSkip(qPrintable(QString("no CUPS printer %1 on this machine; as root, "
                                            "scripts/cups-pdf-printer adds it")
                                        .arg(Queue)),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    // The queue, and what reading the PDF files it writes takes: poppler's tools and the
    // queue's output folder. Skips the test when one is missing.
    bool havePdfOutput() {
        if (!haveQueue())
            return false;
        QString missing;
        if (!PdfCheck::toolsAvailable())
            missing = "pdfinfo, pdftoppm and pdftotext (poppler-utils) are not installed";
        else if (!QFileInfo(outputFolder()).isDir())
            missing = "the queue's output folder " + outputFolder() +
                      " is missing; scripts/cups-pdf-printer makes it (or set "
                      "ZELVANO_CUPS_PDF_OUT)";
        if (missing.isEmpty())
            return true;
        QTest::qSkip(qPrintable(missing), __FILE__, __LINE__);
        return false;
    }

private slots:
    // The queue is listed with its device URI as the port and its driver.
    void listsTheQueue() {
        if (!haveQueue())
            return;
        const QList<PrinterInfo> printers = QtPrinterSystem::installedPrinters();
        const PrinterInfo& p = printers.at(FindPrinter(printers, Queue));
        QVERIFY2(p.port.startsWith("cups-pdf:/"), qPrintable(p.port));
        QVERIFY2(p.driverName.contains("CUPS-PDF"), qPrintable(p.driverName));
    }

    // With no printer chosen, the queue CUPS names the default (here through LPDEST, as the
    // user's lpoptions would) is marked so and prints the order; without a default the
    // built-in PDF printer asks where to save.
    void noneChosenPrintsOnTheDefaultQueue() {
        if (!haveQueue())
            return;
        ScriptedFileChooser chooser;
        InspectingPrinterSystem printers(chooser);
        CupsApp c(&printers);
        c.app.settings->setValue("Zelvano", "Setting", "Printer", QString());
        const QByteArray lpdest = qgetenv("LPDEST"), printer = qgetenv("PRINTER");
        qputenv("LPDEST", Queue.toUtf8());
        qunsetenv("PRINTER");
        const QList<PrinterInfo> list = QtPrinterSystem::installedPrinters();
        PrintPayment(c.app.ctx, c.id);
        qunsetenv("LPDEST");
        const QList<PrinterInfo> withoutDefault = printers.printers();
        cups_dest_t* ownDefault = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        const bool systemDefault = ownDefault != nullptr;
        cupsFreeDests(ownDefault ? 1 : 0, ownDefault);
        PrintPayment(c.app.ctx, c.id);
        if (!lpdest.isNull())
            qputenv("LPDEST", lpdest);
        if (!printer.isNull())
            qputenv("PRINTER", printer);

        for (const PrinterInfo& p : list)
            QCOMPARE(p.isDefault, p.deviceName == Queue);
        QVERIFY2(c.app.dialogs.asked.isEmpty(), qPrintable(c.app.dialogs.texts().join('|')));
        QCOMPARE(printers.seen.size(), 1);
        QCOMPARE(printers.seen.first().printerName, Queue);
        if (systemDefault)
            QSKIP("this machine has a default CUPS queue of its own");
        for (const PrinterInfo& p : withoutDefault)
            QVERIFY(!p.isDefault);
        QCOMPARE(chooser.proposed.size(), 1); // the PDF printer asked, and was cancelled
        QCOMPARE(printers.seen.size(), 1);
    }

    // Without libcups the queues are still listed as Qt has them, with their drivers, and
    // the port says it cannot be told; a job still opens on the queue.
    void listsTheQueueWithoutCups() {
        if (!haveQueue())
            return;
        const QList<PrinterInfo> printers = QtPrinterSystem::installedPrinters(nullptr);
        QStringList names;
        for (const PrinterInfo& p : printers) {
            names << p.deviceName;
            QCOMPARE(p.port, QtPrinterSystem::UnknownPort);
            QVERIFY(p.acceptingJobs);
        }
        QCOMPARE(names, QPrinterInfo::availablePrinterNames());
        const PrinterInfo& p = printers.at(FindPrinter(printers, Queue));
        QVERIFY2(p.driverName.contains("CUPS-PDF"), qPrintable(p.driverName));
        ScriptedFileChooser chooser;
        InspectingPrinterSystem system(chooser);
        QString error;
        QVERIFY(!system.openJobOn(p, {}, &error));
        QCOMPARE(error, QString());
        QCOMPARE(system.seen.size(), 1);
        QCOMPARE(system.seen[0].printerName, Queue);
    }

    // A payment order printed on the queue comes out as one A4 portrait page with the
    // form's texts, the form's rules where they belong on the sheet.
    void printsOnePortraitA4Page() {
        if (!havePdfOutput())
            return;
        const QString folder = outputFolder();
        ScriptedFileChooser chooser;
        QtPrinterSystem printers(chooser);
        CupsApp c(&printers);
        c.app.settings->setValue("Zelvano", "Setting", "Copy", "1");
        // A number of its own, so that this job is told from any other on the queue.
        const qint64 number =
            QCoreApplication::applicationPid() * 100 + QDateTime::currentMSecsSinceEpoch() % 100;
        QVERIFY(c.app.db.update("payment", c.id, {{"number", number}}));

        PrintPayment(c.app.ctx, c.id);

        QVERIFY2(c.app.dialogs.asked.isEmpty(), qPrintable(c.app.dialogs.texts().join('|')));
        QCOMPARE(chooser.asked(), 0);
        const QString title = QString("Платежное поручение N %1").arg(number);
        const int job = jobTitled(title, 30000);
        QVERIFY2(job > 0, qPrintable("the queue has no job " + title));
        const QString file = waitForJobPdf(folder, job, 120000);
        QVERIFY2(!file.isEmpty(),
                 qPrintable(QString("no PDF of job %1 appeared in %2").arg(job).arg(folder)));
        const PdfCheck::Info info = PdfCheck::info(file);
        QVERIFY2(PdfCheck::isOneA4PortraitPage(info),
                 qPrintable(QString("%1 pages, %2 x %3 pt, rotated %4")
                                .arg(info.pages)
                                .arg(info.widthPt)
                                .arg(info.heightPt)
                                .arg(info.rotation)));
        // The form where it belongs on the sheet, at its natural size: the rule across the form
        // at Y 35 lies 50 mm below the top of the sheet, the column rule at X 120 crosses
        // 72 mm down. The printer's unprintable margins (whole millimetres) are the origin.
        // (The text itself does not survive the queue's PostScript round trip as text.)
        const QImage page = PdfCheck::page(file);
        QVERIFY(!page.isNull());
        const double rule = PdfCheck::firstDarkRowMm(page, 100, 45, 55);
        QVERIFY2(qAbs(rule - 50) <= 0.6, qPrintable(QString::number(rule)));
        const double column = PdfCheck::firstDarkColumnMm(page, 72, 110, 130);
        QVERIFY2(qAbs(column - 120) <= 0.6, qPrintable(QString::number(column)));
        // The heading is printed (ink where "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N" stands).
        QVERIFY(PdfCheck::firstDarkColumnMm(page, 27, 20, 60) > 0 ||
                PdfCheck::firstDarkColumnMm(page, 28, 20, 60) > 0);
        QFile::remove(file);
    }

    // Three orders printed together in two copies each come out as one job of six A4 pages,
    // each order's copies together. A batch cancelled half way sends no job at all.
    void printsABatchOfThree() {
        if (!havePdfOutput())
            return;
        const QString folder = outputFolder();
        ScriptedFileChooser chooser;
        QtPrinterSystem printers(chooser);
        CupsApp c(&printers);
        c.app.settings->setValue("Zelvano", "Setting", "Copy", "2");
        QList<qint64> ids;
        QSqlQuery q = c.app.db.query("SELECT id FROM payment ORDER BY id LIMIT 3").value();
        while (q.next())
            ids << q.value(0).toLongLong();
        QCOMPARE(ids.size(), 3);
        const QString title = BatchJobName(3);
        const int before = newestJobTitled(title);

        PrintPayments(c.app.ctx, PaymentBatch::ofIds(ids));

        QCOMPARE(c.app.dialogs.texts(), QStringList{BatchPrintQuestion(3, 2)});
        const int job = jobTitled(title, 30000, before);
        QVERIFY2(job > 0, "the queue has no new batch job");
        const QString file = waitForJobPdf(folder, job, 120000);
        QVERIFY2(!file.isEmpty(), qPrintable(QString("no PDF of job %1").arg(job)));
        const PdfCheck::Info info = PdfCheck::info(file);
        QCOMPARE(info.pages, 6);
        QVERIFY(qAbs(info.widthPt - 595.28) < 1.0 && qAbs(info.heightPt - 841.89) < 1.0);
        QFile::remove(file);

        // Cancelled after the second of three orders: the job is dropped and CUPS gets none.
        DbResult<PaymentBatch> batch =
            PaymentBatch::assemble(c.app.db, PaymentBatch::ofIds(ids), FormLayout::Older);
        QVERIFY(batch);
        const QString cancelled =
            QStringLiteral("Отмененный пакет %1").arg(QCoreApplication::applicationPid());
        {
            JobSettings settings;
            settings.documentName = cancelled;
            QString error;
            std::unique_ptr<PrintJob> open =
                printers.openJob(FindPrinter(printers.printers(), Queue), settings, &error);
            QVERIFY2(open, qPrintable(error));
            QCOMPARE(BatchOutput::print(*open, batch.value().documents, 1,
                                        [](int done, int) { return done < 2; }),
                     BatchOutput::Outcome::Cancelled);
        }
        QCOMPARE(jobTitled(cancelled, 2000), 0);
    }

    // A queue that rejects jobs is reported, not taken for printed: when it already rejects them
    // as the printer is looked up, and when it begins to between the lookup and the job.
    void rejectingQueueIsReported() {
        if (!haveQueue())
            return;
        ScriptedFileChooser chooser;
        QtPrinterSystem printers(chooser);
        CupsApp c(&printers);
        {
            RejectingQueue rejecting(QStringLiteral("Замена картриджа"));
            if (!rejecting.rejecting())
                QSKIP("cupsreject failed (it needs the rights of a CUPS administrator)");
            const QList<PrinterInfo> list = QtPrinterSystem::installedPrinters();
            const PrinterInfo& p = list.at(FindPrinter(list, Queue));
            QVERIFY(!p.acceptingJobs);
            QCOMPARE(p.rejectReason, QString("Замена картриджа"));

            PrintPayment(c.app.ctx, c.id);
            QCOMPARE(c.app.dialogs.texts(),
                     QStringList({"Принтер Zelvano-PDF не принимает задания: Замена картриджа"}));
        }
        {
            // Opened while the queue still accepts, refused by CUPS when it is sent.
            const int index = FindPrinter(printers.printers(), Queue);
            JobSettings settings;
            settings.documentName = "Отказ";
            QString error;
            std::unique_ptr<PrintJob> job = printers.openJob(index, settings, &error);
            QVERIFY2(job, qPrintable(error));
            QVERIFY(job->surface());
            job->surface()->text(QPointF(30, 30), "Отказ", 11, false);
            RejectingQueue rejecting(QStringLiteral("Замена картриджа"));
            QVERIFY(rejecting.rejecting());
            QVERIFY(!job->finish());
            QVERIFY2(job->error().startsWith("Принтер Zelvano-PDF не принимает задания: "),
                     qPrintable(job->error()));
        }
        // Accepting again once the test is done.
        const QList<PrinterInfo> after = QtPrinterSystem::installedPrinters();
        QVERIFY(after.at(FindPrinter(after, Queue)).acceptingJobs);
    }

    // A registry printed on the queue comes out on landscape A4 sheets, as many as its rows
    // take with the printer's bottom margin.
    void printsALandscapeRegistry() {
        if (!havePdfOutput())
            return;
        const QString folder = outputFolder();
        ScriptedFileChooser chooser;
        QtPrinterSystem printers(chooser);
        CupsApp c(&printers);
        ShowRegistry(c.app.ctx, QDate(2026, 1, 1), QDate(2026, 12, 31), 0);
        auto* registry = c.app.windows.find<frmRegistry>("frmRegistry");
        QVERIFY(registry);
        const int rows = registry->lvRegistry->rowCount();
        QVERIFY(rows > 40);
        QPrinter probe(QPrinterInfo::printerInfo(Queue), QPrinter::HighResolution);
        probe.setPageSize(QPageSize(QPageSize::A4));
        probe.setPageOrientation(QPageLayout::Landscape);
        const int pages = mOutput::RegistryPageCount(
            rows, GetPrinterMargins(probe.pageLayout(), probe.resolution()).Bottom);
        const int before = newestJobTitled(RegistryJobName);

        registry->PrintRegistry();

        QVERIFY2(c.app.dialogs.asked.isEmpty(), qPrintable(c.app.dialogs.texts().join('|')));
        const int job = jobTitled(RegistryJobName, 30000, before);
        QVERIFY2(job > 0, "the queue has no new registry job");
        const QString file = waitForJobPdf(folder, job, 120000);
        QVERIFY2(!file.isEmpty(), qPrintable(QString("no PDF of job %1").arg(job)));
        const PdfCheck::Info info = PdfCheck::info(file);
        QCOMPARE(info.pages, pages);
        QVERIFY2(info.valid && qAbs(std::max(info.widthPt, info.heightPt) - 841.89) < 1.0 &&
                     qAbs(std::min(info.widthPt, info.heightPt) - 595.28) < 1.0,
                 qPrintable(QString("%1 x %2 pt").arg(info.widthPt).arg(info.heightPt)));
        // The sheet is landscape, or the queue turned it onto a portrait sheet, as a printer
        // that feeds A4 upright does: then the table's rules of 255 mm run down the page.
        const bool landscape = (info.widthPt > info.heightPt) != (info.rotation % 180 == 90);
        if (!landscape) {
            const QImage page = PdfCheck::page(file);
            QVERIFY(!page.isNull());
            bool longVerticalRule = false;
            for (int x = 0; x < page.width() && !longVerticalRule; ++x) {
                int dark = 0;
                for (int y = 400; y < 2600 && y < page.height(); ++y)
                    dark += qGray(page.pixel(x, y)) < 128;
                longVerticalRule = dark > 2100;
            }
            QVERIFY(longVerticalRule);
        }
        QFile::remove(file);
    }

    // The job a payment order opens on the queue: the copies of the settings, monochrome,
    // A4 portrait. The job is looked at and dropped, so no copies are printed.
    void jobSettings_data() {
        QTest::addColumn<QString>("stored"); // "-" = never set
        QTest::addColumn<int>("copies");     // -1 = the printer's own setting
        QTest::newRow("never set") << "-" << 1;
        QTest::newRow("three") << "3" << 3;
        QTest::newRow("not a number") << "abc" << -1;
    }
    void jobSettings() {
        QFETCH(QString, stored);
        QFETCH(int, copies);
        if (!haveQueue())
            return;
        ScriptedFileChooser chooser;
        InspectingPrinterSystem printers(chooser);
        CupsApp c(&printers);
        if (stored != "-")
            c.app.settings->setValue("Zelvano", "Setting", "Copy", stored);

        PrintPayment(c.app.ctx, c.id);

        QVERIFY2(c.app.dialogs.asked.isEmpty(), qPrintable(c.app.dialogs.texts().join('|')));
        QCOMPARE(printers.seen.size(), 1);
        const InspectingPrinterSystem::Seen& s = printers.seen.first();
        QCOMPARE(s.printerName, Queue);
        const int expected =
            copies > 0 ? copies : QPrinter(QPrinterInfo::printerInfo(Queue)).copyCount();
        QCOMPARE(s.copies, expected);
        QCOMPARE(s.colorMode, QPrinter::GrayScale);
        QCOMPARE(s.paper, QPageSize::A4);
        QCOMPARE(s.orientation, QPageLayout::Portrait);
    }
};

QTEST_MAIN(tst_cups)
#include "tst_cups.moc"
