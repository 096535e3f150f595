#pragma once

#include <QFontMetricsF>
#include <QString>

// Widths of texts in one size and weight of the print font, measured with unhinted outlines
// at a fixed high resolution, so they are the same for every device. Made once for drawing
// that measures many texts (PrintFont::textWidthMm measures with one of these).
class TextMeasure {
public:
    TextMeasure(double pointSize, bool bold);

    double widthMm(const QString& text) const;

private:
    QFontMetricsF m_metrics;
    double m_mmPerPixel;
};
