/*
 * Finds Key=Value lines by a linear scan in file order: the first line with a repeated key wins,
 * and a missing key reads as an empty string.
 */
#include "exchange/ExchangeFile.h"

// The pointer goes into `fields`, so it holds only until that list changes.
const ExchangeField* ExchangeSection::field(const QString& key) const {
    for (const ExchangeField& f : fields)
        if (f.key == key)
            return &f;
    return nullptr;
}

QString ExchangeSection::value(const QString& key) const {
    const ExchangeField* f = field(key);
    return f ? f->value : QString();
}

bool ExchangeSection::contains(const QString& key) const {
    return field(key) != nullptr;
}

QString ExchangeFile::headerValue(const QString& key) const {
    for (const ExchangeField& f : header)
        if (f.key == key)
            return f.value;
    return QString();
}
