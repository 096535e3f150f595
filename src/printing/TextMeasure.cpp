#include "printing/TextMeasure.h"

#include "printing/PrintFont.h"

namespace {

// Resolution at which widths are measured device-independently.
constexpr double MeasureDpi = 1200.0;

QFont measuringFont(double pointSize, bool bold) {
    QFont f = PrintFont::font(pointSize, bold);
    f.setPixelSize(qRound(pointSize * MeasureDpi / 72.0));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

TextMeasure::TextMeasure(double pointSize, bool bold)
    : m_metrics(measuringFont(pointSize, bold)), m_mmPerPixel(0) {
    // The pixel size was rounded; scale back to the exact point size.
    const int pixelSize = qRound(pointSize * MeasureDpi / 72.0);
    if (pixelSize > 0)
        m_mmPerPixel = (pointSize * MeasureDpi / 72.0) / pixelSize * 25.4 / MeasureDpi;
}

double TextMeasure::widthMm(const QString& text) const {
    return m_metrics.horizontalAdvance(text) * m_mmPerPixel;
}
