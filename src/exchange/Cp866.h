#pragma once

#include <QByteArray>
#include <QString>

// The DOS code page 866 of the older exchange files ("Кодировка=DOS"), by its own table: ASCII
// below 0x80, Cyrillic letters, box drawing and a few signs above it. Qt 6 has no codec for it.
class Cp866 {
public:
    // The text of bytes; every byte has a character.
    static QString decode(const QByteArray& bytes);
};
