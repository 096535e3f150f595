// Printing a payment order: the printer looked up by its stored name, the copies of the
// settings, the job's paper and colour, and what the user is told when printing cannot go on.
#include "FakePrinterSystem.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "printing/PaymentDocument.h"
#include "printing/PaymentPrinting.h"
#include "printing/PrintSettings.h"
#include "printing/PrinterSystem.h"

#include <QSqlQuery>
#include <QtTest>

using Kind = RecordingSurface::Kind;

namespace {

const QString NotInstalled = QStringLiteral("На вашем компьютере указанный принтер недоступен\n"
                                            "Воспользуйтесь командой Настройки.");
const QString NoPrinter = QStringLiteral("На вашем компьютере нет доступного принтера");

PrinterInfo defaultQueue(PrinterInfo printer) {
    printer.isDefault = true;
    return printer;
}

void store(SettingsStore& s, const QString& key, const QString& value) {
    s.setValue("Zelvano", "Setting", key, value);
}

// The first demo payment order: its id and number.
QPair<qint64, qint64> firstPayment(Database& db) {
    QSqlQuery q = db.query("SELECT id, number FROM payment ORDER BY id LIMIT 1").value();
    if (!q.next())
        qFatal("the demo database has no payment order");
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

} // namespace

class tst_printpayment : public QObject {
    Q_OBJECT
private slots:
    void findPrinter_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("index");
        const QStringList two{"HP LaserJet 1020", "Canon LBP"};
        QTest::newRow("same name") << two << "Canon LBP" << 1;
        QTest::newRow("other case") << two << "hp laserjet 1020" << 0;
        QTest::newRow("cyrillic other case") << QStringList{"Бухгалтерия"} << "БУХГАЛТЕРИЯ" << 0;
        QTest::newRow("unknown") << two << "Epson" << -1;
        QTest::newRow("prefix only") << two << "Canon" << -1;
        QTest::newRow("never chosen") << two << "?" << -1;
        QTest::newRow("none installed") << QStringList{} << "Canon LBP" << -1;
        QTest::newRow("first of two equal") << QStringList{"PDF", "pdf"} << "Pdf" << 0;
    }
    void findPrinter() {
        QFETCH(QStringList, names);
        QFETCH(QString, wanted);
        QFETCH(int, index);
        FakePrinterSystem printers;
        for (const QString& n : names)
            printers.installed << PrinterInfo{n, "usb://x", "driver"};
        QCOMPARE(FindPrinter(&printers, wanted), index);
        QCOMPARE(FindPrinter(nullptr, wanted), -1);
    }

    // The printer printing takes: the chosen one by its name; while none has been chosen (or
    // the choice was emptied) the system's default queue, else the built-in PDF printer.
    void printerForPrinting_data() {
        QTest::addColumn<QList<PrinterInfo>>("printers");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("index");
        const PrinterInfo laser = FakePrinterSystem::laser(), pdf = FakePrinterSystem::pdf();
        const PrinterInfo canon("Canon LBP", "usb://Canon/LBP", "Canon LBP");
        QTest::newRow("default queue") << QList{laser, defaultQueue(canon), pdf} << "" << 1;
        QTest::newRow("default before PDF") << QList{pdf, laser, defaultQueue(canon)} << "" << 2;
        QTest::newRow("no default: PDF") << QList{laser, canon, pdf} << "" << 2;
        QTest::newRow("spaces are no choice") << QList{laser, pdf} << "  " << 1;
        QTest::newRow("nothing to print on") << QList{laser, canon} << "" << -1;
        QTest::newRow("none installed") << QList<PrinterInfo>{} << "" << -1;
        QTest::newRow("chosen beats default") << QList{defaultQueue(laser), pdf} << "pdf" << 1;
        QTest::newRow("chosen and gone") << QList{defaultQueue(laser), pdf} << "Epson FX" << -1;
    }
    void printerForPrinting() {
        QFETCH(QList<PrinterInfo>, printers);
        QFETCH(QString, chosen);
        QFETCH(int, index);
        QCOMPARE(PrinterForPrinting(printers, chosen), index);
    }

    // The first print on a fresh machine, no printer chosen: the default queue prints, or the
    // PDF printer, whose file the status line names.
    void firstPrintFindsAPrinter_data() {
        QTest::addColumn<bool>("defaultQueue");
        QTest::addColumn<int>("printer");
        QTest::addColumn<QString>("status");
        QTest::newRow("default queue") << true << 0 << "";
        QTest::newRow("PDF printer") << false << 1 << "Сохранено: /home/buh/Документы/Документ.pdf";
    }
    void firstPrintFindsAPrinter() {
        QFETCH(bool, defaultQueue);
        QFETCH(int, printer);
        QFETCH(QString, status);
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::laser(), FakePrinterSystem::pdf()};
        printers.installed[0].isDefault = defaultQueue;
        app.ctx.printers = &printers;
        app.start();

        PrintPayment(app.ctx, firstPayment(app.db).first);

        QCOMPARE(app.dialogs.texts(), QStringList());
        QCOMPARE(printers.jobs.size(), 1);
        QCOMPARE(printers.jobs.first()->printer, printer);
        QVERIFY(printers.jobs.first()->finished);
        QCOMPARE(printers.madeCurrent, QList<int>{printer});
        QCOMPARE(app.main->statusText(), status);
        // Nothing is stored: the choice stays the user's.
        QCOMPARE(PrintSettings::printerName(*app.settings), QString());
    }

    // The copies a job gets: the stored number on a real port, the printer's own setting
    // (nothing) when the stored text is no number of copies, and always on "FILE:".
    void copies_data() {
        QTest::addColumn<QString>("stored"); // "-" = not stored
        QTest::addColumn<bool>("filePort");
        QTest::addColumn<int>("copies"); // -1 = left as the printer has it
        QTest::newRow("never set") << "-" << false << 1;
        QTest::newRow("three") << "3" << false << 3;
        QTest::newRow("spaces around") << " 2 " << false << 2;
        QTest::newRow("not a number") << "abc" << false << -1;
        QTest::newRow("zero") << "0" << false << -1;
        QTest::newRow("negative") << "-2" << false << -1;
        QTest::newRow("empty") << "" << false << -1;
        QTest::newRow("file port ignores three") << "3" << true << -1;
        QTest::newRow("file port never set") << "-" << true << -1;
    }
    void copies() {
        QFETCH(QString, stored);
        QFETCH(bool, filePort);
        QFETCH(int, copies);
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::laser(), FakePrinterSystem::pdf()};
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", filePort ? "pdf" : "HP LaserJet 1020");
        if (stored != "-")
            store(*app.settings, "Copy", stored);

        PrintPayment(app.ctx, firstPayment(app.db).first);

        QCOMPARE(app.dialogs.asked.size(), 0);
        QCOMPARE(printers.jobs.size(), 1);
        const FakePrinterSystem::Job& job = *printers.jobs.first();
        QCOMPARE(job.printer, filePort ? 1 : 0);
        QCOMPARE(job.settings.copies.value_or(-1), copies);
        QVERIFY(job.settings.monochrome);
        QCOMPARE(job.settings.paper, QPageSize::A4);
        QCOMPARE(job.settings.orientation, QPageLayout::Portrait);
        QVERIFY(job.finished);
    }

    // The stored name is looked up again before every print (once) and that printer made current;
    // the order is drawn as for the printer (the receipt label half a millimetre lower than
    // in the preview) and the job named after it.
    void printsOnTheStoredPrinter() {
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::pdf(), FakePrinterSystem::laser()};
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", "hp LASERJET 1020");
        const auto [id, number] = firstPayment(app.db);

        printers.listed = 0;
        PrintPayment(app.ctx, id);

        // One print command asks for the printers once.
        QCOMPARE(printers.listed, 1);
        QCOMPARE(printers.madeCurrent, QList<int>{1});
        QCOMPARE(printers.jobs.size(), 1);
        const FakePrinterSystem::Job& job = *printers.jobs.first();
        QCOMPARE(job.printer, 1);
        QCOMPARE(job.settings.documentName, "Платежное поручение N " + QString::number(number));
        QVERIFY(
            printers.lastJobTexts().contains("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N " + QString::number(number)));
        const QList<RecordingSurface::Call> receipt =
            job.surface.textsEqual("Поступ. в банк плат.");
        QCOMPARE(receipt.size(), 1);
        QCOMPARE(receipt.first().from, QPointF(30, 15.5));
        QVERIFY(job.finished);
    }

    // With "Бланк" left on the older layout, an order to the budget is printed on today's form
    // with its budget fields in their cells; any other order stays on the older layout.
    void budgetOrderOnTodaysForm_data() {
        QTest::addColumn<bool>("budget");
        QTest::newRow("to the budget") << true;
        QTest::newRow("ordinary") << false;
    }
    void budgetOrderOnTodaysForm() {
        QFETCH(bool, budget);
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::laser()};
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", "HP LaserJet 1020");
        QSqlQuery q =
            app.db
                .query(budget ? "SELECT id, kbk FROM payment WHERE status <> '' "
                                "ORDER BY id LIMIT 1"
                              : "SELECT id, kbk FROM payment WHERE COALESCE(status, '') = '' "
                                "ORDER BY id LIMIT 1")
                .value();
        QVERIFY(q.next());

        PrintPayment(app.ctx, q.value(0).toLongLong());

        QVERIFY(app.dialogs.asked.isEmpty());
        QCOMPARE(printers.jobs.size(), 1);
        const RecordingSurface& drawn = printers.jobs.first()->surface;
        QCOMPARE(!drawn.textsEqual("Списано со сч. плат.").isEmpty(), budget);
        if (budget)
            QCOMPARE(drawn.textsEqual(q.value(1).toString()).size(), 1);
    }

    // A chosen printer that is not installed (or none installed at all) is refused with the
    // message that sends the user to the settings; with none chosen and neither a default
    // queue nor the PDF printer there, the message says there is no printer. Nothing is
    // printed.
    void refusesAMissingPrinter_data() {
        QTest::addColumn<bool>("anyInstalled");
        QTest::addColumn<QString>("stored"); // "-" = never chosen
        QTest::addColumn<QString>("message");
        QTest::newRow("never chosen, nothing to print on") << true << "-" << NoPrinter;
        QTest::newRow("removed printer") << true << "Epson FX" << NotInstalled;
        QTest::newRow("no printer at all") << false << "HP LaserJet 1020" << NotInstalled;
    }
    void refusesAMissingPrinter() {
        QFETCH(bool, anyInstalled);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        if (anyInstalled)
            printers.installed = {FakePrinterSystem::laser()};
        app.ctx.printers = &printers;
        app.start();
        if (stored != "-")
            store(*app.settings, "Printer", stored);

        PrintPayment(app.ctx, firstPayment(app.db).first);

        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(app.dialogs.asked[0].title, "Внимание");
        QCOMPARE(app.dialogs.asked[0].text, message);
        QVERIFY(printers.jobs.isEmpty());
        QVERIFY(printers.madeCurrent.isEmpty());
    }

    // A printer that fails is reported, not passed over as if the order had been printed;
    // a PDF file the user decided not to save is no failure.
    void printerFailures_data() {
        QTest::addColumn<QString>("failOpen");
        QTest::addColumn<QString>("failFinish");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("reported");
        QTest::newRow("cannot open") << "Принтер занят."
                                     << "" << false << true;
        QTest::newRow("fails at the end") << ""
                                          << "Нет бумаги." << false << true;
        QTest::newRow("file not chosen") << ""
                                         << "" << true << false;
    }
    void printerFailures() {
        QFETCH(QString, failOpen);
        QFETCH(QString, failFinish);
        QFETCH(bool, cancel);
        QFETCH(bool, reported);
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::laser()};
        printers.failOpen = failOpen;
        printers.failFinish = failFinish;
        printers.cancelOpen = cancel;
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", "HP LaserJet 1020");

        PrintPayment(app.ctx, firstPayment(app.db).first);

        QCOMPARE(app.dialogs.asked.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(app.dialogs.asked[0].title, "Ошибка");
            QVERIFY(app.dialogs.asked[0].text.contains("HP LaserJet 1020"));
            QVERIFY(app.dialogs.asked[0].text.contains(failOpen + failFinish));
        }
    }

    // An order that cannot be read is reported and nothing reaches the printer.
    void missingOrder() {
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::laser()};
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", "HP LaserJet 1020");

        PrintPayment(app.ctx, 987654);

        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, "Ошибка");
        QVERIFY(printers.jobs.isEmpty());
    }

    // An order whose purpose does not fit its box even at 8 points is neither printed nor
    // shown; the message names the order and the field. A printer that rejects jobs is named
    // with its reason and gets no job.
    void refusals_data() {
        QTest::addColumn<bool>("tooLong");
        QTest::addColumn<bool>("accepting");
        QTest::newRow("purpose too long") << true << true;
        QTest::newRow("printer rejects jobs") << false << false;
    }
    void refusals() {
        QFETCH(bool, tooLong);
        QFETCH(bool, accepting);
        TestApp app(TestApp::DemoDatabase);
        FakePrinterSystem printers;
        PrinterInfo laser = FakePrinterSystem::laser();
        laser.acceptingJobs = accepting;
        laser.rejectReason = accepting ? QString() : "Rejecting Jobs";
        printers.installed = {laser};
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", "HP LaserJet 1020");
        const auto [id, number] = firstPayment(app.db);
        if (tooLong)
            QVERIFY(app.db.update("payment", id, {{"commenting", QString(900, u'Ш')}}));

        PrintPayment(app.ctx, id);
        PreviewPayment(app.ctx, id);

        QVERIFY(printers.jobs.isEmpty());
        QStringList expected;
        if (tooLong)
            expected = QStringList(2, "Платежное поручение N " + QString::number(number) +
                                          " не может быть напечатано: поле \"Назначение "
                                          "платежа\" не помещается на бланке даже шрифтом 8 "
                                          "пт.\nСократите текст.");
        else
            expected = {"Принтер HP LaserJet 1020 не принимает задания: Rejecting Jobs"};
        QCOMPARE(app.dialogs.texts(), expected);
        QCOMPARE(app.windows.find("frmPreview") != nullptr, !tooLong);
    }

    void settingsTexts_data() {
        QTest::addColumn<QString>("stored"); // "-" = not stored
        QTest::addColumn<QString>("shown");
        QTest::newRow("never set") << "-"
                                   << "1";
        QTest::newRow("four") << "4"
                              << "4";
        QTest::newRow("not a number") << "abc"
                                      << "1";
    }
    void settingsTexts() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        SettingsStore s(dir.filePath("s.ini"));
        if (stored != "-")
            store(s, "Copy", stored);
        QCOMPARE(PrintSettings::copiesText(s), shown);
        QCOMPARE(PrintSettings::printerName(s), QString());
    }
};

QTEST_MAIN(tst_printpayment)
#include "tst_printpayment.moc"
