#include "printing/mFigures.h"

#include <QStringView>

namespace mFigures {
namespace {

// Unit words by group, then by plural form: one, two to four, many.
constexpr int Groups = 6;
constexpr QStringView Units[Groups][3] = {
    {u"копейка", u"копейки", u"копеек"},        {u"рубль", u"рубля", u"рублей"},
    {u"тысяча", u"тысячи", u"тысяч"},           {u"миллион", u"миллиона", u"миллионов"},
    {u"миллиард", u"миллиарда", u"миллиардов"}, {u"триллион", u"триллиона", u"триллионов"},
};

// 1 to 19; 1 and 2 are the masculine forms.
constexpr QStringView Ones[20] = {
    u"",           u"один",        u"два",        u"три",          u"четыре",
    u"пять",       u"шесть",       u"семь",       u"восемь",       u"девять",
    u"десять",     u"одиннадцать", u"двенадцать", u"тринадцать",   u"четырнадцать",
    u"пятнадцать", u"шестнадцать", u"семнадцать", u"восемнадцать", u"девятнадцать",
};
constexpr QStringView OneFeminine = u"одна";
constexpr QStringView TwoFeminine = u"две";

constexpr QStringView Tens[10] = {
    u"",          u"",           u"двадцать",  u"тридцать",    u"сорок",
    u"пятьдесят", u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто",
};

constexpr QStringView Hundreds[10] = {
    u"",        u"сто",      u"двести",  u"триста",    u"четыреста",
    u"пятьсот", u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот",
};

// The gender of each group: kopecks and thousands are feminine.
constexpr bool FeminineGroup[Groups] = {true, false, true, false, false, false};

// Every amount that can be stored (Money::MaxKopecks, under a thousand trillion roubles) is
// spelled; the groups up to trillions hold it.
bool spellable(Money amount) {
    return !amount.isNegative() && amount.kopecks() <= Money::MaxKopecks;
}

int pluralForm(qint64 value) {
    const qint64 units = value % 10;
    const qint64 tens = value % 100;
    if (tens >= 11 && tens <= 19) {
        return 2;
    }
    if (units == 1) {
        return 0;
    }
    if (units >= 2 && units <= 4) {
        return 1;
    }
    return 2;
}

void appendWord(QString& out, QStringView word) {
    out.append(word);
    out.append(u' ');
}

void appendTriad(QString& out, bool feminine, int group, qint64 value, bool spellDigits) {
    if (value < 0) {
        value = -value;
    }
    if (spellDigits) {
        const int h3 = int(value % 1000);
        const int r = h3 % 100;
        const int h = h3 / 100;
        if (h > 0) {
            appendWord(out, Hundreds[h]);
        }
        int small = r;
        if (r > 19) {
            appendWord(out, Tens[r / 10]);
            small = r % 10;
        }
        if (small == 1 && feminine) {
            appendWord(out, OneFeminine);
        } else if (small == 2 && feminine) {
            appendWord(out, TwoFeminine);
        } else if (small > 0) {
            appendWord(out, Ones[small]);
        }
    }
    if (group >= 0 && group < Groups) {
        appendWord(out, Units[group][pluralForm(value)]);
    }
}

} // namespace

QString TriadInWords(const QString& gender, int group, qint64 value, bool spellDigits) {
    QString out;
    appendTriad(out, gender == u"Ж", group, value, spellDigits);
    return out;
}

QString SumInWords(Money amount) {
    if (!spellable(amount)) {
        return amount.toPlainText();
    }
    const qint64 roubles = amount.roubles();
    QString out;
    out.reserve(200);
    // Groups from trillions down to roubles; a higher group with three zero digits is left out,
    // the roubles group is always written once there are roubles.
    int triads[Groups] = {};
    qint64 rest = roubles;
    for (int group = 1; group < Groups; ++group) {
        triads[group] = int(rest % 1000);
        rest /= 1000;
    }
    for (int group = Groups - 1; group >= 2; --group) {
        if (triads[group] != 0) {
            appendTriad(out, FeminineGroup[group], group, triads[group], true);
        }
    }
    if (roubles != 0) {
        appendTriad(out, FeminineGroup[1], 1, triads[1], true);
    }
    const int kopecks = amount.kopecksPart();
    out.append(QChar(u'0' + kopecks / 10));
    out.append(QChar(u'0' + kopecks % 10));
    out.append(u' ');
    appendTriad(out, FeminineGroup[0], 0, kopecks, false);
    return out;
}

QString SumInWords(double amount) {
    bool ok = false;
    const Money money = Money::fromReal(amount, &ok);
    if (!ok || !spellable(money)) {
        return Money::plainText(amount).trimmed();
    }
    return SumInWords(money);
}

} // namespace mFigures
