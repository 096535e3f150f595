/*
 * Draws lines, rectangles and text, placed in millimetres of the sheet, through a QPainter that
 * the caller owns. The constructor reads the resolution from the painter's device, so the painter
 * must be begun first. Positions pass through toDevice, and fonts come from the cache in fontFor
 * that drawing and measuring share. The drawing calls do nothing while the painter is inactive.
 */
#include "printing/PainterSurface.h"

#include "printing/PrintFont.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

PainterSurface::PainterSurface(QPainter& painter, QPointF originMm, double scale)
    : m_painter(painter), m_origin(originMm), m_scale(scale > 0 ? scale : 1.0),
      m_family(PrintFont::family()) {
    if (QPaintDevice* device = m_painter.device()) {
        m_pxPerMmX = device->logicalDpiX() / 25.4;
        m_pxPerMmY = device->logicalDpiY() / 25.4;
    }
    if (isActive()) {
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
}

bool PainterSurface::isActive() const {
    return m_painter.isActive() && m_painter.device();
}

// The scale applies to the sheet position but not to the origin. At 10 pixels per millimetre,
// scale 2 and origin 5, x = 20 gives (20 * 2 - 5) * 10 = 350.
QPointF PainterSurface::toDevice(QPointF mm) const {
    return QPointF((mm.x() * m_scale - m_origin.x()) * m_pxPerMmX,
                   (mm.y() * m_scale - m_origin.y()) * m_pxPerMmY);
}

// Entries are keyed by the unscaled size, while the font is made at the scaled one. The returned
// reference holds only until the next append.
const PainterSurface::Font& PainterSurface::fontFor(double pointSize, bool bold, bool select) {
    qsizetype i = 0;
    while (i < m_fonts.size() &&
           !(m_fonts.at(i).pointSize == pointSize && m_fonts.at(i).bold == bold))
        ++i;
    if (i == m_fonts.size()) {
        const QFont font = PrintFont::font(m_family, pointSize * m_scale, bold);
        m_fonts.append(Font{pointSize, bold, font, QFontMetricsF(font, m_painter.device())});
    }
    // Selecting a font costs the painter a font lookup, so only a change is selected.
    if (select && i != m_selected) {
        m_painter.setFont(m_fonts.at(i).font);
        m_selected = i;
    }
    return m_fonts.at(i);
}

void PainterSurface::setPen(LineStyle style, int widthPixels) {
    if (!isActive())
        return;
    const double width = std::max(1, widthPixels);
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (style == LineStyle::DashDotDot) {
        // Dash, dot, dot in millimetres of the sheet, so the pattern looks the same on a
        // 96 dpi preview and a 1200 dpi printer (Qt counts dash lengths in pen widths).
        const double mm = m_pxPerMmX * m_scale / width;
        // At 600 dpi, scale 1 and width 2, mm is about 11.8, so the 3 mm dash is 35.4 pen widths,
        // or 71 pixels.
        pen.setDashPattern({3.0 * mm, 1.0 * mm, 0.5 * mm, 1.0 * mm, 0.5 * mm, 1.0 * mm});
    }
    m_painter.setPen(pen);
}

void PainterSurface::line(QPointF from, QPointF to) {
    if (isActive())
        m_painter.drawLine(toDevice(from), toDevice(to));
}

void PainterSurface::rectangle(QPointF topLeft, QPointF bottomRight) {
    if (isActive())
        m_painter.drawRect(QRectF(toDevice(topLeft), toDevice(bottomRight)).normalized());
}

void PainterSurface::text(QPointF at, const QString& text, double pointSize, bool bold,
                          Align align) {
    if (!isActive() || text.isEmpty())
        return;
    const Font& font = fontFor(pointSize, bold, true);
    QPointF topLeft = toDevice(at);
    if (align == Align::Centre)
        topLeft.rx() -= font.metrics.horizontalAdvance(text) / 2.0;
    // drawText takes the baseline, whereas callers give the top of the text, hence the ascent.
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + font.metrics.ascent()), text);
}

double PainterSurface::textWidth(const QString& text, double pointSize, bool bold) {
    if (!m_painter.device())
        return PrintFont::textWidthMm(text, pointSize, bold);
    // Measured in the zoomed font, then divided by the scale to give sheet millimetres; the
    // painter's selected font stays as it is.
    return fontFor(pointSize, bold, false).metrics.horizontalAdvance(text) / m_pxPerMmX / m_scale;
}

bool PainterSurface::newPage() {
    // An image is not a paged device, so the cast gives null and the result is false.
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_painter.device());
    return paged && paged->newPage();
}
