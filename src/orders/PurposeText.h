#pragma once

#include "data/Money.h"

#include <QString>

// The purpose of payment (field 24 of the form) as it is printed: the order's own text and,
// by the order's "Включить в текст:" choice, a sentence with the amount and/or the VAT on a
// line of its own after it.
namespace PurposeText {

// The most characters field 24 may hold, the whole of it as printed.
inline constexpr int MaxLength = 210;

// The sentence printing appends for the choice: "Сумма 1 200=, в т.ч. НДС(20%) 200=.",
// "Сумма 1 200=." or "В т.ч. НДС(20%) 200=."; empty for "Не изменять текст" and anything else.
QString taxSentence(const QString& autoMode, const QString& sumFigures, const QString& rate,
                    const QString& taxFigures);

// Characters of field 24 as printed: those of the text, each line break (CR LF or a lone CR or
// LF) counted as one, and, when there is a sentence, one for the line break before it and the
// sentence's own.
int printedLength(const QString& commenting, const QString& sentence);
// The same for an order's values as the editor holds them (the rate as the number it is).
int printedLength(const QString& commenting, const QString& autoMode, Money sum, int rate,
                  Money vat);
// Whether that length is within MaxLength.
inline bool withinLimit(int printedLength) {
    return printedLength <= MaxLength;
}

// The editor's refusal of a longer purpose.
QString tooLongMessage();

} // namespace PurposeText
