#pragma once

#include <QPointF>
#include <QtGlobal>

class QPageLayout;

// The unprintable margins of a printer page, in whole millimetres.
struct PrinterMargins {
    qint32 Top = 0;
    qint32 Left = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};

// What a print device reports about its page, in its own device units (pixels).
struct PageDeviceMetrics {
    double dpiX = 0;
    double dpiY = 0;
    double physicalOffsetX = 0; // left edge of the printable area from the paper's edge
    double physicalOffsetY = 0;
    double physicalWidth = 0; // whole paper
    double physicalHeight = 0;
    double printableWidth = 0;
    double printableHeight = 0;
};

// Each margin is the device-unit count divided by (pixels per inch / 25.4), rounded to a whole
// millimetre (4.6 mm gives 5).
PrinterMargins GetPrinterMargins(const PageDeviceMetrics& device);
// The same for a page layout (its paint rectangle is the printable area) at a resolution.
PrinterMargins GetPrinterMargins(const QPageLayout& layout, int resolutionDpi);

// Sheet position (mm) of the device's own origin when drawing on a printer: its unprintable
// left and top margins.
QPointF PrinterOrigin(const PrinterMargins& margins);
// Sheet position (mm) of the origin of a preview surface with a border: the border thickness,
// (outer width - inner width) / 2 pixels rounded to whole twips, so the preview shows the sheet
// as if the surface's outer edge were the paper's edge.
QPointF PreviewOrigin(int outerWidthPixels, int innerWidthPixels, double logicalDpi = 96.0);
