// Many payment orders printed, previewed or saved together: the one job of a batch (pages, the
// journal's order, each order's copies together), the orders refused before the job starts,
// cancelling half way on a printer's job and on a PDF file, and the preview that pages through
// the batch.
#include "FakePrinterSystem.h"
#include "PdfCheck.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "orders/OrderDocuments.h"
#include "printing/BatchOutput.h"
#include "printing/BatchPrinting.h"
#include "printing/PaymentBatch.h"
#include "printing/PdfFileJob.h"
#include "printing/PreviewSheet.h"
#include "printing/PrintSettings.h"
#include "printing/frmPreview.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using Kind = RecordingSurface::Kind;

namespace {

struct Order {
    qint64 id = 0;
    qint64 number = 0;
};

// The first `count` demo orders in the journal's order (date, then id).
QList<Order> journalOrders(Database& db, int count) {
    QList<Order> orders;
    QSqlQuery q = db.query("SELECT id, number FROM payment WHERE isdelete = 0 "
                           "ORDER BY data_plat, id LIMIT ?",
                           {count})
                      .value();
    while (q.next())
        orders.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    if (orders.size() < count)
        qFatal("the demo database has too few payment orders");
    return orders;
}

QList<qint64> idsOf(const QList<Order>& orders) {
    QList<qint64> ids;
    for (const Order& o : orders)
        ids << o.id;
    return ids;
}

// The order numbers in the titles drawn, one a page, in the order drawn.
QList<qint64> titles(const RecordingSurface& surface) {
    QList<qint64> numbers;
    const QString head = QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ N ");
    for (const RecordingSurface::Call& c : surface.ofKind(Kind::Text))
        if (c.text.startsWith(head))
            numbers << c.text.mid(head.size()).toLongLong();
    return numbers;
}

int pages(const RecordingSurface& surface) {
    return surface.calls().isEmpty() ? 0 : int(surface.ofKind(Kind::NewPage).size()) + 1;
}

// What the batch must draw: each number `copies` times, in order.
QList<qint64> expectedTitles(const QList<Order>& orders, int copies) {
    QList<qint64> numbers;
    for (const Order& o : orders)
        for (int c = 0; c < copies; ++c)
            numbers << o.number;
    return numbers;
}

void store(SettingsStore& s, const QString& key, const QString& value) {
    s.setValue("Zelvano", "Setting", key, value);
}

struct BatchApp {
    TestApp app{TestApp::DemoDatabase};
    FakePrinterSystem printers;
    explicit BatchApp(const PrinterInfo& printer = FakePrinterSystem::laser()) {
        printers.installed = {printer};
        app.ctx.printers = &printers;
        app.start();
        store(*app.settings, "Printer", printer.deviceName);
    }
};

QList<PaymentDocument> documentsOf(Database& db, const QList<qint64>& ids) {
    DbResult<PaymentBatch> batch =
        PaymentBatch::assemble(db, PaymentBatch::ofIds(ids), FormLayout::Older);
    if (!batch || !batch.value().refused.isEmpty())
        qFatal("the demo orders could not be assembled");
    return batch.value().documents;
}

// The names in a folder, hidden ones included.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class tst_batchprint : public QObject {
    Q_OBJECT
private slots:
    // One job for the batch: the question names the orders and the copies, each order takes a
    // page in the journal's order whatever the order of the selection, its copies together,
    // and the printer is asked for one copy of the job (the copies are drawn) and looked up once.
    void oneJobForTheBatch_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("copies"); // as stored
        QTest::addColumn<int>("drawn");
        QTest::newRow("3 orders, one copy") << 3 << "1" << 1;
        QTest::newRow("3 orders, two copies") << 3 << "2" << 2;
        QTest::newRow("30 orders, three copies") << 30 << "3" << 3;
        QTest::newRow("30 orders, copies not a number") << 30 << "abc" << 1;
    }
    void oneJobForTheBatch() {
        QFETCH(int, count);
        QFETCH(QString, copies);
        QFETCH(int, drawn);
        BatchApp b;
        store(*b.app.settings, "Copy", copies);
        const QList<Order> orders = journalOrders(b.app.db, count);
        QList<qint64> selection = idsOf(orders);
        std::reverse(selection.begin(), selection.end());
        b.printers.listed = 0;

        PrintPayments(b.app.ctx, PaymentBatch::ofIds(selection));

        QCOMPARE(b.app.dialogs.texts(),
                 QStringList{QStringLiteral("Напечатать платежных поручений: %1 (копий: %2)?")
                                 .arg(count)
                                 .arg(drawn)});
        QCOMPARE(b.printers.listed, 1);
        QCOMPARE(b.printers.jobs.size(), 1);
        const FakePrinterSystem::Job& job = *b.printers.jobs.first();
        QVERIFY(job.finished);
        QCOMPARE(job.settings.documentName, QStringLiteral("Платежные поручения (%1)").arg(count));
        QCOMPARE(job.settings.copies.value_or(-1), copies == "abc" ? -1 : 1);
        QCOMPARE(pages(job.surface), count * drawn);
        QCOMPARE(titles(job.surface), expectedTitles(orders, drawn));
        QCOMPARE(b.app.main->statusText(),
                 QStringLiteral("Напечатано платежных поручений: %1").arg(count));
    }

    // "Нет" to the question: nothing is read or printed.
    void declinedQuestionPrintsNothing() {
        BatchApp b;
        b.app.dialogs.answers = {Dialogs::Answer::No};
        PrintPayments(b.app.ctx, PaymentBatch::ofIds(idsOf(journalOrders(b.app.db, 3))));
        QCOMPARE(b.app.dialogs.asked.size(), 1);
        QVERIFY(b.printers.jobs.isEmpty());
    }

    // An order that cannot be printed in the middle of the batch is named before the job
    // starts; the rest are printed when the user agrees, nothing when not. A text too long for
    // its box, an own account that is gone and an order deleted meanwhile are all refused.
    void refusedInTheMiddle_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("printRest");
        QTest::addColumn<QString>("reason");
        const QString tooLong = "поле \"Назначение платежа\" не помещается на бланке даже "
                                "шрифтом 8 пт";
        QTest::newRow("purpose too long, print the rest") << "purpose" << true << tooLong;
        QTest::newRow("purpose too long, cancel") << "purpose" << false << tooLong;
        QTest::newRow("own account gone") << "account" << true << "не найден счет плательщика";
        QTest::newRow("order deleted") << "deleted" << true << "нет в базе данных (удалено)";
    }
    void refusedInTheMiddle() {
        QFETCH(QString, fault);
        QFETCH(bool, printRest);
        QFETCH(QString, reason);
        BatchApp b;
        QList<Order> orders = journalOrders(b.app.db, 5);
        const Order middle = orders.at(2);
        if (fault == "purpose")
            QVERIFY(b.app.db.update("payment", middle.id, {{"commenting", QString(900, u'Ш')}}));
        else if (fault == "account")
            QVERIFY(b.app.db.update("payment", middle.id, {{"my_account", 987654}}));
        else
            QVERIFY(b.app.db.execute("DELETE FROM payment WHERE id = ?", {middle.id}));
        const QList<qint64> ids = idsOf(orders);
        b.app.dialogs.answers = {Dialogs::Answer::Yes,
                                 printRest ? Dialogs::Answer::Yes : Dialogs::Answer::No};

        PrintPayments(b.app.ctx, PaymentBatch::ofIds(ids));

        QCOMPARE(b.app.dialogs.asked.size(), 2);
        const QString listed = b.app.dialogs.asked.at(1).text;
        QVERIFY2(listed.startsWith("Не могут быть напечатаны платежные поручения: 1 из 5.\n"),
                 qPrintable(listed));
        QVERIFY2(listed.contains(reason), qPrintable(listed));
        if (fault != "deleted")
            QVERIFY(listed.contains(QStringLiteral("N %1 от ").arg(middle.number)));
        QVERIFY(listed.endsWith("Напечатать остальные (4)?"));
        orders.removeAt(2);
        if (!printRest) {
            QVERIFY(b.printers.jobs.isEmpty());
            return;
        }
        QCOMPARE(b.printers.jobs.size(), 1);
        QCOMPARE(titles(b.printers.jobs.first()->surface), expectedTitles(orders, 1));
    }

    // No organisation details: every order is refused, said once, and nothing is printed.
    void allRefused() {
        BatchApp b;
        QVERIFY(b.app.db.execute("DELETE FROM org_info"));
        PrintPayments(b.app.ctx, PaymentBatch::ofIds(idsOf(journalOrders(b.app.db, 3))));
        QCOMPARE(b.app.dialogs.asked.size(), 2);
        QCOMPARE(b.app.dialogs.asked.at(1).icon, Dialogs::Icon::Critical);
        QVERIFY(b.app.dialogs.asked.at(1).text.contains("не заполнены реквизиты организации"));
        QVERIFY(b.printers.jobs.isEmpty());
    }

    // Stopped half way, the drawing ends at once and the job is left unfinished: a printer's
    // job is never finished (sends nothing); a PDF file leaves nothing, an earlier file of the
    // name as it was.
    void cancelHalfWay_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("3 orders") << 3;
        QTest::newRow("30 orders") << 30;
    }
    void cancelHalfWay() {
        QFETCH(int, count);
        TestApp app(TestApp::DemoDatabase);
        QVERIFY(app.openDatabase());
        const QList<PaymentDocument> docs =
            documentsOf(app.db, idsOf(journalOrders(app.db, count)));
        const int half = count / 2;
        QList<int> told;
        const auto stopAtHalf = [&told, half](int done, int) {
            told << done;
            return done < half;
        };

        FakePrinterSystem printers;
        printers.installed = {FakePrinterSystem::laser()};
        {
            std::unique_ptr<PrintJob> job = printers.openJob(0, {}, nullptr);
            QCOMPARE(BatchOutput::print(*job, docs, 2, stopAtHalf),
                     BatchOutput::Outcome::Cancelled);
        }
        QVERIFY(!printers.jobs.first()->finished);
        QCOMPARE(told.last(), half);
        QCOMPARE(pages(printers.jobs.first()->surface), half * 2);

        QTemporaryDir dir;
        const QString path = dir.filePath("orders.pdf");
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier file");
        earlier.close();
        {
            QString error;
            std::unique_ptr<PdfFileJob> job = PdfFileJob::open(path, {}, &error);
            QVERIFY2(job, qPrintable(error));
            told.clear();
            QCOMPARE(BatchOutput::print(*job, docs, 1, stopAtHalf),
                     BatchOutput::Outcome::Cancelled);
            QCOMPARE(told.last(), half);
        }
        QCOMPARE(entries(dir.path()), QStringList{"orders.pdf"});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier file"));
    }

    // The progress dialog of the command, cancelled: the job is dropped unfinished and the
    // status line says nothing was printed; no message box.
    void progressCancelled() {
        BatchApp b;
        const QList<qint64> ids = idsOf(journalOrders(b.app.db, 30));
        QString title, label;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            label = dialog->labelText();
            timer.stop();
            dialog->cancel();
        });
        timer.start();

        PrintPayments(b.app.ctx, PaymentBatch::ofIds(ids));

        QCOMPARE(title, "Печать платежных поручений");
        QCOMPARE(label, "Напечатано: 0 из 30");
        QCOMPARE(b.printers.jobs.size(), 1);
        QVERIFY(!b.printers.jobs.first()->finished);
        QCOMPARE(b.app.dialogs.asked.size(), 1);
        QCOMPARE(b.app.main->statusText(), "Печать отменена, ничего не напечатано");
    }

    // A printer that fails at the end is reported once for the whole batch.
    void failureReportedOnce() {
        BatchApp b;
        b.printers.failFinish = "Нет бумаги.";
        PrintPayments(b.app.ctx, PaymentBatch::ofIds(idsOf(journalOrders(b.app.db, 3))));
        QCOMPARE(b.app.dialogs.asked.size(), 2);
        QCOMPARE(b.app.dialogs.asked.at(1).text,
                 "Документ не напечатан на принтере \"HP LaserJet 1020\".\nНет бумаги.");
    }

    // "Сохранить в PDF..." of a batch: one file of a page an order (no copies), named in the
    // status line; one order asks for nothing but the file.
    void savesOnePdf_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one order") << 1;
        QTest::newRow("3 orders") << 3;
    }
    void savesOnePdf() {
        QFETCH(int, count);
        if (!PdfCheck::toolsAvailable())
            QSKIP("poppler-utils are not installed");
        BatchApp b;
        store(*b.app.settings, "Copy", "2");
        const QString path = b.app.dir.filePath("batch.pdf");
        ScriptedFileChooser chooser(path);
        b.app.ctx.files = &chooser;

        SavePaymentsToPdf(b.app.ctx, PaymentBatch::ofIds(idsOf(journalOrders(b.app.db, count))));

        QCOMPARE(b.app.dialogs.texts(),
                 count == 1 ? QStringList()
                            : QStringList{"Сохранить в файл PDF платежных поручений: 3?"});
        QCOMPARE(chooser.proposed.size(), 1);
        if (count > 1)
            QVERIFY(chooser.proposed.first().endsWith("Платежные поручения (3).pdf"));
        QVERIFY(b.printers.jobs.isEmpty());
        QCOMPARE(PdfCheck::info(path).pages, count);
        QCOMPARE(b.app.main->statusText(), "Сохранено: " + QDir::toNativeSeparators(path));
    }

    // The preview of a batch pages through its orders: PgDn and PgUp the next and the previous
    // (staying within the batch), End and Home the last and the first, the page shown in the
    // window; "Печать" prints them all.
    void previewPagesThroughTheBatch() {
        BatchApp b;
        b.app.main->resize(1200, 900);
        const QList<Order> orders = journalOrders(b.app.db, 4);
        PreviewPayments(b.app.ctx, PaymentBatch::ofIds(idsOf(orders)));
        QApplication::processEvents();
        auto* preview = b.app.windows.find<frmPreview>("frmPreview");
        QVERIFY(preview);
        auto* label = control<QLabel>(preview, "lblPage");
        QVERIFY(label && label->isVisible());
        const QImage first = preview->pbShow->image().copy();
        const struct {
            Qt::Key key;
            int page;
        } steps[] = {{Qt::Key_PageUp, 0},   {Qt::Key_PageDown, 1}, {Qt::Key_End, 3},
                     {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 2},   {Qt::Key_Home, 0}};
        for (const auto& step : steps) {
            QTest::keyClick(preview, step.key);
            QCOMPARE(preview->page(), step.page);
            QCOMPARE(label->text(), QStringLiteral("Страница %1 из 4").arg(step.page + 1));
            QCOMPARE(preview->pbShow->image() == first, step.page == 0);
        }
        QVERIFY(b.app.dialogs.asked.isEmpty());

        QVERIFY(pressButton(preview, "cmdPrint"));
        QCOMPARE(b.app.dialogs.texts(),
                 QStringList{"Напечатать платежных поручений: 4 (копий: 1)?"});
        QCOMPARE(b.printers.jobs.size(), 1);
        QCOMPARE(titles(b.printers.jobs.first()->surface), expectedTitles(orders, 1));
    }
};

QTEST_MAIN(tst_batchprint)
#include "tst_batchprint.moc"
