/*
 * Cleans, checks and shortens what is typed into a text box, changing the text and the cursor
 * position in place. validate() lets the inner validator see the full text before cut() shortens
 * it, and a text it finds Invalid is returned without cutting. Counting and cutting both take a
 * surrogate pair as one character through pairAt().
 */
#include "app/LengthLimitValidator.h"

#include "app/TypedText.h"

namespace {

bool pairAt(const QString& text, int i) {
    return i >= 0 && i + 1 < text.size() && text[i].isHighSurrogate() &&
           text[i + 1].isLowSurrogate();
}

} // namespace

LengthLimitValidator::LengthLimitValidator(int limit, QValidator* inner, QObject* parent)
    : QValidator(parent), m_limit(limit), m_inner(inner) {}

int LengthLimitValidator::characterCount(const QString& text) {
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (pairAt(text, i))
            ++i;
        ++count;
    }
    return count;
}

// With limit 4, "abcdef" and the cursor at 4 lose "cd" and become "abef" with the cursor at 2.
// With the cursor at 1, "a" goes first and then "f" from the end.
void LengthLimitValidator::cut(QString& text, int& pos, int limit) {
    int excess = characterCount(text) - qMax(limit, 0);
    if (excess <= 0)
        return;
    int end = qBound(0, pos, int(text.size()));
    if (pairAt(text, end - 1))
        ++end;
    int start = end;
    while (excess > 0 && start > 0) {
        --start;
        if (pairAt(text, start - 1))
            --start;
        --excess;
    }
    text.remove(start, end - start);
    pos = start;
    while (excess > 0 && !text.isEmpty()) {
        const int last = int(text.size()) - (pairAt(text, int(text.size()) - 2) ? 2 : 1);
        text.truncate(last);
        --excess;
    }
    pos = qMin(pos, int(text.size()));
}

QValidator::State LengthLimitValidator::validate(QString& input, int& pos) const {
    TypedText::clean(input, pos);
    State state = Acceptable;
    if (m_inner) {
        state = m_inner->validate(input, pos);
        if (state == Invalid)
            return Invalid;
    }
    if (m_limit != NoLimit)
        cut(input, pos, m_limit);
    return state;
}

void LengthLimitValidator::fixup(QString& input) const {
    if (m_inner)
        m_inner->fixup(input);
}
