#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

// The font of everything printed: Times New Roman where it is installed, otherwise the
// metric-compatible Liberation Serif (same widths, so the layout does not move).
namespace PrintFont {

inline const QString Preferred = QStringLiteral("Times New Roman");
inline const QString Substitute = QStringLiteral("Liberation Serif");

// The family to print with: Preferred, else Substitute, else empty when neither is installed
// with Cyrillic letters.
QString family();
// False only when neither font can be had; the caller then warns with unavailableMessage()
// under the title "Ошибка" and prints anyway with what the system substitutes.
bool available();
QString unavailableMessage();

// The print font at a size in points (for drawing, the device resolves the points). Unhinted,
// so every device lays its glyphs out by the outline widths that textWidthMm measures.
QFont font(double pointSize, bool bold);
QFont font(const QString& family, double pointSize, bool bold);

// Width of a text in millimetres, measured with unhinted outlines at a fixed high
// resolution (1200 dpi), so it is the same for every device.
double textWidthMm(const QString& text, double pointSize, bool bold);
// Height of a line of text (ascent and descent) in millimetres, measured the same way: a text
// drawn with its top at y covers y to y + lineHeightMm.
double lineHeightMm(double pointSize);

// How far below the top of a line its letters reach: from the top of the highest to the
// bottom of the lowest, measured the same way (regular weight). Both 0 for a text with nothing
// to draw.
struct Ink {
    double topMm = 0;
    double bottomMm = 0;
};
Ink inkMm(const QString& text, double pointSize);

// The print font at one size and weight measured at that resolution: the font at that pixel
// size (rounded), its metrics, and the factor from their pixels to millimetres at the exact
// point size. Made once a size and weight and kept, so hold a copy rather than the reference.
// Every measurement of printed text goes through these, and the painter draws with this font
// scaled to its device, so what is drawn is what was measured; only the user-interface thread
// measures.
struct Metrics {
    QFont font;
    QFontMetricsF metrics;
    double mmPerPixel;
};
const Metrics& metrics(double pointSize, bool bold);

} // namespace PrintFont
