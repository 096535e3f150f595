#include "printing/TextMeasure.h"

#include "printing/PrintFont.h"

namespace {

constexpr char16_t CommonEnd = 0x0500;

} // namespace

// One character's advance does not depend on kerning, so the print font's shared metrics
// serve; a size that is not above zero measures nothing.
TextMeasure::TextMeasure(double pointSize, bool bold)
    : m_metrics(PrintFont::metrics(pointSize, bold).metrics),
      m_mmPerPixel(pointSize > 0 ? PrintFont::metrics(pointSize, bold).mmPerPixel : 0.0),
      m_common(CommonEnd, -1.0) {}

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
