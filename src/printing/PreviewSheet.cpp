/*
 * Keeps a drawing in an image sized to the area inside the border and paints it there on each
 * paint event; prepare must succeed before there is an image to draw into.
 */
#include "printing/PreviewSheet.h"

#include <QPaintEvent>
#include <QPainter>

PreviewSheet::PreviewSheet(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

bool PreviewSheet::prepare(QSize outerPixels) {
    resize(outerPixels);
    const QSize inner = contentsRect().size();
    // Dropped first, so a failed prepare leaves a null image, which clear and paintEvent skip.
    m_image = QImage();
    if (inner.isEmpty())
        return false;
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels: an inner size of 300 by 200 at ratio 2 gives 600 by 400.
    QImage image(inner * ratio, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(ratio);
    // Millimetres of the drawing are taken at the screen's logical 96 dpi.
    const int dotsPerMeter = qRound(Dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    m_image = image;
    clear();
    return true;
}

void PreviewSheet::clear() {
    if (!m_image.isNull())
        m_image.fill(palette().color(QPalette::Base));
    update();
}

void PreviewSheet::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_image);
}
