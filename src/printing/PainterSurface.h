#pragma once

#include "printing/DrawSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>

class QPainter;

// Draws on whatever a QPainter paints: a printer, a PDF file, a preview image or widget.
// Millimetres of the sheet become device pixels with the device's own resolution; `origin` is
// the sheet position (mm) of the device's (0, 0), so a printer's unprintable margins (or a
// preview's border) are taken off. At a scale other than 1 everything is zoomed, except the
// origin.
class PainterSurface : public DrawSurface {
public:
    explicit PainterSurface(QPainter& painter, QPointF originMm = QPointF(), double scale = 1.0);

    // False when the painter is not painting on a device (nothing can be drawn).
    bool isActive() const;

    void setPen(LineStyle style, int widthPixels) override;
    void line(QPointF from, QPointF to) override;
    void rectangle(QPointF topLeft, QPointF bottomRight) override;
    void text(QPointF at, const QString& text, double pointSize, bool bold,
              Align align = Align::Left) override;
    double textWidth(const QString& text, double pointSize, bool bold) override;
    bool newPage() override;
    double scale() const override { return m_scale; }

    // Device pixels of one millimetre at scale 1.
    double pixelsPerMmX() const { return m_pxPerMmX; }
    double pixelsPerMmY() const { return m_pxPerMmY; }

private:
    // A print font at one size and weight, with its metrics on the device.
    struct Font {
        double pointSize;
        bool bold;
        QFont font;
        QFontMetricsF metrics;
    };

    QPointF toDevice(QPointF mm) const;
    // The font of a size and weight (made once), selected into the painter when `select`.
    const Font& fontFor(double pointSize, bool bold, bool select);

    QPainter& m_painter;
    QPointF m_origin;
    double m_scale;
    double m_pxPerMmX = 1;
    double m_pxPerMmY = 1;
    QString m_family;
    QList<Font> m_fonts;
    // The entry of m_fonts the painter draws with, -1 before the first text.
    qsizetype m_selected = -1;
};
