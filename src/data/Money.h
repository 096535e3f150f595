#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// An amount of money in whole kopecks, exact to the kopeck.
//
// Every amount the program reads, computes, stores or prints goes through this type: text typed
// into a money box, the REAL columns of the database (roubles with kopecks as the fraction), the
// amounts on screen and the kopeck-dash figures of the printed form.
//
// Texts are formatted as the Russian locale does: groups of three digits separated by U+00A0
// (the no-break space, which is Qt's group separator for Russian) and a decimal comma. The same
// separator is used on screen and in the kopeck-dash notation, so an amount is never broken across
// two lines of a printed text. parse() accepts a plain space, U+00A0 and U+202F alike.
class Money {
public:
    // The group separator of every formatted amount (U+00A0, no-break space).
    static constexpr char16_t GroupSeparator = u'\u00A0';
    // The largest magnitude parse() and fromReal() accept: 9 999 999 999 999,99. Within it every
    // amount survives a round trip through a REAL column unchanged.
    static constexpr qint64 MaxKopecks = 999'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromKopecks(qint64 kopecks) { return Money(kopecks); }

    // A REAL column value (or any computed amount in roubles) to the nearest kopeck, halves away
    // from zero. The value is taken as the shortest decimal text that reads back as the same
    // double, so 1.005 gives 1,01 and 166.668333... gives 166,67. Not a number, infinity or a
    // magnitude above MaxKopecks gives 0 and *ok = false.
    static Money fromReal(double roubles, bool* ok = nullptr);
    // The value to write into a REAL column: the double nearest to the exact amount.
    double toReal() const { return double(m_kopecks) / 100.0; }

    // The text of a money box: digits with optional group separators, an optional decimal comma
    // (a full stop is taken as one) and fraction digits; surrounding blanks and a leading minus
    // are allowed. Empty text or a lone comma reads as 0. More than two fraction digits are
    // rounded to the kopeck, halves away from zero. Anything else, or an amount above MaxKopecks,
    // gives 0 and *ok = false.
    static Money parse(const QString& typed, bool* ok = nullptr);

    // "1 234,50", "0,00", "-12,07".
    QString toScreen() const;
    // "1 200=" for a whole amount, "1 234-50" and "0-07" otherwise.
    QString toKopeckDash() const;
    // The amount's own plain text: no grouping, decimal comma, fraction without trailing zeros
    // ("2147483648", "2147483648,5", "0,07").
    QString toPlainText() const;
    // The plain text of a double as it is, without rounding to kopecks: shortest digits that read
    // back as the same value, decimal comma, no grouping, an exponent from 1E+15 up and below
    // 1E-05 ("1234,5", "1E+20", "NaN").
    static QString plainText(double value);

    qint64 kopecks() const { return m_kopecks; }
    // Whole roubles, truncated toward zero (-12,34 gives -12).
    qint64 roubles() const { return m_kopecks / 100; }
    // The kopeck digits 0 to 99, without sign (-12,34 gives 34).
    int kopecksPart() const { return int(m_kopecks < 0 ? -(m_kopecks % 100) : m_kopecks % 100); }
    bool isWhole() const { return m_kopecks % 100 == 0; }
    bool isZero() const { return m_kopecks == 0; }
    bool isNegative() const { return m_kopecks < 0; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) = default;
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_kopecks + b.m_kopecks); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_kopecks - b.m_kopecks); }
    constexpr Money operator-() const { return Money(-m_kopecks); }
    constexpr Money& operator+=(Money other) {
        m_kopecks += other.m_kopecks;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        m_kopecks -= other.m_kopecks;
        return *this;
    }

private:
    constexpr explicit Money(qint64 kopecks) : m_kopecks(kopecks) {}

    qint64 m_kopecks = 0;
};
