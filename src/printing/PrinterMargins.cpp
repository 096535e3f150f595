/*
 * Turns device-unit page measurements into millimetre margins and drawing origins. A page layout
 * is first rewritten as device metrics, so both kinds of input share one calculation, and the
 * printer origin is then taken from the rounded margins.
 */
#include "printing/PrinterMargins.h"

#include <QPageLayout>
#include <QRect>
#include <cmath>

namespace {
qint32 toMm(double deviceUnits, double dpi) {
    // An unset resolution gives a zero margin instead of a division by zero.
    if (dpi <= 0)
        return 0;
    return static_cast<qint32>(std::lround(deviceUnits / (dpi / 25.4)));
}
constexpr double TwipsPerMm = 56.7;
} // namespace

PrinterMargins GetPrinterMargins(const PageDeviceMetrics& d) {
    PrinterMargins m;
    m.Top = toMm(d.physicalOffsetY, d.dpiY);
    m.Left = toMm(d.physicalOffsetX, d.dpiX);
    // What is left of the paper after the near margin and the printable width: 4960 - 100 - 4760 =
    // 100 units, at 600 dpi 4.23 mm, so 4.
    m.Right = toMm(d.physicalWidth - d.physicalOffsetX - d.printableWidth, d.dpiX);
    m.Bottom = toMm(d.physicalHeight - d.physicalOffsetY - d.printableHeight, d.dpiY);
    return m;
}

PrinterMargins GetPrinterMargins(const QPageLayout& layout, int resolutionDpi) {
    const QRect full = layout.fullRectPixels(resolutionDpi);
    const QRect paint = layout.paintRectPixels(resolutionDpi);
    PageDeviceMetrics d;
    d.dpiX = d.dpiY = resolutionDpi;
    d.physicalOffsetX = paint.x() - full.x();
    d.physicalOffsetY = paint.y() - full.y();
    d.physicalWidth = full.width();
    d.physicalHeight = full.height();
    d.printableWidth = paint.width();
    d.printableHeight = paint.height();
    return GetPrinterMargins(d);
}

QPointF PrinterOrigin(const PrinterMargins& margins) {
    return QPointF(margins.Left, margins.Top);
}

QPointF PreviewOrigin(int outerWidthPixels, int innerWidthPixels, double logicalDpi) {
    if (logicalDpi <= 0)
        return QPointF();
    // Twips here are 1440 to the inch of the surface.
    const double twipsPerPixel = 1440.0 / logicalDpi;
    // Halved because the border is on both sides: 402 outer and 400 inner at 96 dpi give 1 pixel,
    // 15 twips, about 0.26 mm.
    const double borderTwips =
        std::round((outerWidthPixels - innerWidthPixels) / 2.0 * twipsPerPixel);
    const double mm = borderTwips / TwipsPerMm;
    return QPointF(mm, mm);
}
