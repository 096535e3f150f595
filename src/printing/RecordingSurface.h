#pragma once

#include "printing/DrawSurface.h"

#include <QList>

// Keeps every drawing call instead of painting it, so that a test can check what was drawn
// where (in millimetres of the sheet) rather than pixels.
class RecordingSurface : public DrawSurface {
public:
    enum class Kind { Pen, Line, Rectangle, Text, NewPage };
    struct Call {
        Kind kind = Kind::Line;
        QPointF from; // line start, rectangle top-left, text anchor
        QPointF to;   // line end, rectangle bottom-right
        QString text;
        double pointSize = 0;
        bool bold = false;
        Align align = Align::Left;
        LineStyle style = LineStyle::Solid; // pen calls
        int widthPixels = 0;                // pen calls
    };

    explicit RecordingSurface(double scale = 1.0) : m_scale(scale) {}

    void setPen(LineStyle style, int widthPixels) override;
    void line(QPointF from, QPointF to) override;
    void rectangle(QPointF topLeft, QPointF bottomRight) override;
    void text(QPointF at, const QString& text, double pointSize, bool bold,
              Align align = Align::Left) override;
    // Measured device-independently with the print font.
    double textWidth(const QString& text, double pointSize, bool bold) override;
    bool newPage() override;
    double scale() const override { return m_scale; }

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> ofKind(Kind kind) const;
    // The text calls whose text equals `text`.
    QList<Call> textsEqual(const QString& text) const;
    void clear() { m_calls.clear(); }
    // Draws every recorded call, in order, on another surface.
    void replay(DrawSurface& target) const;

private:
    QList<Call> m_calls;
    double m_scale;
};
