#include "printing/PainterSurface.h"

#include "printing/PrintFont.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

PainterSurface::PainterSurface(QPainter& painter, QPointF originMm, double scale)
    : m_painter(painter), m_origin(originMm), m_scale(scale > 0 ? scale : 1.0) {
    if (QPaintDevice* device = m_painter.device()) {
        m_pxPerMmX = device->logicalDpiX() / 25.4;
        m_pxPerMmY = device->logicalDpiY() / 25.4;
    }
    if (isActive()) {
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        m_base = m_painter.worldTransform();
    }
}

PainterSurface::~PainterSurface() {
    // The painter goes on with its own transformation.
    if (isActive())
        unscale();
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
    if (!isActive())
        return;
    unscale();
    m_painter.drawLine(toDevice(from), toDevice(to));
}

void PainterSurface::rectangle(QPointF topLeft, QPointF bottomRight) {
    if (!isActive())
        return;
    unscale();
    m_painter.drawRect(QRectF(toDevice(topLeft), toDevice(bottomRight)).normalized());
}

void PainterSurface::text(QPointF at, const QString& text, double pointSize, bool bold,
                          Align align) {
    if (!isActive() || text.isEmpty() || !(pointSize > 0))
        return;
    const PrintFont::Metrics& m = PrintFont::metrics(pointSize, bold);
    // Device pixels of one pixel of the measuring resolution.
    const double kx = m.mmPerPixel * m_scale * m_pxPerMmX;
    const double ky = m.mmPerPixel * m_scale * m_pxPerMmY;
    QPointF topLeft = toDevice(at);
    if (align == Align::Centre)
        topLeft.rx() -= m.metrics.horizontalAdvance(text) * kx / 2.0;
    // Selecting a font costs the painter a font lookup, so only a change is selected.
    if (m_selectedSize != pointSize || m_selectedBold != bold) {
        m_painter.setFont(m.font);
        m_selectedSize = pointSize;
        m_selectedBold = bold;
    }
    // The texts of one size share one scaling, set when it changes: a PDF or printer engine
    // writes out its whole graphics state again after every change of the transformation.
    if (!m_textScaled || m_textKx != kx || m_textKy != ky) {
        m_painter.setWorldTransform(QTransform(kx, 0, 0, ky, 0, 0) * m_base);
        m_textScaled = true;
        m_textKx = kx;
        m_textKy = ky;
    }
    m_painter.drawText(QPointF(topLeft.x() / kx, topLeft.y() / ky + m.metrics.ascent()), text);
}

void PainterSurface::unscale() {
    if (m_textScaled) {
        m_painter.setWorldTransform(m_base);
        m_textScaled = false;
    }
}

double PainterSurface::textWidth(const QString& text, double pointSize, bool bold) {
    // Drawn as measured, on every device.
    return PrintFont::textWidthMm(text, pointSize, bold);
}

bool PainterSurface::newPage() {
    // An image is not a paged device, so the cast gives null and the result is false.
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_painter.device());
    return paged && paged->newPage();
}
