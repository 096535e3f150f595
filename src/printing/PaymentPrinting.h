#pragma once

#include "printing/PrinterSystem.h"

#include <QString>
#include <QtGlobal>

struct AppContext;
struct PaymentDocument;
class Dialogs;
class SettingsStore;
class frmPreview;

// The journal's preview and print commands for one payment order, and what they share with
// the other printed documents: the configured printer and the print font check.

// Shows the payment order in the preview window. When the preview window is already open it
// is only brought to the front and keeps what it shows.
void PreviewPayment(AppContext& ctx, qint64 paymentId);
// Prints the payment order on the printer named in the settings, in the number of copies of
// the settings (not on the "FILE:" port), monochrome, A4 portrait. When that printer is not
// installed, says so and prints nothing.
void PrintPayment(AppContext& ctx, qint64 paymentId);

// Prints a document already read (the one the preview shows) as PrintPayment prints an order.
void PrintPaymentDocument(AppContext& ctx, const PaymentDocument& doc);

// Draws the document on the preview window's surface at the scale (1 is natural size): the
// caption, the surface sized to the sheet, the scroll bars rearranged, the form drawn with the
// surface's border as the sheet's edge. The print font is checked unless `checkFont` is false
// (a batch's later pages).
void OutputPaymentToPreview(AppContext& ctx, frmPreview& preview, const PaymentDocument& doc,
                            double scale, bool checkFont = true);
// Prints the document on `printer` (an entry of the list the print command took) and ends the
// job. A failure of the printer is reported; the procedure returns normally in any case.
void OutputPaymentToPrinter(AppContext& ctx, const PrinterInfo& printer,
                            const PaymentDocument& doc);

// How a payment order is printed on `printer`: monochrome A4 portrait, the copies of the
// settings unless the printer's port is "FILE:".
JobSettings PaymentJobSettings(const SettingsStore& settings, const PrinterInfo& printer,
                               const PaymentDocument& doc);
// The title of the printed job: "Платежное поручение N 17".
QString PaymentJobName(const PaymentDocument& doc);

// Looks the printer named in the settings up and makes it the current printer; while none
// has been chosen, the system's default queue, or else the built-in PDF printer, serves. When
// the chosen printer is not installed (or there is no printer at all) shows the message that
// says so and gives -1.
int SelectConfiguredPrinter(AppContext& ctx);
// The same in a list of the printers the command has already taken.
int SelectConfiguredPrinter(AppContext& ctx, const QList<PrinterInfo>& printers);
// Shows the print font message when neither Times New Roman nor its substitute is
// installed; printing goes on in any case. True when the font is there.
bool CheckPrintFont(Dialogs& dialogs);
// Tells the user that the printer did not print the document, and why.
void ReportPrintFailure(Dialogs& dialogs, const QString& printer, const QString& reason);
// After a finished job: a file written by the built-in PDF printer is named in the main
// window's status line, "Сохранено: <file>".
void ReportPrinted(AppContext& ctx, const PrintJob& job);

inline const QString ChosenPrinterMissing =
    QStringLiteral("На вашем компьютере указанный принтер недоступен\n"
                   "Воспользуйтесь командой Настройки.");
inline const QString NoPrinterAvailable =
    QStringLiteral("На вашем компьютере нет доступного принтера");
