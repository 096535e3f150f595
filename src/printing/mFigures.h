#pragma once

#include "data/Money.h"

#include <QString>
#include <QtGlobal>

// An amount of money in Russian words, as the payment order form writes it under "Сумма прописью".
namespace mFigures {

// The roubles in words (none when there are no whole roubles), then the kopecks as two digits
// and the kopeck word. Every word is followed by one space, so the text ends in a space:
// 1234,56 gives "одна тысяча двести тридцать четыре рубля 56 копеек ". Neither capitalised nor
// wrapped. Every amount that can be stored is spelled, up to 9 999 999 999 999,99 and beyond
// (trillions); only one past Money::MaxKopecks, and a negative one, give the amount's own plain
// text instead ("-5").
QString SumInWords(Money amount);
// The same for a stored REAL value, taken to the nearest kopeck; a value that is not a number or
// cannot be stored as an amount gives its own plain text (Money::plainText).
QString SumInWords(double amount);

// The last three digits of value in words (only when spellDigits is true), then the unit word of
// the group (0 kopecks, 1 roubles, 2 thousands, 3 millions, 4 billions, 5 trillions) in the
// plural form that value requires, each word followed by one space. gender is "М" (masculine)
// or "Ж" (feminine); it decides between "один"/"одна" and "два"/"две". A group outside 0 to 5 has
// no unit word.
QString TriadInWords(const QString& gender, int group, qint64 value, bool spellDigits);

} // namespace mFigures
