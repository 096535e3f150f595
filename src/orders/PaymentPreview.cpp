/*
 * Turns the texts of an order's amount, rate and VAT boxes into values, and the values into the
 * texts shown for them. compute() runs the whole path: amount and rate first, then the VAT, which
 * may depend on both, and last the preview, which uses all three. Text that cannot be read gives a
 * default amount or a rate of 0 instead of an error. The rule for the number after the last one is
 * kept here too.
 */
#include "orders/PaymentPreview.h"

#include "orders/PaymentOrder.h"

#include "orders/PaymentOrder.h"

#include <limits>

// Spaces between digit groups are taken out before parsing, so "1 234,50" reaches Money::parse()
// as "1234,50". `ok` tells unreadable text from an amount that equals the default.
Money PaymentPreview::amountOf(const QString& text, bool* ok) {
    QString plain = text;
    plain.remove(QChar(Money::GroupSeparator));
    plain.remove(QChar(u'\u202F'));
    plain.remove(QChar(u' '));
    bool read = false;
    const Money amount = Money::parse(plain, &read);
    if (ok)
        *ok = read;
    return read ? amount : Money();
}

QString PaymentPreview::moneyBoxText(const QString& text) {
    return amountOf(text).toScreen();
}

int PaymentPreview::leadingNumber(const QString& text) {
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after every digit: the value is at most the int maximum before the next one, so
        // ten times it still fits qint64. "20%" gives 20, "18,5" gives 18, and "-5" gives 0.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return int(value);
}

qint64 PaymentPreview::nextNumber(qint64 last, bool* wrapped) {
    // 999998 is followed by 999999, and 999999 by 1 with `wrapped` set; a negative `last` also
    // restarts at 1.
    const bool wraps = last < 0 || last >= MaxOrderNumber;
    if (wrapped)
        *wrapped = wraps;
    return wraps ? 1 : last + 1;
}

QString PaymentPreview::numberingRestarted(qint64 last) {
    return QStringLiteral("Номер после %1 банк не примет (в номере не больше шести цифр): "
                          "нумерация начата заново с 1.")
        .arg(last);
}

Money PaymentPreview::includedVat(Money amount, int rate) {
    // amount x rate / (rate + 100) in whole kopecks, rounded half away from zero. Worked in
    // integers rather than in double: 1 234 567,89 at 20 % holds 205 761,315 of VAT, which is
    // 205 761,32, while the double quotient falls just below the half kopeck.
    if (rate <= 0)
        return Money();
    const __int128 numerator = static_cast<__int128>(amount.kopecks()) * rate;
    const __int128 denominator = static_cast<__int128>(rate) + 100;
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    // Adding half the denominator before dividing does the rounding: 100,00 at 20 % is (2 x 200000
    // + 120) / 240 = 1667 kopecks. It works on the magnitude because integer division cuts toward
    // zero; the sign returns below.
    const __int128 rounded = (2 * magnitude + denominator) / (2 * denominator);
    return Money::fromKopecks(static_cast<qint64>(numerator < 0 ? -rounded : rounded));
}

QString PaymentPreview::previewText(const QString& autoText, Money amount, int rate, Money vat) {
    const QString head = QStringLiteral("<Назначение платежа>");
    const QString vatPart =
        QStringLiteral("НДС(") + QString::number(rate) + QStringLiteral("%) ") + vat.toKopeckDash();
    if (autoText == PaymentChoices::AmountAndVat)
        return head + QStringLiteral("\n Сумма ") + amount.toKopeckDash() +
               QStringLiteral(", в т.ч. ") + vatPart;
    if (autoText == PaymentChoices::AmountOnly)
        return head + QStringLiteral("\n Сумма ") + amount.toKopeckDash();
    if (autoText == PaymentChoices::VatOnly)
        return head + QStringLiteral("\n В т.ч. ") + vatPart;
    // TextOnly and any text that is not one of the choices end here.
    return head;
}

PaymentPreview::Result PaymentPreview::compute(const QString& amountText, const QString& rateText,
                                               const QString& vatText, bool recalculate,
                                               const QString& autoText) {
    Result r;
    r.amount = amountOf(amountText);
    r.rate = leadingNumber(rateText);
    // Without `recalculate` the VAT is taken as entered and is not compared with the amount and
    // rate.
    r.vat = recalculate ? includedVat(r.amount, r.rate) : amountOf(vatText);
    r.vatText = r.vat.toScreen();
    r.preview = previewText(autoText, r.amount, r.rate, r.vat);
    return r;
}
