// The real printer system: its list of printers with the built-in PDF printer, and printing
// a payment order to a PDF file through that printer.
#include "LoadedLibraries.h"
#include "PdfCheck.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "printing/CupsLibrary.h"
#include "printing/DrawSurface.h"
#include "printing/PaymentPrinting.h"
#include "printing/PdfFileJob.h"
#include "printing/QtFileChooser.h"
#include "printing/QtPrinterSystem.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

struct PdfApp {
    TestApp app{TestApp::DemoDatabase};
    ScriptedFileChooser chooser;
    QtPrinterSystem printers{chooser};
    qint64 id = 0;
    qint64 number = 0;
    PdfApp() {
        app.ctx.printers = &printers;
        app.start();
        app.settings->setValue("Zelvano", "Setting", "Printer",
                               printers.printers().last().deviceName);
        QSqlQuery q = app.db.query("SELECT id, number FROM payment ORDER BY id LIMIT 1").value();
        if (!q.next())
            qFatal("the demo database has no payment order");
        id = q.value(0).toLongLong();
        number = q.value(1).toLongLong();
    }
    QString path(const QString& name) const { return QDir(app.folder()).filePath(name); }
};

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_printersystem : public QObject {
    Q_OBJECT
private slots:
    // libcups (and the libraries it brings) is loaded when the printers are first asked for,
    // not at the start; then the installed printers have their ports. First of the tests,
    // before anything in this process prints.
    void loadsCupsWhenThePrintersAreAskedFor() {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(!IsLibraryLoaded("libcups.so"));
        const QList<PrinterInfo> installed = QtPrinterSystem::installedPrinters();
        QVERIFY(IsLibraryLoaded("libcups.so"));
        QVERIFY(CupsLibrary::system());
        for (const PrinterInfo& p : installed)
            QVERIFY2(p.port != QtPrinterSystem::UnknownPort, qPrintable(p.deviceName));
    }

    // A library that cannot be loaded, or lacks one of the functions, gives no CupsLibrary
    // and says why; libcups itself gives every function.
    void loadsTheCupsFunctions_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("reason");
        QTest::newRow("libcups") << QByteArray("libcups.so.2") << true << QString();
        QTest::newRow("missing") << QByteArray("libzelvano-no-such-library.so.1") << false
                                 << QString("libzelvano-no-such-library.so.1");
        QTest::newRow("not cups") << QByteArray("libz.so.1") << false << QString("cupsGetDests");
    }
    void loadsTheCupsFunctions() {
        QFETCH(QByteArray, file);
        QFETCH(bool, loaded);
        QFETCH(QString, reason);
        QString why;
        const std::unique_ptr<CupsLibrary> cups = CupsLibrary::load(file.constData(), &why);
        QCOMPARE(bool(cups), loaded);
        QVERIFY2(why.contains(reason), qPrintable(why));
        if (!cups)
            return;
        QVERIFY(cups->getDests && cups->freeDests && cups->getOption && cups->doRequest &&
                cups->lastError && cups->lastErrorString && cups->assembleUriF &&
                cups->newRequest && cups->addString && cups->findAttribute && cups->getString &&
                cups->deleteIpp);
        // The functions are the library's own: a lookup that CUPS answers.
        cups_dest_t* dests = nullptr;
        const int count = cups->getDests(&dests);
        QCOMPARE(count, int(QtPrinterSystem::installedPrinters().size()));
        cups->freeDests(count, dests);
    }

    // The installed printers come first, each with its CUPS port; the built-in PDF printer
    // comes last on "FILE:", under a name no installed printer has.
    void listsTheBuiltInPdfPrinter() {
        ScriptedFileChooser chooser;
        QtPrinterSystem printers(chooser);
        const QList<PrinterInfo> installed = QtPrinterSystem::installedPrinters();
        const QList<PrinterInfo> all = printers.printers();
        QCOMPARE(all.size(), installed.size() + 1);
        const PrinterInfo& pdf = all.last();
        QCOMPARE(pdf.port, "FILE:");
        QCOMPARE(pdf.driverName, "Zelvano PDF");
        QCOMPARE(FindPrinter(all, pdf.deviceName), all.size() - 1);
        QCOMPARE(pdf.deviceName,
                 FindPrinter(installed, "PDF") < 0 ? QString("PDF") : QString("PDF (файл)"));
        for (const PrinterInfo& p : installed)
            QVERIFY2(p.port != "FILE:", qPrintable(p.deviceName));
    }

    // Printing on the PDF printer asks where to save, proposing the order's name, and
    // writes one A4 portrait page with the form's texts, the sheet drawn from the paper's
    // edge (a file has no unprintable margins).
    void printsAPdfFile() {
        if (!PdfCheck::toolsAvailable())
            QSKIP("pdfinfo, pdftoppm and pdftotext (poppler-utils) are not installed");
        PdfApp p;
        p.chooser.answer = p.path("order");

        PrintPayment(p.app.ctx, p.id);

        QVERIFY2(p.app.dialogs.asked.isEmpty(), qPrintable(p.app.dialogs.texts().join('|')));
        QCOMPARE(p.chooser.proposed.size(), 1);
        QVERIFY(
            p.chooser.proposed[0].endsWith(QString("Платежное поручение N %1.pdf").arg(p.number)));
        const QString file = p.path("order.pdf");
        QVERIFY(QFile::exists(file));
        QVERIFY(PdfCheck::isOneA4PortraitPage(PdfCheck::info(file)));
        const QString text = PdfCheck::text(file);
        QVERIFY2(text.contains(QString("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N %1").arg(p.number)),
                 qPrintable(text.left(400)));
        QVERIFY(text.contains("Назначение платежа"));
        // The rule across the form at Y 35 lies 50 mm below the top of the sheet.
        const QImage page = PdfCheck::page(file);
        QVERIFY(!page.isNull());
        const double rule = PdfCheck::firstDarkRowMm(page, 100, 45, 55);
        QVERIFY2(qAbs(rule - 50) <= 0.3, qPrintable(QString::number(rule)));
        // Left of the form there is nothing on that row.
        QCOMPARE(PdfCheck::firstDarkRowMm(page, 10, 45, 55), -1.0);
    }

    // Not choosing a file prints nothing and is no failure; a file that cannot be written
    // is reported and leaves nothing behind.
    void fileNotChosenOrNotWritable_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reported");
        QTest::newRow("cancelled") << "" << false;
        QTest::newRow("missing folder") << "no/such/folder/order.pdf" << true;
    }
    void fileNotChosenOrNotWritable() {
        QFETCH(QString, answer);
        QFETCH(bool, reported);
        PdfApp p;
        p.chooser.answer = answer.isEmpty() ? QString() : p.path(answer);

        PrintPayment(p.app.ctx, p.id);

        QCOMPARE(p.app.dialogs.asked.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(p.app.dialogs.asked[0].title, "Ошибка");
            QVERIFY(p.app.dialogs.asked[0].text.contains("order.pdf"));
            // The system's reason in Russian words of our own, not the C library's English.
            QVERIFY2(p.app.dialogs.asked[0].text.endsWith(": нет такого файла или папки"),
                     qPrintable(p.app.dialogs.asked[0].text));
        }
        const QStringList left = QDir(p.app.folder()).entryList({"*.pdf*"}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
    }

    // Whatever has the final name (the typed one, or the typed one with ".pdf" added) is
    // replaced only when the user agrees, and a symbolic link there is replaced itself: its
    // target is never written. The new file is its owner's alone.
    void replacingAnExistingName_data() {
        QTest::addColumn<QString>("there");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("replace");
        QTest::newRow("nothing there") << "nothing"
                                       << "order.pdf" << false;
        QTest::newRow("file, declined") << "file"
                                        << "order.pdf" << false;
        QTest::newRow("file, replaced") << "file"
                                        << "order.pdf" << true;
        QTest::newRow("file after the suffix, declined") << "file"
                                                         << "order" << false;
        QTest::newRow("file after the suffix, replaced") << "file"
                                                         << "order" << true;
        QTest::newRow("link, declined") << "link"
                                        << "order.pdf" << false;
        QTest::newRow("link, replaced") << "link"
                                        << "order.pdf" << true;
        QTest::newRow("link after the suffix, replaced") << "link"
                                                         << "order" << true;
        QTest::newRow("dangling link, replaced") << "dangling"
                                                 << "order.pdf" << true;
    }
    void replacingAnExistingName() {
        QFETCH(QString, there);
        QFETCH(QString, typed);
        QFETCH(bool, replace);
        if (!PdfCheck::toolsAvailable())
            QSKIP("pdfinfo, pdftoppm and pdftotext (poppler-utils) are not installed");
        PdfApp p;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target.pdf");
        const QString file = p.path("order.pdf");
        if (there == "file") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old document");
        } else if (there == "link" || there == "dangling") {
            if (there == "link") {
                QFile f(target);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("someone else's file");
            }
            QVERIFY(QFile::link(target, file));
        }
        p.chooser.answer = p.path(typed);
        p.chooser.replace = replace;

        PrintPayment(p.app.ctx, p.id);

        QVERIFY2(p.app.dialogs.asked.isEmpty(), qPrintable(p.app.dialogs.texts().join('|')));
        QCOMPARE(p.chooser.replaceAsked, there == "nothing" ? QStringList() : QStringList{file});
        const bool written = there == "nothing" || replace;
        const QFileInfo info(file);
        if (written) {
            QVERIFY(!info.isSymLink());
            QVERIFY(contents(file).startsWith("%PDF"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
        } else if (there == "file") {
            QCOMPARE(contents(file), QByteArray("old document"));
        } else {
            QVERIFY(info.isSymLink());
        }
        if (there == "link")
            QCOMPARE(contents(target), QByteArray("someone else's file"));
        if (there == "dangling")
            QVERIFY(!QFileInfo::exists(target));
        // No temporary file is left beside it.
        QCOMPARE(
            QDir(p.app.folder()).entryList({"*.pdf*"}, QDir::Files | QDir::Hidden | QDir::System),
            QStringList{"order.pdf"});
    }

    // The question before a file is replaced goes through the program's message boxes.
    void replaceQuestion() {
        ScriptedDialogs dialogs;
        QtFileChooser chooser(dialogs);
        dialogs.answers = {Dialogs::Answer::No, Dialogs::Answer::Yes};
        QVERIFY(!chooser.confirmReplace("/tmp/order.pdf"));
        QVERIFY(chooser.confirmReplace("/tmp/order.pdf"));
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(dialogs.asked[0].title, QString("Внимание"));
        QCOMPARE(dialogs.asked[0].text,
                 QString("Файл /tmp/order.pdf уже существует. Заменить его?"));
        QCOMPARE(dialogs.asked[0].buttons, Dialogs::Buttons::YesNo);
    }

    // A file of the same name is replaced only by a complete document: a job dropped before
    // it was finished leaves the old file as it was.
    void replacesAFileOnlyWhenComplete() {
        QTemporaryDir dir;
        const QString file = dir.filePath("order.pdf");
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old document");
        }
        JobSettings settings;
        settings.documentName = "Платежное поручение N 5";
        {
            QString error;
            std::unique_ptr<PdfFileJob> job = PdfFileJob::open(file, settings, &error);
            QVERIFY2(job, qPrintable(error));
            QVERIFY(job->surface());
            job->surface()->line(QPointF(20, 20), QPointF(100, 20));
        }
        QCOMPARE(contents(file), QByteArray("old document"));
        {
            QString error;
            std::unique_ptr<PdfFileJob> job = PdfFileJob::open(file, settings, &error);
            QVERIFY(job);
            job->surface()->line(QPointF(20, 20), QPointF(100, 20));
            QVERIFY2(job->finish(), qPrintable(job->error()));
        }
        QVERIFY(contents(file).startsWith("%PDF"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"order.pdf"});
    }
};

QTEST_MAIN(tst_printersystem)
#include "tst_printersystem.moc"
