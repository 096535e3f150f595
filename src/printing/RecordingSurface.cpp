/*
 * Turns drawing calls into a list of Call records that can be searched or drawn again later. Each
 * drawing method fills only the fields its kind needs and appends the record, so the list keeps
 * the order of drawing. The query methods copy matching records out of that list, and replay sends
 * the whole list to another surface.
 */
#include "printing/RecordingSurface.h"

#include "printing/PrintFont.h"

void RecordingSurface::setPen(LineStyle style, int widthPixels) {
    Call c;
    c.kind = Kind::Pen;
    c.style = style;
    c.widthPixels = widthPixels;
    m_calls << c;
}

void RecordingSurface::line(QPointF from, QPointF to) {
    Call c;
    c.kind = Kind::Line;
    c.from = from;
    c.to = to;
    m_calls << c;
}

void RecordingSurface::rectangle(QPointF topLeft, QPointF bottomRight) {
    Call c;
    c.kind = Kind::Rectangle;
    c.from = topLeft;
    c.to = bottomRight;
    m_calls << c;
}

void RecordingSurface::text(QPointF at, const QString& text, double pointSize, bool bold,
                            Align align) {
    Call c;
    c.kind = Kind::Text;
    c.from = at;
    c.text = text;
    c.pointSize = pointSize;
    c.bold = bold;
    c.align = align;
    m_calls << c;
}

// Measuring leaves no record, and the recording's scale plays no part in the result.
double RecordingSurface::textWidth(const QString& text, double pointSize, bool bold) {
    return PrintFont::textWidthMm(text, pointSize, bold);
}

bool RecordingSurface::newPage() {
    Call c;
    c.kind = Kind::NewPage;
    m_calls << c;
    return true;
}

QList<RecordingSurface::Call> RecordingSurface::ofKind(Kind kind) const {
    QList<Call> out;
    for (const Call& c : m_calls)
        if (c.kind == kind)
            out << c;
    return out;
}

// The kind is checked first because the other calls carry an empty text and would match a search
// for an empty one.
QList<RecordingSurface::Call> RecordingSurface::textsEqual(const QString& text) const {
    QList<Call> out;
    for (const Call& c : m_calls)
        if (c.kind == Kind::Text && c.text == text)
            out << c;
    return out;
}

// The target must not be this recording, whose list would grow while it is being walked. Order
// matters, as a pen call governs the lines after it.
void RecordingSurface::replay(DrawSurface& target) const {
    for (const Call& c : m_calls) {
        switch (c.kind) {
        case Kind::Pen:
            target.setPen(c.style, c.widthPixels);
            break;
        case Kind::Line:
            target.line(c.from, c.to);
            break;
        case Kind::Rectangle:
            target.rectangle(c.from, c.to);
            break;
        case Kind::Text:
            target.text(c.from, c.text, c.pointSize, c.bold, c.align);
            break;
        case Kind::NewPage:
            target.newPage();
            break;
        }
    }
}
