#pragma once

#include <QString>

class DrawSurface;
struct PaymentDocument;

// Drawing of the printed documents on a millimetre surface, one procedure for the preview,
// the printer and PDF files alike.
namespace mOutput {

// Where a payment order is drawn; the two differ only in the height of one label.
enum class Target { Preview, Printer };

// The form's positions are measured from its top edge, which lies this far below the top
// of the sheet.
inline constexpr double FormTopMm = 15.0;
// The line of the program's maker at the bottom right of the form.
inline const QString MakerLine = QStringLiteral("Подготовлено в программе Zelvano");

// Draws payment order form 0401060 (lines, fixed labels, the cut line, values and the
// multi-line blocks) on the surface, in sheet millimetres, in the layout of doc.Layout: today's
// form (whose "Поступ. в банк плат." stands under its box, the same for every target) or the
// older one. The caller sets the surface's
// origin (printer margins or preview border) and checks the print font beforehand.
void DrawPaymentOrder(DrawSurface& surface, const PaymentDocument& doc, Target target);

// Pen width of the form's lines in device pixels: 2 x scale, 1 below scale 1.
int FormLineWidthPixels(double scale);

} // namespace mOutput
