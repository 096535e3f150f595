#include "printing/TextLines.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

constexpr double TwipsPerPixel = 15.0;

QString trimSpaces(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == u' ')
        ++from;
    while (to > from && s.at(to - 1) == u' ')
        --to;
    return s.mid(from, to - from);
}

// Each line break, whatever its form, as one space.
QString breaksToSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += u' ';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

double lineTwips(const QFontMetricsF& metrics, const QString& line) {
    return metrics.horizontalAdvance(line) * TwipsPerPixel;
}

double widestTwips(const QFontMetricsF& metrics, const QString& text) {
    double widest = 0;
    for (const QString& line : SplitLines(text))
        widest = std::max(widest, lineTwips(metrics, line));
    return widest;
}

} // namespace

double WrapWidthTwips(WrapClass widthClass) {
    switch (widthClass) {
    case WrapParty:
        return 4600;
    case WrapPurpose:
        return 8400;
    case WrapSumWords:
        return 7500;
    }
    return 4600;
}

QFont WrapMeasureFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    f.setBold(false);
    f.setItalic(false);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double MeasureTwips(const QString& text) {
    return widestTwips(QFontMetricsF(WrapMeasureFont()), text);
}

QString WrapText(const QString& text, WrapClass widthClass) {
    const double width = WrapWidthTwips(widthClass);
    const QFontMetricsF metrics(WrapMeasureFont());
    if (widestTwips(metrics, text) <= width)
        return text;

    const QStringList words = breaksToSpaces(text).split(u' ');
    QString result; // the lines finished so far, each followed by a line break
    QString line;   // the line being filled
    for (const QString& word : words) {
        const QString candidate = line + word + u' ';
        // A word goes to a new line only when the current line already holds something;
        // a word wider than the class therefore stands alone and does not push every later
        // word onto its own line.
        if (lineTwips(metrics, candidate) <= width || trimSpaces(line).isEmpty()) {
            line = candidate;
        } else {
            result += trimSpaces(line) + LineBreak;
            line = word + u' ';
        }
    }
    return trimSpaces(result + line);
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines << text.mid(start);
    return lines;
}
