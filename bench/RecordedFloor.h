/*
 * Replays a recorded list of drawing calls onto a PDF writer, turning millimetres into device
 * pixels as it goes. The calls run in recorded order because pen, font and page carry over from
 * one to the next. One printer lookup comes first and counts towards the time of whoever measures
 * the function.
 */
#pragma once

#include "printing/DrawSurface.h"
#include "printing/PdfFileJob.h"
#include "printing/PrintFont.h"
#include "printing/RecordingSurface.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cups/cups.h>

namespace bench {

// The recorded pages drawn straight on a QPdfWriter after one lookup of the printers, a
// print's least work: the floor of the printing benchmarks.
inline void drawRecordedFloor(const QString& path, const RecordingSurface& sheet) {
    // The list is freed unread; only the cost of asking for it matters here.
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    cupsFreeDests(count, dests);

    QPdfWriter writer(path);
    writer.setResolution(PdfFileJob::Resolution);
    // Without margins, the painter's origin is the corner of the sheet.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p(&writer);
    // Pixels per millimetre: 254 dots per inch would give 10.
    const double px = PdfFileJob::Resolution / 25.4;
    const auto at = [px](QPointF mm) { return QPointF(mm.x() * px, mm.y() * px); };
    // No real size matches -1, so the first text always sets face before it is used.
    double size = -1;
    bool bold = false;
    // Fonts and their metrics made once for each size and weight, as any drawing code keeps them.
    struct Face {
        QFont font;
        QFontMetricsF metrics;
    };
    QHash<QPair<double, bool>, Face> faces;
    const Face* face = nullptr;
    for (const RecordingSurface::Call& c : sheet.calls()) {
        switch (c.kind) {
        case RecordingSurface::Kind::Pen:
            p.setPen(QPen(Qt::black, std::max(1, c.widthPixels)));
            break;
        case RecordingSurface::Kind::Line:
            p.drawLine(at(c.from), at(c.to));
            break;
        case RecordingSurface::Kind::Rectangle:
            p.drawRect(QRectF(at(c.from), at(c.to)).normalized());
            break;
        case RecordingSurface::Kind::Text: {
            if (c.pointSize != size || c.bold != bold) {
                size = c.pointSize;
                bold = c.bold;
                auto known = faces.find({size, bold});
                if (known == faces.end()) {
                    const QFont font = PrintFont::font(size, bold);
                    // Measured against the writer, so widths and ascents come in its pixels, not
                    // the screen's.
                    known = faces.insert({size, bold}, Face{font, QFontMetricsF(font, &writer)});
                }
                // Taken again after each insert, which may move the hash's values.
                face = &known.value();
                p.setFont(face->font);
            }
            QPointF point = at(c.from);
            if (c.align == DrawSurface::Align::Centre)
                point.rx() -= face->metrics.horizontalAdvance(c.text) / 2;
            // drawText wants the baseline, while the recorded point is the text's top, hence the
            // added ascent.
            p.drawText(QPointF(point.x(), point.y() + face->metrics.ascent()), c.text);
            break;
        }
        case RecordingSurface::Kind::NewPage:
            writer.newPage();
            break;
        }
    }
}

} // namespace bench
