/*
 * Cleans text in one backward pass over its UTF-16 units: stray surrogate halves are removed,
 * control characters become spaces, and the caller's cursor is shifted as units disappear.
 */
#include "app/TypedText.h"

namespace {

bool isLineBreak(char16_t u) {
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

bool becomesSpace(QChar c, TypedText::Lines lines) {
    // Line breaks are decided before the category test: U+2028 and U+2029 are not control
    // characters, while \n and \r are and have to survive in Several mode.
    if (isLineBreak(c.unicode()))
        return lines == TypedText::Lines::One;
    return c.category() == QChar::Other_Control;
}

bool loneHalf(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

} // namespace

bool TypedText::clean(QString& text, int& pos, Lines lines) {
    bool changed = false;
    // Going from the end keeps the indexes still to visit valid after a removal. With "a\r\nb",
    // pos 3 and Lines::One, the \n at 2 goes, pos becomes 2, and the \r turns into the space.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // CR LF is one line break, and so one space.
        const bool lfOfCrLf =
            lines == Lines::One && text.at(i) == u'\n' && i > 0 && text.at(i - 1) == u'\r';
        if (lfOfCrLf || loneHalf(text, i)) {
            text.remove(i, 1);
            if (pos > i)
                --pos;
            changed = true;
        } else if (becomesSpace(text.at(i), lines)) {
            text[i] = u' ';
            changed = true;
        }
    }
    return changed;
}

QString TypedText::cleaned(QString text, Lines lines) {
    int pos = 0;
    clean(text, pos, lines);
    return text;
}
