#pragma once

#include "printing/DrawSurface.h"

#include <QFont>
#include <QTransform>

class QPainter;

// Draws on whatever a QPainter paints: a printer, a PDF file, a preview image or widget.
// Millimetres of the sheet become device pixels with the device's own resolution; `origin` is
// the sheet position (mm) of the device's (0, 0), so a printer's unprintable margins (or a
// preview's border) are taken off. At a scale other than 1 everything is zoomed, except the
// origin. Texts are laid out in the print font at its measuring resolution and scaled to the
// device, so a text is as wide on a 96 dpi screen as on paper and as the document's line
// breaking measured it: hinted metrics at a screen's few pixels would make it wider.
class PainterSurface : public DrawSurface {
public:
    explicit PainterSurface(QPainter& painter, QPointF originMm = QPointF(), double scale = 1.0);
    ~PainterSurface() override;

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
    QPointF toDevice(QPointF mm) const;
    // Puts the painter's own transformation back after texts, for lines and rectangles.
    void unscale();

    QPainter& m_painter;
    QPointF m_origin;
    double m_scale;
    double m_pxPerMmX = 1;
    double m_pxPerMmY = 1;
    // The painter's own transformation, which every text's scaling is put before.
    QTransform m_base;
    // Size and weight of the font the painter draws with; no size before the first text.
    double m_selectedSize = 0;
    bool m_selectedBold = false;
    // Whether the painter is scaled for texts, and by how much (device pixels of a pixel of
    // the measuring resolution).
    bool m_textScaled = false;
    double m_textKx = 0;
    double m_textKy = 0;
};
