/*
 * Prints, previews or saves as PDF the payment orders a filter picks. The orders are read and
 * assembled into a batch, those that cannot be printed are named and the user decides about the
 * rest; then a job is opened, drawn under a progress dialog and its outcome reported, or the
 * preview is filled. Each step can end the work by returning nothing or false, having shown its
 * own message where there is one, so callers simply return. For printing, the printer is chosen
 * once and handed on to the job.
 */
#include "printing/BatchPrinting.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "orders/OrderFilter.h"
#include "printing/BatchOutput.h"
#include "printing/FileChooser.h"
#include "printing/PaymentBatch.h"
#include "printing/PaymentPrinting.h"
#include "printing/PrintProgress.h"
#include "printing/PrintSettings.h"
#include "printing/PrinterSystem.h"
#include "printing/QtPrinterSystem.h"
#include "printing/frmPreview.h"

#include <QProgressDialog>
#include <memory>
#include <optional>

namespace {

const QString Title = QStringLiteral("Внимание");

QString progressText(int done, int count) {
    return QStringLiteral("Напечатано: %1 из %2").arg(done).arg(count);
}

// Reads and assembles the orders; a failed read is reported and gives nothing.
std::optional<PaymentBatch> readBatch(AppContext& ctx, const OrderFilter& orders) {
    // Without a database this ends silently; only a failed read gives a message.
    if (!ctx.db)
        return std::nullopt;
    DbResult<PaymentBatch> read =
        PaymentBatch::assemble(*ctx.db, orders, PrintSettings::formLayout(*ctx.settings));
    if (!read) {
        QString text = QStringLiteral("Не удалось прочитать платежные поручения из базы данных.");
        if (!read.error().description.isEmpty())
            text += u'\n' + read.error().description;
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"), text);
        return std::nullopt;
    }
    return std::move(read.value());
}

// Names the orders that cannot be printed; true when the rest are to be printed (there are
// any and the user agreed, or nothing was refused).
bool acceptRefusals(AppContext& ctx, const PaymentBatch& batch) {
    // With nothing refused and nothing to print the answer is false without a message, so
    // documents is never empty after true. printDocuments relies on that.
    if (batch.refused.isEmpty())
        return !batch.documents.isEmpty();
    // Refused and printable orders together: 2 refused beside 5 good ones read "2 из 7", and the
    // question then offers the remaining 5.
    const int all = int(batch.refused.size() + batch.documents.size());
    const QString head = QStringLiteral("Не могут быть напечатаны платежные поручения: %1 из %2.\n")
                             .arg(batch.refused.size())
                             .arg(all) +
                         PaymentBatch::refusalList(batch.refused);
    if (batch.documents.isEmpty()) {
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"),
                             head + QStringLiteral("\nНечего печатать."));
        return false;
    }
    return ctx.dialogs->message(
               Dialogs::Icon::Warning, Title,
               head + QStringLiteral("\n\nНапечатать остальные (%1)?").arg(batch.documents.size()),
               Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

// Draws the documents on the opened job under the progress dialog and finishes it.
BatchOutput::Outcome runJob(AppContext& ctx, PrintJob& job, const QList<PaymentDocument>& documents,
                            int copies) {
    std::unique_ptr<QProgressDialog> dialog = MakePrintProgress(
        ctx, QStringLiteral("dlgBatchProgress"), QStringLiteral("Печать платежных поручений"),
        progressText(0, int(documents.size())), int(documents.size()));
    // The step is given the bare pointer to the dialog, so it must not be called after the reset
    // below.
    const BatchOutput::Progress progress = PrintProgressStep(dialog.get(), progressText);
    const BatchOutput::Outcome outcome = BatchOutput::print(job, documents, copies, progress);
    // Closed before returning, so that the outcome is not reported with the progress dialog still
    // open.
    dialog.reset();
    return outcome;
}

void reportOutcome(AppContext& ctx, BatchOutput::Outcome outcome, const PrintJob& job,
                   const QString& printer, int printed) {
    switch (outcome) {
    case BatchOutput::Outcome::Printed:
        // A job that wrote a file is reported through ReportPrinted; any other only puts the
        // number of orders in the status line.
        if (!job.savedFile().isEmpty())
            ReportPrinted(ctx, job);
        else if (ctx.mainWindow)
            ctx.mainWindow->showStatus(
                QStringLiteral("Напечатано платежных поручений: %1").arg(printed));
        break;
    case BatchOutput::Outcome::Cancelled:
        if (ctx.mainWindow)
            ctx.mainWindow->showStatus(QStringLiteral("Печать отменена, ничего не напечатано"));
        break;
    case BatchOutput::Outcome::Failed:
        ReportPrintFailure(*ctx.dialogs, printer, job.error());
        break;
    }
}

// Prints documents assembled, once the question has been put, on `printer`.
void printDocuments(AppContext& ctx, const PrinterInfo& printer,
                    const QList<PaymentDocument>& documents) {
    if (!printer.acceptingJobs) {
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"),
                             NotAcceptingMessage(printer.deviceName, printer.rejectReason));
        return;
    }
    CheckPrintFont(*ctx.dialogs);
    // The copies are drawn, each order's together; the printer is asked for one.
    const bool toFile = printer.port == PrinterSystem::FilePort;
    // Empty for a file printer or when the settings give no number of copies. The job then keeps
    // the copies PaymentJobSettings gave it, and each order is drawn once.
    const std::optional<int> copies =
        toFile ? std::nullopt : PrintSettings::copiesForPrinting(*ctx.settings);
    // The first document sets up the job for the whole batch, so the list must not be empty; both
    // callers see to that.
    JobSettings settings = PaymentJobSettings(*ctx.settings, printer, documents.first());
    settings.documentName = BatchJobName(int(documents.size()));
    // With 3 copies set, each order is drawn three times in a row. Leaving the job's own copies
    // above 1 as well would multiply them.
    if (copies)
        settings.copies = 1;
    QString error;
    std::unique_ptr<PrintJob> job = ctx.printers->openJobOn(printer, settings, &error);
    // A null job without an error text ends quietly; only a text is reported as a failure.
    if (!job) {
        if (!error.isEmpty())
            ReportPrintFailure(*ctx.dialogs, printer.deviceName, error);
        return;
    }
    const BatchOutput::Outcome outcome = runJob(ctx, *job, documents, copies.value_or(1));
    reportOutcome(ctx, outcome, *job, printer.deviceName, int(documents.size()));
}

// The printer of the settings looked up once, and the question put: the printer, and the
// copies each order is printed in; nothing when printing does not go on.
std::optional<PrinterInfo> choosePrinter(AppContext& ctx, int orders) {
    const QList<PrinterInfo> printers =
        ctx.printers ? ctx.printers->printers() : QList<PrinterInfo>();
    const int index = SelectConfiguredPrinter(ctx, printers);
    if (index < 0)
        return std::nullopt;
    const PrinterInfo& printer = printers.at(index);
    // Worked out as in printDocuments, so the question names the copies that will be drawn: one
    // for a file printer, otherwise the number from the settings, or 1 when there is none.
    const int copies = printer.port == PrinterSystem::FilePort
                           ? 1
                           : PrintSettings::copiesForPrinting(*ctx.settings).value_or(1);
    if (!ctx.dialogs->askYesNo(Title, BatchPrintQuestion(orders, copies)))
        return std::nullopt;
    // Returned as a copy, because the list the reference points into ends with this function.
    return printer;
}

} // namespace

QString BatchPrintQuestion(int orders, int copies) {
    // Copies are counted per order, not as pages in all: 3 orders in 2 copies read "3 (копий: 2)",
    // though 6 pages are drawn.
    return QStringLiteral("Напечатать платежных поручений: %1 (копий: %2)?")
        .arg(orders)
        .arg(copies);
}

QString BatchJobName(int orders) {
    return QStringLiteral("Платежные поручения (%1)").arg(orders);
}

void PrintPayments(AppContext& ctx, const OrderFilter& orders) {
    // -1 stands for a filter without a list of ids, whose number of orders is known only after
    // reading.
    const int count = orders.ids ? int(orders.ids->size()) : -1;
    std::optional<PrinterInfo> printer;
    if (count >= 0) {
        // The number of the orders is known before they are read: the question comes first.
        printer = choosePrinter(ctx, count);
        if (!printer)
            return;
    }
    const std::optional<PaymentBatch> batch = readBatch(ctx, orders);
    if (!batch)
        return;
    // Reached without a printer only when the number was unknown. Refused orders are counted too,
    // as they are among the ids in the other case; acceptRefusals names them afterwards.
    if (!printer) {
        printer = choosePrinter(ctx, int(batch->documents.size() + batch->refused.size()));
        if (!printer)
            return;
    }
    if (acceptRefusals(ctx, *batch))
        printDocuments(ctx, *printer, batch->documents);
}

void PrintPaymentDocuments(AppContext& ctx, const QList<PaymentDocument>& documents) {
    if (documents.isEmpty())
        return;
    // These documents come ready-made, so there is no reading and no refusal to settle, only the
    // printer and the question.
    if (const std::optional<PrinterInfo> printer = choosePrinter(ctx, int(documents.size())))
        printDocuments(ctx, *printer, documents);
}

void PreviewPayments(AppContext& ctx, const OrderFilter& orders) {
    // A preview already open is shown as it is, and the orders asked for now are not read.
    if (ctx.windows->find<frmPreview>(Forms::frmPreview)) {
        ctx.windows->show(Forms::frmPreview);
        return;
    }
    const std::optional<PaymentBatch> batch = readBatch(ctx, orders);
    if (!batch || !acceptRefusals(ctx, *batch))
        return;
    // The window is opened only after the batch is accepted, so a failed read or a "no" leaves no
    // empty preview behind.
    frmPreview* preview = ctx.windows->show<frmPreview>(Forms::frmPreview);
    if (!preview)
        return;
    preview->setDocuments(batch->documents);
}

void SavePaymentsToPdf(AppContext& ctx, const OrderFilter& orders) {
    const int count = orders.ids ? int(orders.ids->size()) : -1;
    // Asked only for two or more listed ids; a single order, or a filter without ids, goes on
    // without this question.
    if (count > 1 &&
        !ctx.dialogs->askYesNo(
            Title, QStringLiteral("Сохранить в файл PDF платежных поручений: %1?").arg(count)))
        return;
    const std::optional<PaymentBatch> batch = readBatch(ctx, orders);
    if (!batch || !acceptRefusals(ctx, *batch) || !ctx.files)
        return;
    CheckPrintFont(*ctx.dialogs);
    JobSettings settings;
    // A lone order gives the job its own name, several give it their number. The count is of
    // printable orders: 3 chosen with 2 refused leave one, named as a single order.
    settings.documentName = batch->documents.size() == 1
                                ? PaymentJobName(batch->documents.first())
                                : BatchJobName(int(batch->documents.size()));
    QString error;
    std::unique_ptr<PrintJob> job = QtPrinterSystem::openPdfJob(
        *ctx.files, QStringLiteral("Сохранить платежные поручения в файл PDF"), settings, &error);
    if (!job) {
        if (!error.isEmpty())
            ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"), error);
        return;
    }
    // A PDF file holds each order once, whatever number of copies the settings give.
    const BatchOutput::Outcome outcome = runJob(ctx, *job, batch->documents, 1);
    // Handled here because reportOutcome words a failure with a printer's name, and there is none
    // for a file.
    if (outcome == BatchOutput::Outcome::Failed)
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"), job->error());
    else
        reportOutcome(ctx, outcome, *job, QString(), int(batch->documents.size()));
}
