/*
 * Puts one position of a text into words for a message, dealing with surrogates first, then
 * control characters, then everything that can be shown in quotes, and finds the first control
 * character of a text.
 */
#include "exchange/CharacterName.h"

namespace {

QString codeText(char32_t code) {
    // Padded to at least four digits: 9 becomes "U+0009", while 1F600 already has five and stays
    // whole.
    return QStringLiteral("U+") + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
}

// The names of the control characters a pasted text brings most often.
QString controlName(char16_t c) {
    switch (c) {
    case 0x00:
        return QStringLiteral("нулевой знак");
    case 0x09:
        return QStringLiteral("табуляция");
    case 0x0A:
    case 0x0D:
        return QStringLiteral("перевод строки");
    case 0x0B:
        return QStringLiteral("вертикальная табуляция");
    case 0x0C:
        return QStringLiteral("перевод страницы");
    default:
        return QStringLiteral("управляющий знак");
    }
}

} // namespace

bool CharacterName::isControl(QChar c) {
    // The characters of category Cc: C0, DEL and C1.
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

qsizetype CharacterName::firstControl(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isControl(text.at(i)))
            return i;
    return -1;
}

QString CharacterName::of(const QString& text, qsizetype at) {
    if (at < 0 || at >= text.size())
        return {};
    const QChar c = text.at(at);
    // Both units are needed for the code point: D83D and DE00 together make 1F600.
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QStringLiteral("«") + text.mid(at, 2) + QStringLiteral("» (") +
               codeText(QChar::surrogateToUcs4(c, text.at(at + 1))) + u')';
    // Steps back to the first half, where the test above takes the pair, so either position gives
    // the same name.
    if (c.isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())
        return of(text, at - 1);
    // Pairs are dealt with by now, so what is left is a half without its partner.
    if (c.isSurrogate())
        return codeText(c.unicode());
    if (isControl(c))
        return codeText(c.unicode()) + QStringLiteral(" (") + controlName(c.unicode()) + u')';
    return QStringLiteral("«") + c + QStringLiteral("» (") + codeText(c.unicode()) + u')';
}
