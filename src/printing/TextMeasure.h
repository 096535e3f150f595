#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QVector>

// Widths of texts in one size and weight of the print font, for drawing that measures many
// texts (the registry measures every cell). A text is as wide as the sum of its characters'
// advances, each measured once in the print font's metrics at the measuring resolution
// (PrintFont::metrics), one character at a time and so without kerning: widths are the same
// for every device and a text's width grows with every character added.
class TextMeasure {
public:
    TextMeasure(double pointSize, bool bold);

    double widthMm(const QString& text) const;
    // Advance of one character (one UTF-16 unit) in millimetres.
    double advanceMm(QChar c) const;

private:
    QFontMetricsF m_metrics;
    double m_mmPerPixel;
    // Advances of the characters below 0x0500 (Latin, Cyrillic), -1 until measured; others
    // in the hash.
    mutable QVector<double> m_common;
    mutable QHash<char16_t, double> m_other;
};
