#pragma once

#include <QString>

// How a message names one character of a text: the whole character, so a character beyond the
// basic plane (an emoji, two UTF-16 units) is named once with its own code point and never as
// half of its pair.
//   "«ā» (U+0101)", "«😀» (U+1F600)"
//   a control character, which cannot be seen: "U+0009 (табуляция)"
//   a lone half of a pair, which is no character: "U+D83D"
class CharacterName {
public:
    static QString of(const QString& text, qsizetype at);

    // A control character (C0, DEL, C1): a tab, a NUL, a form feed, a line break, ...
    static bool isControl(QChar c);
    // The position of the first control character of `text`, or -1.
    static qsizetype firstControl(const QString& text);
};
