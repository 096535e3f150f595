#pragma once

#include "data/Money.h"

#include <QString>

// The arithmetic and texts behind the amount, VAT rate and VAT amount boxes of the payment
// editors (their GetPrice): the VAT contained in the amount, the VAT box's text and the preview
// of what the printed purpose text will append, in the kopeck-dash notation of the form.
class PaymentPreview {
public:
    struct Result {
        Money amount;
        int rate = 0;
        Money vat;
        QString vatText; // what the VAT box shows: two decimals, digit grouping
        QString preview; // the preview label
    };

    // amountText and vatText are the money boxes as typed (text that does not read as an
    // amount counts as 0), rateText the rate box (its leading digits). With `recalculate` the
    // VAT is the amount's included VAT at the rate, otherwise the typed VAT is kept. autoText is
    // the choice of the "Включить в текст:" list.
    static Result compute(const QString& amountText, const QString& rateText,
                          const QString& vatText, bool recalculate, const QString& autoText);

    // The VAT included in an amount at a rate (amount x rate / (rate + 100)), exact to the
    // kopeck: the figure CalculatePrice gives for VAT included and no sales tax, without its
    // double rounding.
    static Money includedVat(Money amount, int rate);

    // The preview label for a choice of the list: "<Назначение платежа>" and, on a second line,
    // the amount and/or the VAT as the printed text will append them.
    static QString previewText(const QString& autoText, Money amount, int rate, Money vat);

    // A money box's text as an amount, its group separators wherever they are left after
    // editing; 0 (and *ok false) when it does not read as one.
    static Money amountOf(const QString& text, bool* ok = nullptr);
    // What a money box shows when it is left: the amount with two decimals and digit grouping
    // ("0,00" for an empty box).
    static QString moneyBoxText(const QString& text);
    // The number a digit box starts with: its leading digits, 0 when there are none; a number
    // beyond the range of a 32-bit integer reads as the largest one.
    static int leadingNumber(const QString& text);

    // The number box holds nine digits, so every number typed fits the 32-bit column.
    static constexpr int NumberDigits = 9;
    static constexpr qint64 MaxNumber = 999999999;
    // The number proposed after the last order's: the next one, or 1 when the next would be
    // more than the six digits a bank takes (MaxOrderNumber; a typed number may be longer, up
    // to what the box holds) or the last is not a positive number, as a new numbering begins;
    // *wrapped then says so.
    static qint64 nextNumber(qint64 last, bool* wrapped = nullptr);
    // The status line's note that the numbering began again after `last`.
    static QString numberingRestarted(qint64 last);
};
