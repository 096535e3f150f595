#include "printing/TextLines.h"

#include "printing/FormBox.h"
#include "printing/PrintFont.h"

#include <algorithm>

namespace {

// Strips the plain space only, the same character BreakLines splits at; tabs and no-break spaces
// stay.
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

// The longest start of `word` that `line` (with a space when it holds something) can still
// take, at least one character on an empty line; never cuts a surrogate pair.
qsizetype fittingPrefix(const QString& line, const QString& word, double widthMm,
                        double pointSize) {
    const QString lead = trimSpaces(line).isEmpty() ? QString() : trimSpaces(line) + u' ';
    qsizetype low = 0; // fits
    qsizetype high = word.size();
    // Binary search, taking a longer start to be no narrower. Rounding mid up lets the loop end
    // when low and high are neighbours.
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (PrintWidthMm(lead + word.left(mid), pointSize) <= widthMm)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && low < word.size() && word.at(low - 1).isHighSurrogate())
        --low;
    if (low == 0 && lead.isEmpty())
        low = word.size() > 1 && word.at(0).isHighSurrogate() ? 2 : 1;
    return low;
}

} // namespace

double PrintWidthMm(const QString& text, double pointSize) {
    double widest = 0;
    for (const QString& line : SplitLines(text))
        widest = std::max(widest, PrintFont::textWidthMm(line, pointSize, false));
    return widest;
}

QStringList BreakLines(const QString& text, double widthMm, double pointSize, bool keepOwnBreaks) {
    const QStringList own = SplitLines(text);
    if (keepOwnBreaks && std::all_of(own.cbegin(), own.cend(), [&](const QString& l) {
            return PrintFont::textWidthMm(l, pointSize, false) <= widthMm;
        }))
        return own;

    QStringList lines;
    QString line; // the line being filled; words follow each other with one space
    // Runs of spaces split into empty words, each adding its space back, so inner runs survive
    // within a line. Only the trimmed candidate is measured, so the trailing space never pushes a
    // word out.
    for (QString word : breaksToSpaces(text).split(u' ')) {
        const QString candidate = line + word + u' ';
        if (PrintWidthMm(trimSpaces(candidate), pointSize) <= widthMm) {
            line = candidate;
            continue;
        }
        if (PrintWidthMm(word, pointSize) <= widthMm) {
            // The word fits a line of its own: it starts the next one.
            lines << trimSpaces(line);
            line = word + u' ';
            continue;
        }
        // Wider than any line: it fills the current line, then as many lines as it needs.
        while (!word.isEmpty()) {
            const qsizetype n = fittingPrefix(line, word, widthMm, pointSize);
            // The rest of the word leaves the line open for the next one. With room for 10 equally
            // wide characters, "abc" and an 18-letter word give "abc" plus 6 letters, then 10, and
            // the last 2 start a new line.
            if (n == word.size()) {
                line = (trimSpaces(line).isEmpty() ? QString() : trimSpaces(line) + u' ') + word +
                       u' ';
                break;
            }
            if (n > 0)
                lines << (trimSpaces(line).isEmpty() ? QString() : trimSpaces(line) + u' ') +
                             word.left(n);
            else
                lines << trimSpaces(line);
            word = word.mid(n);
            line.clear();
        }
    }
    // Trailing spaces add no line, but an empty text still yields one.
    if (!trimSpaces(line).isEmpty() || lines.isEmpty())
        lines << trimSpaces(line);
    return lines;
}

FittedText FitToBox(const QStringList& parts, const FormBox& box) {
    FittedText fitted;
    // The small tolerance keeps rounding from skipping the smallest size. If nothing fits, the
    // last attempt is returned: smallest size, broken by width.
    for (double size = FormBox::BaseSize; size >= FormBox::SmallestSize - 1e-9; size -= 1) {
        for (const bool keepOwnBreaks : {true, false}) {
            QStringList lines;
            for (const QString& part : parts)
                lines << BreakLines(part, box.widthMm(), size, keepOwnBreaks);
            fitted.lines = lines;
            fitted.pointSize = size;
            fitted.fits = box.holds(int(lines.size()), size);
            if (fitted.fits)
                return fitted;
        }
    }
    return fitted;
}
