#pragma once

#include <QPointF>
#include <QString>

// A sheet of paper to draw on, in millimetres from its top-left corner. The form and registry
// drawing talk only to this, so the same code draws on the printer, a PDF file, the preview
// and the recording surface of the tests.
class DrawSurface {
public:
    enum class Align { Left, Centre };
    enum class LineStyle { Solid, DashDotDot };

    virtual ~DrawSurface();

    // Pen for the lines and rectangles that follow: its style and its width in device pixels.
    virtual void setPen(LineStyle style, int widthPixels) = 0;
    virtual void line(QPointF from, QPointF to) = 0;
    // The outline of the rectangle with these two corners.
    virtual void rectangle(QPointF topLeft, QPointF bottomRight) = 0;
    // Text in the print font. With Left, `at` is the top-left corner of the text; with Centre,
    // the text is centred on at.x() (starts half its width to the left) with its top at at.y().
    virtual void text(QPointF at, const QString& text, double pointSize, bool bold,
                      Align align = Align::Left) = 0;
    // Width of the text in the print font, in millimetres of the sheet.
    virtual double textWidth(const QString& text, double pointSize, bool bold) = 0;
    // Ends the current page and starts the next one; false when the device has no pages.
    virtual bool newPage() = 0;
    // The zoom factor of the drawing (1 on paper).
    virtual double scale() const { return 1.0; }
};
