#include "printing/TextMeasure.h"

#include "printing/PrintFont.h"

namespace {

// Resolution at which widths are measured device-independently.
constexpr double MeasureDpi = 1200.0;
constexpr char16_t CommonEnd = 0x0500;

QFont measuringFont(double pointSize, bool bold) {
    QFont f = PrintFont::font(pointSize, bold);
    f.setPixelSize(qRound(pointSize * MeasureDpi / 72.0));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

} // namespace

TextMeasure::TextMeasure(double pointSize, bool bold)
    : m_metrics(measuringFont(pointSize, bold)), m_mmPerPixel(0), m_common(CommonEnd, -1.0) {
    // The pixel size was rounded; scale back to the exact point size.
    const int pixelSize = qRound(pointSize * MeasureDpi / 72.0);
    if (pixelSize > 0)
        m_mmPerPixel = (pointSize * MeasureDpi / 72.0) / pixelSize * 25.4 / MeasureDpi;
}

double TextMeasure::advanceMm(QChar c) const {
    const char16_t u = c.unicode();
    if (u < CommonEnd) {
        double& advance = m_common[u];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(c) * m_mmPerPixel;
        return advance;
    }
    auto it = m_other.constFind(u);
    if (it == m_other.cend())
        it = m_other.insert(u, m_metrics.horizontalAdvance(c) * m_mmPerPixel);
    return it.value();
}

double TextMeasure::widthMm(const QString& text) const {
    double width = 0;
    for (QChar c : text)
        width += advanceMm(c);
    return width;
}
