#pragma once

#include <QString>
#include <QStringList>

// The text a payment order is found by, made by the program itself so that neither engine's
// collation matters: lower case for Cyrillic and Latin alike, "ё" as "е", every run of spaces
// and line breaks as one space. The same folding is applied to what the user types.
class SearchText {
public:
    static QString normalised(const QString& text);
    // What an order is found by: its number, its payee's name and INN, its purpose.
    static QString ofOrder(qint64 number, const QString& payeeName, const QString& payeeInn,
                           const QString& purpose);
    // The words of a typed search, normalised; empty when nothing but spaces was typed.
    static QStringList words(const QString& typed);
    // Words shorter than this match only as a prefix of the number or the INN, or as plain
    // text within the orders the longer words found (the index works on three characters).
    static constexpr int IndexedLength = 3;
};
