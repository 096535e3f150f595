/*
 * Prints the registry as one job: it is opened on the given printer, its printable width and
 * bottom margin shape the pages, the rows are drawn on its surface, and finish() ends it. A
 * unique_ptr holds the job, so an early return drops it. The result is true only after finish()
 * has succeeded.
 */
#include "printing/RegistryPrinting.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "printing/PaymentPrinting.h"
#include "printing/PrintProgress.h"
#include "printing/RegistryOutput.h"

#include <QProgressDialog>
#include <memory>

namespace {

// progressText(2, 7) gives "Напечатано страниц: 2 из 7"; it labels the new dialog and is handed on
// for the later steps.
QString progressText(int done, int count) {
    return QStringLiteral("Напечатано страниц: %1 из %2").arg(done).arg(count);
}

} // namespace

JobSettings RegistryJobSettings() {
    JobSettings s;
    s.documentName = RegistryJobName;
    s.monochrome = true;
    s.paper = QPageSize::A4;
    s.orientation = QPageLayout::Landscape;
    return s;
}

bool OutputRegistryToPrinter(AppContext& ctx, const PrinterInfo& printer, const QString& caption,
                             const QVector<RegistryRow>& rows) {
    CheckPrintFont(*ctx.dialogs);
    QString error;
    std::unique_ptr<PrintJob> job = ctx.printers->openJobOn(printer, RegistryJobSettings(), &error);
    if (!job) {
        // Nothing to report when the user cancelled the choice of a file.
        if (!error.isEmpty())
            ReportPrintFailure(*ctx.dialogs, printer.deviceName, error);
        return false;
    }
    if (DrawSurface* surface = job->surface()) {
        mOutput::RegistrySheet sheet;
        sheet.printableWidthMm = job->printableSizeMm().width();
        sheet.bottomMarginMm = job->margins().Bottom;
        // The count and DrawRegistry get the same bottom margin, since it decides where a page
        // ends.
        const int pageCount = mOutput::RegistryPageCount(int(rows.size()), sheet.bottomMarginMm);
        std::unique_ptr<QProgressDialog> dialog;
        if (pageCount >= RegistryProgressFromPages)
            dialog = MakePrintProgress(ctx, QStringLiteral("dlgRegistryProgress"),
                                       QStringLiteral("Печать реестра"), progressText(0, pageCount),
                                       pageCount);
        // The step is given the dialog's raw pointer, null below five pages, so the dialog is
        // released only after the drawing returns.
        const mOutput::RegistryProgress progress = PrintProgressStep(dialog.get(), progressText);
        const bool drawn = mOutput::DrawRegistry(*surface, caption, rows, sheet, progress);
        dialog.reset();
        // A cancelled registry: the job is dropped unfinished and prints nothing.
        if (!drawn)
            return false;
    }
    if (!job->finish()) {
        ReportPrintFailure(*ctx.dialogs, printer.deviceName, job->error());
        return false;
    }
    ReportPrinted(ctx, *job);
    return true;
}
