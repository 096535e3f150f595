/*
 * Carries one payment order from the database to the preview window or to a print job. Both
 * commands load the document through the same helper, which reports its own failures, so a caller
 * that gets nothing just stops. Printing settles the printer before it reads the order, then opens
 * a job, draws on its surface and finishes it; preview draws the same form into the image of the
 * preview sheet. The output functions can also be called with a document already read.
 */
#include "printing/PaymentPrinting.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "printing/DrawSurface.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/PainterSurface.h"
#include "printing/PaymentDocument.h"
#include "printing/PreviewSheet.h"
#include "printing/PrintFont.h"
#include "printing/PrintSettings.h"
#include "printing/PrinterMargins.h"
#include "printing/frmPreview.h"
#include "printing/mOutput.h"
#include "settings/WindowPersistence.h"

#include <QDir>
#include <QPainter>
#include <cmath>

namespace {

const QString PreviewForm = Forms::frmPreview;

// Size of the sheet of a payment order in millimetres, and twips to the millimetre.
constexpr double SheetWidthMm = 210;
constexpr double SheetHeightMm = 220;
constexpr double TwipsPerMm = 56.7;

// Gives the document only when it may be drawn. In every other case (no database, a failed read,
// no such order, a text that does not fit) the user has already been told, and callers must not
// show a second message.
std::optional<PaymentDocument> loadDocument(AppContext& ctx, qint64 paymentId) {
    std::optional<PaymentDocument> doc;
    QString reason;
    if (ctx.db) {
        // An order to the budget is drawn on today's form whatever "Бланк" says.
        DbResult<std::optional<PaymentDocument>> loaded =
            LoadPrintedDocument(*ctx.db, paymentId, PrintSettings::formLayout(*ctx.settings));
        doc = loaded.value();
        reason = loaded.error().description;
    }
    if (!doc) {
        QString text = QStringLiteral("Не удалось прочитать платежное поручение из базы данных.");
        // The reason stays empty when there is no database, and the general sentence then stands
        // alone.
        if (!reason.isEmpty())
            text += u'\n' + reason;
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"), text);
        return doc;
    }
    // A text that does not fit its box even in the smallest size would run over the form's
    // rules: such an order is neither shown nor printed.
    if (!doc->Unfit.isEmpty()) {
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"), UnfitMessage(*doc));
        // Emptied so that callers see an unfit document just as they see one that could not be
        // read.
        doc.reset();
    }
    return doc;
}

} // namespace

void ReportPrintFailure(Dialogs& dialogs, const QString& printer, const QString& reason) {
    QString text = QStringLiteral("Документ не напечатан на принтере \"%1\".").arg(printer);
    if (!reason.isEmpty())
        text += u'\n' + reason;
    dialogs.message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"), text);
}

QString PaymentJobName(const PaymentDocument& doc) {
    return QStringLiteral("Платежное поручение N ") + QString::number(doc.Number);
}

JobSettings PaymentJobSettings(const SettingsStore& settings, const PrinterInfo& printer,
                               const PaymentDocument& doc) {
    JobSettings s;
    s.documentName = PaymentJobName(doc);
    s.monochrome = true;
    s.paper = QPageSize::A4;
    s.orientation = QPageLayout::Portrait;
    // On the file port the copies setting is not even read, and `copies` keeps the default of
    // JobSettings.
    if (printer.port != PrinterSystem::FilePort)
        s.copies = PrintSettings::copiesForPrinting(settings);
    return s;
}

// The output functions ignore the result: there the message is a warning, and drawing goes on
// after it.
bool CheckPrintFont(Dialogs& dialogs) {
    if (PrintFont::available())
        return true;
    dialogs.message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"),
                    PrintFont::unavailableMessage());
    return false;
}

int SelectConfiguredPrinter(AppContext& ctx) {
    return SelectConfiguredPrinter(ctx,
                                   ctx.printers ? ctx.printers->printers() : QList<PrinterInfo>());
}

int SelectConfiguredPrinter(AppContext& ctx, const QList<PrinterInfo>& printers) {
    const QString chosen = PrintSettings::printerName(*ctx.settings);
    // The index counts in `printers`, yet it is also handed to setCurrentPrinter below, so the
    // list must be in the order the printer system itself uses.
    const int index = PrinterForPrinting(printers, chosen);
    if (index < 0) {
        // A blank name in the settings means no printer was chosen, so the message speaks of no
        // printer at all; otherwise it says that the chosen one is unavailable.
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Внимание"),
                             chosen.trimmed().isEmpty() ? NoPrinterAvailable
                                                        : ChosenPrinterMissing);
        return -1;
    }
    ctx.printers->setCurrentPrinter(index);
    return index;
}

void ReportPrinted(AppContext& ctx, const PrintJob& job) {
    const QString file = job.savedFile();
    if (!file.isEmpty() && ctx.mainWindow)
        ctx.mainWindow->showStatus(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(file));
}

void OutputPaymentToPreview(AppContext& ctx, frmPreview& preview, const PaymentDocument& doc,
                            double scale, bool checkFont) {
    // Written as a negation so that NaN, like zero and negative scales, falls back to natural
    // size.
    if (!(scale > 0))
        scale = 1;
    preview.setWindowTitle(QStringLiteral("Просмотр: Платежное поручение ") +
                           QString::number(std::round(scale * 100)) + u'%');
    // Millimetres go through twips to whole pixels: at scale 1 the width of 210 mm is 11907 twips,
    // divided by TwipsPerPixel and rounded to the nearest pixel.
    const auto pixels = [scale](double mm) {
        return static_cast<int>(std::lround(mm * TwipsPerMm * scale / TwipsPerPixel));
    };
    // The result is tested only further down: the scroll bars are rearranged and the font is
    // checked even when the sheet could not be prepared, and only the drawing is left out.
    const bool prepared =
        preview.pbShow->prepare(QSize(pixels(SheetWidthMm), pixels(SheetHeightMm)));
    preview.ScrollResize();
    if (checkFont)
        CheckPrintFont(*ctx.dialogs);
    if (!prepared)
        return;
    preview.pbShow->show();

    PreviewSheet& sheet = *preview.pbShow;
    QPainter painter(&sheet.image());
    // The surface's outer edge stands for the paper's edge: the border is the origin.
    const QPointF origin =
        PreviewOrigin(sheet.width(), sheet.contentsRect().width(), PreviewSheet::Dpi);
    // The scale zooms the form but not the origin, so the sheet's edge stays at the border at any
    // zoom.
    PainterSurface surface(painter, origin, scale);
    mOutput::DrawPaymentOrder(surface, doc, mOutput::Target::Preview);
    // Painting on the image ends before the widget is asked to repaint from it. The surface is
    // destroyed later, finds the painter inactive and leaves its transformation alone.
    painter.end();
    sheet.update();
}

void OutputPaymentToPrinter(AppContext& ctx, const PrinterInfo& printer,
                            const PaymentDocument& doc) {
    // Asked before a job is opened, so a queue that refuses jobs gives its own reason and no file
    // or job is begun.
    if (!printer.acceptingJobs) {
        ctx.dialogs->message(Dialogs::Icon::Critical, QStringLiteral("Ошибка"),
                             NotAcceptingMessage(printer.deviceName, printer.rejectReason));
        return;
    }
    CheckPrintFont(*ctx.dialogs);
    QString error;
    std::unique_ptr<PrintJob> job =
        ctx.printers->openJobOn(printer, PaymentJobSettings(*ctx.settings, printer, doc), &error);
    if (!job) {
        // Nothing to report when the user cancelled the choice of a file.
        if (!error.isEmpty())
            ReportPrintFailure(*ctx.dialogs, printer.deviceName, error);
        return;
    }
    // A job without a surface is not reported here: finish() still has to be called, and its
    // result and error() tell the user what went wrong.
    if (DrawSurface* surface = job->surface())
        mOutput::DrawPaymentOrder(*surface, doc, mOutput::Target::Printer);
    // The job must be finished before its file is named to the user: PdfFileJob, for one, puts the
    // file under its final name only in finish().
    if (!job->finish())
        ReportPrintFailure(*ctx.dialogs, printer.deviceName, job->error());
    else
        ReportPrinted(ctx, *job);
}

void PreviewPayment(AppContext& ctx, qint64 paymentId) {
    // Tested before the order is read, so an open preview costs no database query, and `paymentId`
    // is then ignored.
    if (ctx.windows->find<frmPreview>(PreviewForm)) {
        ctx.windows->show(PreviewForm);
        return;
    }
    // Loaded before the window is shown, so an order that is refused leaves no empty preview
    // behind.
    const std::optional<PaymentDocument> doc = loadDocument(ctx, paymentId);
    if (!doc)
        return;
    frmPreview* preview = ctx.windows->show<frmPreview>(PreviewForm);
    if (!preview)
        return;
    preview->setDocument(*doc);
    OutputPaymentToPreview(ctx, *preview, *doc, 1.0);
}

void PrintPayment(AppContext& ctx, qint64 paymentId) {
    // The printers are asked for once; the command keeps the list to the end of the job.
    const QList<PrinterInfo> printers =
        ctx.printers ? ctx.printers->printers() : QList<PrinterInfo>();
    // Chosen before the order is read: without a usable printer the command ends with that one
    // message. The index is valid only for this same list.
    const int index = SelectConfiguredPrinter(ctx, printers);
    if (index < 0)
        return;
    const std::optional<PaymentDocument> doc = loadDocument(ctx, paymentId);
    if (!doc)
        return;
    OutputPaymentToPrinter(ctx, printers.at(index), *doc);
}

// Takes the document as it stands, without the Unfit test that loadDocument makes, so the caller
// must pass one that has been through it.
void PrintPaymentDocument(AppContext& ctx, const PaymentDocument& doc) {
    const QList<PrinterInfo> printers =
        ctx.printers ? ctx.printers->printers() : QList<PrinterInfo>();
    const int index = SelectConfiguredPrinter(ctx, printers);
    if (index >= 0)
        OutputPaymentToPrinter(ctx, printers.at(index), doc);
}
