#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1251 code page of the bank exchange files, by its own table: ASCII below 0x80, the
// 127 characters of 0x80 to 0xFF above it (0x98 is unused). Qt 6 has no codec for it.
class Windows1251 {
public:
    // Whether the character has a byte in the code page.
    static bool contains(QChar c);
    // The position of the first character the code page lacks, or -1.
    static qsizetype firstMissing(const QString& text);
    // The bytes of a text; a character the code page lacks becomes '?' (check firstMissing first).
    static QByteArray encode(const QString& text);
    // Whether every character of the text is in the code page and none is a control character
    // (category Cc): what a line of an exchange file may hold. Appends its bytes to `out` when
    // it is so; leaves `out` as it was otherwise.
    static bool appendPrintable(QByteArray& out, QStringView text);
    // The same check alone.
    static bool isPrintable(QStringView text);
    // The text of bytes; the unused byte 0x98 becomes U+FFFD.
    static QString decode(const QByteArray& bytes);
};
