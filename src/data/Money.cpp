/*
 * Turns doubles and typed text into whole kopecks, and writes kopeck amounts and plain doubles
 * back as text with a decimal comma. Both ways in round half away from zero on decimal digits and
 * reject anything above MaxKopecks. They report through an optional ok flag, and a failure yields
 * a default Money. The writers take the sign from the stored amount and the digits from its
 * magnitude, so -50 kopecks keeps its minus although its rouble part is 0.
 */
#include "data/Money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The shortest decimal digits of |value| that read back as the same double, with the exponent of
// the first digit: 1234.5 gives "12345" and 3.
struct Digits {
    char digits[32];
    int count = 0;
    int exponent = 0;
};

// Relies on to_chars without a precision giving the shortest text that reads back exactly, at most
// 17 significant digits, so the buffers suffice. Zero gives the single digit "0" and exponent 0.
// The sign is dropped, so callers must add it themselves.
Digits shortestDigits(double value) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    Digits d;
    const char* p = text;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && d.count < int(sizeof d.digits)) {
            d.digits[d.count++] = *p;
        }
    }
    if (p < result.ptr) {
        ++p; // 'e'
        // from_chars accepts a minus but not a leading plus, so the plus of "e+03" has to be
        // stepped over.
        std::from_chars(*p == '+' ? p + 1 : p, result.ptr, d.exponent);
    }
    return d;
}

// Digits of a non-negative number, grouped by three with the separator.
void appendGrouped(QString& out, quint64 value) {
    char digits[24];
    int n = 0;
    // Collects digits lowest first; the do-while makes zero still yield one digit.
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n - 1; i >= 0; --i) {
        out.append(QChar::fromLatin1(digits[i]));
        // i digits are still to come, so 1234567 gets separators after the 1 (i = 6) and the 4 (i
        // = 3).
        if (i > 0 && i % 3 == 0) {
            out.append(QChar(Money::GroupSeparator));
        }
    }
}

void appendTwoDigits(QString& out, int value) {
    out.append(QChar(char16_t(u'0' + value / 10)));
    out.append(QChar(char16_t(u'0' + value % 10)));
}

// Subtracts in unsigned arithmetic because negating the lowest qint64 would overflow.
quint64 magnitude(qint64 kopecks) {
    return kopecks < 0 ? quint64(0) - quint64(kopecks) : quint64(kopecks);
}

bool isGroupSeparator(QChar c) {
    return c == u' ' || c == QChar(Money::GroupSeparator) || c == QChar(u'\u202F');
}

Money failed(bool* ok) {
    if (ok) {
        *ok = false;
    }
    return Money();
}

} // namespace

// Rounds the shortest decimal digits instead of multiplying by 100, so binary error cannot spoil a
// half: 1.005 has digits "1005" and exponent 0, whole is 3, giving 100, and the next digit 5 makes
// it 101 kopecks.
Money Money::fromReal(double roubles, bool* ok) {
    // Anything at or beyond 1e14 roubles is out of range; the check keeps the digit count small.
    if (!std::isfinite(roubles) || std::fabs(roubles) >= 1e14) {
        return failed(ok);
    }
    const Digits d = shortestDigits(roubles);
    // The digits before the kopeck point: the value is 0.<digits> * 10^(exponent + 1), and the
    // kopecks are that times 100.
    const int whole = d.exponent + 3;
    quint64 kopecks = 0;
    for (int i = 0; i < whole; ++i) {
        kopecks = kopecks * 10 + quint64(i < d.count ? d.digits[i] - '0' : 0);
    }
    // whole is negative below 0.001 roubles, where nothing can round up; at 0.005 it is 0 and the
    // first digit itself decides, giving 1 kopeck.
    const int next = whole >= 0 && whole < d.count ? d.digits[whole] - '0' : 0;
    if (next >= 5) {
        ++kopecks;
    }
    if (kopecks > quint64(MaxKopecks)) {
        return failed(ok);
    }
    if (ok) {
        *ok = true;
    }
    return Money(roubles < 0 ? -qint64(kopecks) : qint64(kopecks));
}

// Blank text parses as zero with ok set, and either side of the comma may be empty: ",5" is 50
// kopecks. A minus alone fails. Group sizes are not checked, so "1 2 3" reads as 123.
Money Money::parse(const QString& typed, bool* ok) {
    const QString text = typed.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == QChar(u'\u2212'))) {
        negative = true;
        ++i;
        if (i == n) {
            return failed(ok);
        }
    }
    // Integer part: digits, a group separator only right after a digit.
    quint64 roubles = 0;
    bool previousDigit = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            roubles = roubles * 10 + quint64(c.unicode() - u'0');
            // Checked after each digit, so a long run of digits fails before the multiplication
            // can wrap.
            if (roubles > quint64(MaxKopecks) / 100) {
                return failed(ok);
            }
            previousDigit = true;
        } else if (isGroupSeparator(c) && previousDigit) {
            previousDigit = false;
        } else {
            break;
        }
    }
    // Refuses a separator that no digit follows, as in "1 ,5" or "1  2".
    if (i > 0 && isGroupSeparator(text[i - 1])) {
        return failed(ok);
    }
    // Fraction: digits only after the comma; the third digit rounds, the rest are ignored.
    int fraction = 0;
    int places = 0;
    bool roundUp = false;
    if (i < n && (text[i] == u',' || text[i] == u'.')) {
        for (++i; i < n; ++i, ++places) {
            const QChar c = text[i];
            if (c < u'0' || c > u'9') {
                return failed(ok);
            }
            const int digit = c.unicode() - u'0';
            if (places < 2) {
                fraction = fraction * 10 + digit;
            } else if (places == 2) {
                roundUp = digit >= 5;
            }
        }
    }
    if (i != n) {
        return failed(ok);
    }
    // A single decimal is tens of kopecks: "1,5" means 50, not 5.
    if (places == 1) {
        fraction *= 10;
    }
    // The rounding carries into the roubles by itself: "1,995" is 100 + 99 + 1 = 200.
    const quint64 kopecks = roubles * 100 + quint64(fraction) + (roundUp ? 1 : 0);
    if (kopecks > quint64(MaxKopecks)) {
        return failed(ok);
    }
    if (ok) {
        *ok = true;
    }
    return Money(negative ? -qint64(kopecks) : qint64(kopecks));
}

QString Money::toScreen() const {
    QString out;
    out.reserve(24);
    if (m_kopecks < 0) {
        out.append(u'-');
    }
    appendGrouped(out, magnitude(m_kopecks) / 100);
    out.append(u',');
    appendTwoDigits(out, kopecksPart());
    return out;
}

// 123400 kopecks end in "=", as "1 234=", and 123450 give "1 234-50".
QString Money::toKopeckDash() const {
    QString out;
    out.reserve(24);
    if (m_kopecks < 0) {
        out.append(u'-');
    }
    appendGrouped(out, magnitude(m_kopecks) / 100);
    if (isWhole()) {
        out.append(u'=');
    } else {
        out.append(u'-');
        appendTwoDigits(out, kopecksPart());
    }
    return out;
}

// Ungrouped, with trailing zeros of the fraction dropped: 123450 gives "1234,5" and 123405 gives
// "1234,05".
QString Money::toPlainText() const {
    QString out = (m_kopecks < 0 ? QStringLiteral("-") : QString()) +
                  QString::number(magnitude(m_kopecks) / 100);
    const int k = kopecksPart();
    if (k != 0) {
        out.append(u',');
        out.append(QChar(char16_t(u'0' + k / 10)));
        if (k % 10 != 0) {
            out.append(QChar(char16_t(u'0' + k % 10)));
        }
    }
    return out;
}

QString Money::plainText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    QString out;
    if (std::signbit(value) && value != 0) {
        out.append(u'-');
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    const Digits d = shortestDigits(value);
    const auto digit = [&](int i) { return QChar::fromLatin1(i < d.count ? d.digits[i] : '0'); };
    // Exponents from -5 to 14 are written out in full; beyond them 0.0000012 becomes "1,2E-06".
    if (d.exponent >= 15 || d.exponent < -5) {
        out.append(digit(0));
        if (d.count > 1) {
            out.append(u',');
            for (int i = 1; i < d.count; ++i) {
                out.append(digit(i));
            }
        }
        out.append(d.exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"));
        const int e = std::abs(d.exponent);
        if (e < 10) {
            out.append(u'0');
        }
        out.append(QString::number(e));
        return out;
    }
    if (d.exponent < 0) {
        out.append(QStringLiteral("0,"));
        // Writes the zeros between the comma and the first digit: 0.05 has exponent -2 and gets
        // one.
        for (int i = -1; i > d.exponent; --i) {
            out.append(u'0');
        }
        for (int i = 0; i < d.count; ++i) {
            out.append(digit(i));
        }
        return out;
    }
    // digit() supplies zeros past the stored digits, so 1200, held as "12" with exponent 3,
    // regains its last two.
    for (int i = 0; i <= d.exponent; ++i) {
        out.append(digit(i));
    }
    if (d.count > d.exponent + 1) {
        out.append(u',');
        for (int i = d.exponent + 1; i < d.count; ++i) {
            out.append(digit(i));
        }
    }
    return out;
}
