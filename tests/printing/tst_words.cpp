// Amount in words: the text under "Сумма прописью" on the payment order.
#include "data/Money.h"
#include "printing/mFigures.h"

#include <QHash>
#include <QRandomGenerator>
#include <QtTest>
#include <limits>

namespace {

// Reads a words text back into roubles and kopecks, independently of how it was written, and
// checks its grammar on the way: word order inside each group of three digits, the gender of
// "один"/"одна" and "два"/"две", the plural form of every unit word and the trailing space.
struct Reading {
    // Starts as a failure and turns true only on the last step of readWords, so each early return
    // needs to set just the error text.
    bool ok = false;
    QString error;
    qint64 roubles = 0;
    // Stays at -1 until the kopeck digits have been parsed, a value that no amount of 0 to 99
    // kopecks can equal.
    int kopecks = -1;
};

// The order is used as an index: One is 0, Few is 1 and Many is 2, matching the three forms listed
// for each unit word. Reordering the names would break the comparison with form and the lookup in
// kopeckForms.
enum Plural { One, Few, Many };

// Picks the form from the last two digits first and only then from the last one, because 11 to 14
// take Many although they end in 1 to 4. So 111 gives Many through its 11, 121 gives One, 22 gives
// Few, and 0 falls to Many. Expects a number that is not negative.
Plural pluralOf(qint64 n) {
    const qint64 lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 14) {
        return Many;
    }
    switch (n % 10) {
    case 1:
        return One;
    case 2:
    case 3:
    case 4:
        return Few;
    default:
        return Many;
    }
}

// Works from the end of the text: the last three pieces after splitting are the kopeck digits, the
// kopeck word and the empty piece left by the trailing space. All before them is read as groups of
// number words, each closed by its unit word. Stops at the first fault and returns it in error.
Reading readWords(const QString& text) {
    struct Number {
        int value;
        int rank;    // 3 hundreds, 2 tens, 1 units and teens
        char gender; // 'm', 'f' or 0 when the word has one form
    };
    // Built once, on the first call, and shared by all later ones. Only the words for one and two
    // have a masculine and a feminine entry, so only they can reveal a wrong gender.
    static const QHash<QString, Number> numbers = [] {
        QHash<QString, Number> h;
        h.insert("один", {1, 1, 'm'});
        h.insert("одна", {1, 1, 'f'});
        h.insert("два", {2, 1, 'm'});
        h.insert("две", {2, 1, 'f'});
        const char* units[] = {"три",         "четыре",      "пять",       "шесть",
                               "семь",        "восемь",      "девять",     "десять",
                               "одиннадцать", "двенадцать",  "тринадцать", "четырнадцать",
                               "пятнадцать",  "шестнадцать", "семнадцать", "восемнадцать",
                               "девятнадцать"};
        // The list starts at three, so index 0 gives 3 and index 16 gives 19. Ten and the teens
        // share rank 1 with the units, which is why the order check below has to look at the value
        // as well.
        for (int i = 0; i < 17; ++i) {
            h.insert(QString::fromUtf8(units[i]), {i + 3, 1, 0});
        }
        const char* tens[] = {"двадцать",   "тридцать",  "сорок",       "пятьдесят",
                              "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
        // The list starts at twenty: index 0 gives 20 and index 7 gives 90. Ten is missing here
        // because it cannot be followed by a unit.
        for (int i = 0; i < 8; ++i) {
            h.insert(QString::fromUtf8(tens[i]), {(i + 2) * 10, 2, 0});
        }
        const char* hundreds[] = {"сто",      "двести",  "триста",    "четыреста", "пятьсот",
                                  "шестьсот", "семьсот", "восемьсот", "девятьсот"};
        for (int i = 0; i < 9; ++i) {
            h.insert(QString::fromUtf8(hundreds[i]), {(i + 1) * 100, 3, 0});
        }
        return h;
    }();
    struct Scale {
        qint64 factor;
        char gender;
        // In the order of Plural: the form for one, for few, for many.
        QString forms[3];
    };
    // Sorted from the largest factor down to the roubles at index 4. The reader relies on this
    // order and on there being five entries, since the 5 is written out in the loop and in the
    // checks after it.
    static const Scale scales[] = {
        {1000000000000, 'm', {"триллион", "триллиона", "триллионов"}},
        {1000000000, 'm', {"миллиард", "миллиарда", "миллиардов"}},
        {1000000, 'm', {"миллион", "миллиона", "миллионов"}},
        {1000, 'f', {"тысяча", "тысячи", "тысяч"}},
        {1, 'm', {"рубль", "рубля", "рублей"}},
    };
    const QString kopeckForms[3] = {"копейка", "копейки", "копеек"};

    Reading r;
    // Empty pieces are kept. "один рубль 00 копеек " splits into five pieces, the last one empty,
    // so size() - 3 is 2, the index of "00". A double space inside the text leaves an empty piece
    // that matches no table and is refused as an unexpected word.
    const QStringList words = text.split(u' ');
    // The size test also guarantees that size() - 3 is not negative, so the indexing below stays
    // in range. A second trailing space gets past this test but shifts the last three pieces by
    // one, and the kopeck digits are then refused as an unexpected word.
    if (words.size() < 3 || !words.last().isEmpty()) {
        r.error = "does not end in exactly one space after the kopeck word";
        return r;
    }
    int i = 0;
    int nextScale = 0; // scales are met in descending order, each at most once
    // Each pass consumes one group and its unit word. The loop is skipped entirely for amounts
    // under one rouble, where the text starts with the kopeck digits.
    while (i < words.size() - 3) {
        int triad = 0;
        // One above the rank of hundreds, so a group may begin with a word of any rank.
        int lastRank = 4;
        char gender = 0;
        for (; i < words.size() - 3 && numbers.contains(words[i]); ++i) {
            const Number n = numbers.value(words[i]);
            // Ranks must fall strictly, which refuses "один сто" and two tens in a row. Ten and
            // the teens pass that test after a tens word, so the second condition refuses them:
            // "двадцать десять" is no way to write 30. Together the two keep a group between 1 and
            // 999 once it has any word.
            if (n.rank >= lastRank || (lastRank == 2 && n.value >= 10)) {
                r.error = "words of a group out of order at '" + words[i] + "'";
                return r;
            }
            lastRank = n.rank;
            triad += n.value;
            // A word with a gender has rank 1, and nothing may follow rank 1 in a group, so this
            // is the gender of the group's last word. It stays 0 when that word has a single form.
            if (n.gender) {
                gender = n.gender;
            }
        }
        // The number words ran right up to the kopeck digits, so there is no word left to read as
        // their unit.
        if (i >= words.size() - 3) {
            r.error = "number words without a unit";
            return r;
        }
        // The search begins after the last unit found, so a repeated or a larger unit is not
        // recognised and ends as an unexpected word.
        int scale = nextScale;
        int form = -1;
        for (; scale < 5 && form < 0; ++scale) {
            for (int f = 0; f < 3; ++f) {
                if (words[i] == scales[scale].forms[f]) {
                    form = f;
                }
            }
            // Leaves before the loop can advance scale, which must still point at the matching
            // entry when it is used below.
            if (form >= 0) {
                break;
            }
        }
        if (form < 0) {
            r.error = "unexpected word '" + words[i] + "'";
            return r;
        }
        const Scale& s = scales[scale];
        // Only the roubles may stand without digits of their own, as in "один миллион рублей",
        // where the rouble word follows an empty last group. An empty thousands or millions group
        // has to be left out together with its word.
        if (triad == 0 && s.factor != 1) {
            r.error = "a higher group without digits";
            return r;
        }
        if (gender && gender != s.gender) {
            r.error = "wrong gender before '" + words[i] + "'";
            return r;
        }
        // The plural follows the group alone, not the whole amount. In "двадцать одна тысяча
        // рублей" the thousands group is 21 and takes One, while the rouble group is 0 and takes
        // Many.
        if (form != pluralOf(triad)) {
            r.error = "wrong plural form '" + words[i] + "'";
            return r;
        }
        // The factor is 64-bit, so the product is too: 9 trillion would not fit in an int. For 21
        // 000 the thousands add 21 * 1000 and the roubles add 0.
        r.roubles += triad * s.factor;
        nextScale = scale + 1;
        ++i;
        if (s.factor == 1) {
            break;
        }
    }
    // 0 means that no group was read, and 5 means that the rouble entry at index 4 was the last
    // one. Anything between is a text such as "одна тысяча 00 копеек ", which leaves 4 here.
    if (nextScale != 0 && nextScale != 5) {
        r.error = "roubles word missing";
        return r;
    }
    // An amount under one rouble is written with kopecks alone, so "рублей 00 копеек " is refused
    // even though its plural is right.
    if (nextScale == 5 && r.roubles == 0) {
        r.error = "roubles word without roubles";
        return r;
    }
    // The loop stops at the rouble word, so i falls short of the kopeck digits when more words
    // stand between the two.
    if (i != words.size() - 3) {
        r.error = "words after the roubles";
        return r;
    }
    const QString digits = words[i];
    // Exactly two digits means that a leading zero is required, as in "05", and that the value is
    // at most 99.
    if (digits.size() != 2 || !digits[0].isDigit() || !digits[1].isDigit()) {
        r.error = "kopecks are not two digits";
        return r;
    }
    r.kopecks = digits.toInt();
    if (words[i + 1] != kopeckForms[pluralOf(r.kopecks)]) {
        r.error = "wrong kopeck word '" + words[i + 1] + "'";
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

// Qt Test runs each private slot, and a slot whose name ends in _data fills the rows for the slot
// it is named after. The tables pin exact texts written by hand, readsBack covers a wide range
// through readWords, and readerRefusesFaults checks readWords itself.
class tst_words : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are complete, including the trailing space, and under one rouble they
    // have no rouble word at all.
    void amounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << 0.0 << "00 копеек ";
        QTest::newRow("0.05") << 0.05 << "05 копеек ";
        QTest::newRow("0.5") << 0.5 << "50 копеек ";
        QTest::newRow("1") << 1.0 << "один рубль 00 копеек ";
        QTest::newRow("2") << 2.0 << "два рубля 00 копеек ";
        QTest::newRow("5") << 5.0 << "пять рублей 00 копеек ";
        QTest::newRow("10") << 10.0 << "десять рублей 00 копеек ";
        QTest::newRow("11") << 11.0 << "одиннадцать рублей 00 копеек ";
        QTest::newRow("14") << 14.0 << "четырнадцать рублей 00 копеек ";
        QTest::newRow("20") << 20.0 << "двадцать рублей 00 копеек ";
        QTest::newRow("21") << 21.0 << "двадцать один рубль 00 копеек ";
        QTest::newRow("22") << 22.0 << "двадцать два рубля 00 копеек ";
        QTest::newRow("100") << 100.0 << "сто рублей 00 копеек ";
        QTest::newRow("111") << 111.0 << "сто одиннадцать рублей 00 копеек ";
        QTest::newRow("1000") << 1000.0 << "одна тысяча рублей 00 копеек ";
        QTest::newRow("2000") << 2000.0 << "две тысячи рублей 00 копеек ";
        QTest::newRow("5000") << 5000.0 << "пять тысяч рублей 00 копеек ";
        QTest::newRow("11000") << 11000.0 << "одиннадцать тысяч рублей 00 копеек ";
        QTest::newRow("21000") << 21000.0 << "двадцать одна тысяча рублей 00 копеек ";
        QTest::newRow("1 000 000") << 1e6 << "один миллион рублей 00 копеек ";
        QTest::newRow("1 000 005") << 1000005.0 << "один миллион пять рублей 00 копеек ";
        QTest::newRow("2 000 000 000") << 2e9 << "два миллиарда рублей 00 копеек ";
        QTest::newRow("2 147 483 647")
            << 2147483647.0
            << "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
               "сорок семь рублей 00 копеек ";
        QTest::newRow("1234.56") << 1234.56
                                 << "одна тысяча двести тридцать четыре рубля 56 копеек ";
        QTest::newRow("1.99") << 1.99 << "один рубль 99 копеек ";
        QTest::newRow("2.99") << 2.99 << "два рубля 99 копеек ";
        // Zero groups in the middle, and a lower group after an empty one.
        QTest::newRow("1 001 000") << 1001000.0 << "один миллион одна тысяча рублей 00 копеек ";
        // The millions group is empty and must leave no word behind, while the thousands after it
        // still take the feminine "одна".
        QTest::newRow("1 000 001 000")
            << 1000001000.0 << "один миллиард одна тысяча рублей 00 копеек ";
        QTest::newRow("2 000 000 001") << 2000000001.0 << "два миллиарда один рубль 00 копеек ";
        QTest::newRow("1 010 100")
            << 1010100.0 << "один миллион десять тысяч сто рублей 00 копеек ";
        QTest::newRow("102 002") << 102002.0 << "сто две тысячи два рубля 00 копеек ";
        QTest::newRow("999 999 999,99")
            << 999999999.99
            << "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот "
               "девяносто девять рублей 99 копеек ";
        QTest::newRow("2 147 483 647,99")
            << 2147483647.99
            << "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
               "сорок семь рублей 99 копеек ";
        // Past the 32-bit range, up to the largest amount the editor accepts.
        QTest::newRow("2 147 483 648")
            << 2147483648.0
            << "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
               "сорок восемь рублей 00 копеек ";
        QTest::newRow("9 999 999 999,99")
            << 9999999999.99
            << "девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять "
               "тысяч девятьсот девяносто девять рублей 99 копеек ";
        QTest::newRow("1 000 000 000 000") << 1e12 << "один триллион рублей 00 копеек ";
        QTest::newRow("2 000 000 000 001,01")
            << 2000000000001.01 << "два триллиона один рубль 01 копейка ";
        // Near this size neighbouring doubles are about 0.002 apart, finer than half a kopeck, so
        // rounding to the nearest kopeck still recovers 99.
        QTest::newRow("largest accepted, 9 999 999 999 999,99")
            << 9999999999999.99
            << "девять триллионов девятьсот девяносто девять миллиардов девятьсот девяносто "
               "девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "
               "рублей 99 копеек ";
        // Every word of the tables.
        QTest::newRow("3") << 3.0 << "три рубля 00 копеек ";
        QTest::newRow("4") << 4.0 << "четыре рубля 00 копеек ";
        QTest::newRow("6 7 8 9") << 6789.0
                                 << "шесть тысяч семьсот восемьдесят девять рублей 00 копеек ";
        QTest::newRow("13") << 13.0 << "тринадцать рублей 00 копеек ";
        QTest::newRow("15 16") << 15016.0 << "пятнадцать тысяч шестнадцать рублей 00 копеек ";
        QTest::newRow("17 18") << 17018.0 << "семнадцать тысяч восемнадцать рублей 00 копеек ";
        QTest::newRow("19") << 19.0 << "девятнадцать рублей 00 копеек ";
        QTest::newRow("30 40") << 30040.0 << "тридцать тысяч сорок рублей 00 копеек ";
        QTest::newRow("50 60") << 50060.0 << "пятьдесят тысяч шестьдесят рублей 00 копеек ";
        QTest::newRow("70 80 90") << 70080090.0
                                  << "семьдесят миллионов восемьдесят тысяч девяносто рублей 00 "
                                     "копеек ";
        QTest::newRow("200 300") << 200300.0 << "двести тысяч триста рублей 00 копеек ";
        QTest::newRow("400 500") << 400500.0 << "четыреста тысяч пятьсот рублей 00 копеек ";
        QTest::newRow("600 700") << 600700.0 << "шестьсот тысяч семьсот рублей 00 копеек ";
        QTest::newRow("800 900") << 800900.0 << "восемьсот тысяч девятьсот рублей 00 копеек ";
        // Kopecks: two digits and the plural of the kopeck word, never spelled.
        QTest::newRow("kopecks 01") << 0.01 << "01 копейка ";
        QTest::newRow("kopecks 02") << 0.02 << "02 копейки ";
        QTest::newRow("kopecks 04") << 0.04 << "04 копейки ";
        QTest::newRow("kopecks 05") << 0.05 << "05 копеек ";
        QTest::newRow("kopecks 10") << 0.10 << "10 копеек ";
        QTest::newRow("kopecks 11") << 0.11 << "11 копеек ";
        QTest::newRow("kopecks 12") << 0.12 << "12 копеек ";
        QTest::newRow("kopecks 14") << 0.14 << "14 копеек ";
        QTest::newRow("kopecks 20") << 0.20 << "20 копеек ";
        QTest::newRow("kopecks 21") << 0.21 << "21 копейка ";
        QTest::newRow("kopecks 22") << 0.22 << "22 копейки ";
        QTest::newRow("kopecks 25") << 0.25 << "25 копеек ";
        QTest::newRow("kopecks 99") << 0.99 << "99 копеек ";
        QTest::newRow("5 roubles 31 kopecks") << 5.31 << "пять рублей 31 копейка ";
        // Taken to the nearest kopeck.
        QTest::newRow("rounds up") << 1.995 << "два рубля 00 копеек ";
        // 199.4 kopecks goes down to 199, while the 199.5 of the row above goes up to 200.
        QTest::newRow("rounds down") << 1.994 << "один рубль 99 копеек ";
        // Floats of this size are 0.125 apart, so the literal is stored as 1234567.875. The
        // expected 88 kopecks come from rounding that half kopeck up.
        QTest::newRow("single-precision value") << double(1234567.88f)
                                                << "один миллион двести тридцать четыре тысячи "
                                                   "пятьсот шестьдесят семь рублей 88 копеек ";
    }
    // Both overloads must give the same text, the one taking a double and the one taking Money. A
    // failed comparison leaves the slot, so the second is not tried for a row where the first has
    // failed.
    void amounts() {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(mFigures::SumInWords(amount), words);
        QCOMPARE(mFigures::SumInWords(Money::fromReal(amount)), words);
    }

    // Every plural form of every group: 1, 2, 5, 11, 12, 14, 21, 22, 25 and 111 of it.
    void pluralForms_data() {
        QTest::addColumn<qint64>("roubles");
        QTest::addColumn<QString>("words");
        // Round thousands and above have an empty rouble group, which takes the Many form whatever
        // the larger group is. Being a QString, it also lets the literals below be joined with +.
        const QString tail = "рублей 00 копеек ";
        QTest::newRow("1 rouble") << 1LL << "один рубль 00 копеек ";
        QTest::newRow("2 roubles") << 2LL << "два рубля 00 копеек ";
        QTest::newRow("5 roubles") << 5LL << "пять рублей 00 копеек ";
        QTest::newRow("11 roubles") << 11LL << "одиннадцать рублей 00 копеек ";
        QTest::newRow("12 roubles") << 12LL << "двенадцать рублей 00 копеек ";
        QTest::newRow("14 roubles") << 14LL << "четырнадцать рублей 00 копеек ";
        QTest::newRow("21 roubles") << 21LL << "двадцать один рубль 00 копеек ";
        QTest::newRow("22 roubles") << 22LL << "двадцать два рубля 00 копеек ";
        QTest::newRow("25 roubles") << 25LL << "двадцать пять рублей 00 копеек ";
        QTest::newRow("111 roubles") << 111LL << "сто одиннадцать рублей 00 копеек ";

        QTest::newRow("1 thousand") << 1000LL << "одна тысяча " + tail;
        QTest::newRow("2 thousand") << 2000LL << "две тысячи " + tail;
        QTest::newRow("5 thousand") << 5000LL << "пять тысяч " + tail;
        QTest::newRow("11 thousand") << 11000LL << "одиннадцать тысяч " + tail;
        QTest::newRow("12 thousand") << 12000LL << "двенадцать тысяч " + tail;
        QTest::newRow("14 thousand") << 14000LL << "четырнадцать тысяч " + tail;
        QTest::newRow("21 thousand") << 21000LL << "двадцать одна тысяча " + tail;
        QTest::newRow("22 thousand") << 22000LL << "двадцать две тысячи " + tail;
        QTest::newRow("25 thousand") << 25000LL << "двадцать пять тысяч " + tail;
        QTest::newRow("111 thousand") << 111000LL << "сто одиннадцать тысяч " + tail;

        QTest::newRow("1 million") << 1000000LL << "один миллион " + tail;
        QTest::newRow("2 million") << 2000000LL << "два миллиона " + tail;
        QTest::newRow("5 million") << 5000000LL << "пять миллионов " + tail;
        QTest::newRow("11 million") << 11000000LL << "одиннадцать миллионов " + tail;
        QTest::newRow("12 million") << 12000000LL << "двенадцать миллионов " + tail;
        QTest::newRow("14 million") << 14000000LL << "четырнадцать миллионов " + tail;
        QTest::newRow("21 million") << 21000000LL << "двадцать один миллион " + tail;
        QTest::newRow("22 million") << 22000000LL << "двадцать два миллиона " + tail;
        QTest::newRow("25 million") << 25000000LL << "двадцать пять миллионов " + tail;
        QTest::newRow("111 million") << 111000000LL << "сто одиннадцать миллионов " + tail;

        QTest::newRow("1 billion") << 1000000000LL << "один миллиард " + tail;
        QTest::newRow("2 billion") << 2000000000LL << "два миллиарда " + tail;
        QTest::newRow("5 billion") << 5000000000LL << "пять миллиардов " + tail;
        QTest::newRow("11 billion") << 11000000000LL << "одиннадцать миллиардов " + tail;
        QTest::newRow("21 billion") << 21000000000LL << "двадцать один миллиард " + tail;
        QTest::newRow("111 billion") << 111000000000LL << "сто одиннадцать миллиардов " + tail;

        // Stops at 5 because 11 trillion is more than the largest amount accepted. The teens of
        // this group are checked in triads_data, which calls TriadInWords directly.
        QTest::newRow("1 trillion") << 1000000000000LL << "один триллион " + tail;
        QTest::newRow("2 trillion") << 2000000000000LL << "два триллиона " + tail;
        QTest::newRow("5 trillion") << 5000000000000LL << "пять триллионов " + tail;
    }
    // Goes through whole kopecks rather than a double, so rounding plays no part. The
    // multiplication is 64-bit: 5 trillion roubles become 5 * 10^14 kopecks.
    void pluralForms() {
        QFETCH(qint64, roubles);
        QFETCH(QString, words);
        QCOMPARE(mFigures::SumInWords(Money::fromKopecks(roubles * 100)), words);
    }

    // The billions group in all its forms, as the group itself spells it.
    void triads_data() {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("group");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("spell");
        QTest::addColumn<QString>("words");
        QTest::newRow("1 billion") << "М" << 4 << 1LL << true << "один миллиард ";
        QTest::newRow("2 billion") << "М" << 4 << 2LL << true << "два миллиарда ";
        QTest::newRow("5 billion") << "М" << 4 << 5LL << true << "пять миллиардов ";
        QTest::newRow("11 billion") << "М" << 4 << 11LL << true << "одиннадцать миллиардов ";
        QTest::newRow("12 billion") << "М" << 4 << 12LL << true << "двенадцать миллиардов ";
        QTest::newRow("14 billion") << "М" << 4 << 14LL << true << "четырнадцать миллиардов ";
        QTest::newRow("21 billion") << "М" << 4 << 21LL << true << "двадцать один миллиард ";
        QTest::newRow("22 billion") << "М" << 4 << 22LL << true << "двадцать два миллиарда ";
        QTest::newRow("25 billion") << "М" << 4 << 25LL << true << "двадцать пять миллиардов ";
        QTest::newRow("111 billion") << "М" << 4 << 111LL << true << "сто одиннадцать миллиардов ";
        QTest::newRow("1 trillion") << "М" << 5 << 1LL << true << "один триллион ";
        QTest::newRow("3 trillion") << "М" << 5 << 3LL << true << "три триллиона ";
        QTest::newRow("12 trillion") << "М" << 5 << 12LL << true << "двенадцать триллионов ";
        // Gender is the caller's: feminine ones and twos with any group.
        QTest::newRow("feminine 21") << "Ж" << 1 << 21LL << true << "двадцать одна рубль ";
        QTest::newRow("feminine 302") << "Ж" << 3 << 302LL << true << "триста две миллиона ";
        QTest::newRow("masculine thousands") << "М" << 2 << 1LL << true << "один тысяча ";
        // Only the last three digits are spelled; the plural comes from the last two.
        QTest::newRow("last three digits")
            << "М" << 1 << 1234LL << true << "двести тридцать четыре рубля ";
        // The last three digits of 5000 are 000, so no number word is expected and the ending 00
        // selects the Many form.
        QTest::newRow("thousand digits dropped") << "Ж" << 2 << 5000LL << true << "тысяч ";
        // Zero still gives the unit word here, although SumInWords is expected to show no rouble
        // word for amounts under one rouble.
        QTest::newRow("zero spelled") << "М" << 1 << 0LL << true << "рублей ";
        QTest::newRow("teens 112") << "М" << 1 << 112LL << true << "сто двенадцать рублей ";
        QTest::newRow("teens 119") << "М" << 1 << 119LL << true << "сто девятнадцать рублей ";
        QTest::newRow("hundred and one") << "Ж" << 2 << 101LL << true << "сто одна тысяча ";
        QTest::newRow("ten") << "М" << 3 << 10LL << true << "десять миллионов ";
        QTest::newRow("ninety two") << "Ж" << 0 << 92LL << true << "девяносто две копейки ";
        // Without spelling only the unit word.
        QTest::newRow("kopecks 1") << "Ж" << 0 << 1LL << false << "копейка ";
        QTest::newRow("kopecks 3") << "Ж" << 0 << 3LL << false << "копейки ";
        QTest::newRow("kopecks 13") << "Ж" << 0 << 13LL << false << "копеек ";
        QTest::newRow("kopecks 0") << "Ж" << 0 << 0LL << false << "копеек ";
        // 41 ends in 1 and is not a teen, so the singular is expected, as it would be for 1.
        QTest::newRow("roubles 41") << "М" << 1 << 41LL << false << "рубль ";
    }
    void triads() {
        QFETCH(QString, gender);
        QFETCH(int, group);
        QFETCH(qint64, value);
        QFETCH(bool, spell);
        // QTEST compares the result with the named column of the current row, so words needs no
        // QFETCH.
        QTEST(mFigures::TriadInWords(gender, group, value, spell), "words");
    }

    // Amounts that cannot be written in words come back as their own trimmed text.
    void ownText_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("past what can be stored") << 1e13 << "10000000000000";
        QTest::newRow("far past") << 1e20 << "1E+20";
        QTest::newRow("negative") << -5.0 << "-5";
        QTest::newRow("negative kopecks") << -0.07 << "-0,07";
        // The comparison is between strings, so it does not matter that NaN is unequal to itself.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
    }
    void ownText() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(mFigures::SumInWords(amount), text);
    }
    void ownTextOfMoney() {
        using mFigures::SumInWords;
        // One kopeck past the limit makes exactly 10 000 000 000 000 roubles, written without a
        // kopeck part. The last line of this slot checks the other side of the boundary, where
        // MaxKopecks itself is still put into words.
        QCOMPARE(SumInWords(Money::fromKopecks(Money::MaxKopecks + 1)), QString("10000000000000"));
        QCOMPARE(SumInWords(Money::fromKopecks(-500)), QString("-5"));
        // These are 2 147 483 648 roubles, the first whole amount that a signed 32-bit integer
        // cannot hold.
        QVERIFY(SumInWords(Money::fromKopecks(214748364800)).endsWith("восемь рублей 00 копеек "));
        QVERIFY(SumInWords(Money::fromKopecks(Money::MaxKopecks)).startsWith("девять триллионов"));
    }

    // The words of many amounts read back as the same amount, with correct grammar throughout;
    // the REAL column value of an amount gives the same words as the amount itself.
    void readsBack() {
        QList<qint64> roubles;
        // Covers every rouble group from 0 to 999 without thousands and again after one and two
        // thousand.
        for (qint64 r = 0; r <= 3000; ++r) {
            roubles << r;
        }
        // Values on both sides of the points where a group appears or fills up, and around the
        // signed 32-bit limit. The last is the largest whole number of roubles accepted.
        for (qint64 r :
             {9999LL, 10000LL, 10001LL, 99999LL, 100000LL, 999999LL, 1000000LL, 1000001LL,
              999999999LL, 1000000000LL, 1000000001LL, 2147483646LL, 2147483647LL, 2147483648LL,
              999999999999LL, 1000000000000LL, 1000000000001LL, 9999999999999LL}) {
            roubles << r;
        }
        // A fixed seed repeats the same amounts on each run, so a failure can be reproduced.
        QRandomGenerator random(20240601);
        for (int i = 0; i < 20000; ++i) {
            // Spread over every magnitude, not only the large ones.
            const int digits = 1 + int(random.bounded(13));
            // Becomes 10 to the power of digits, from 10 up to 10^13. As bounded excludes its
            // limit, the largest draw is 9 999 999 999 999, which stays within MaxKopecks even
            // with 99 kopecks added.
            qint64 limit = 1;
            for (int d = 0; d < digits; ++d) {
                limit *= 10;
            }
            // The cast selects the 64-bit overload of bounded, as the larger limits do not fit in
            // 32 bits.
            roubles << qint64(random.bounded(quint64(limit)));
        }
        int checked = 0;
        for (qsizetype i = 0; i < roubles.size(); ++i) {
            // Kopecks cycle with the position in the list, so each value from 0 to 99 meets many
            // different amounts. At position 121, for example, the amount is 121 roubles 21
            // kopecks.
            const int kopecks = int(i % 100);
            const Money amount = Money::fromKopecks(roubles[i] * 100 + kopecks);
            const QString words = mFigures::SumInWords(amount);
            const Reading read = readWords(words);
            if (!read.ok || read.roubles != roubles[i] || read.kopecks != kopecks) {
                // Leaves the slot at the first mismatch. The message gives the amount and its
                // words, then either the reader's error or the different amount it read.
                QFAIL(qPrintable(
                    QString("%1: \"%2\": %3")
                        .arg(amount.toPlainText(), words,
                             read.ok ? QString("read as %1,%2").arg(read.roubles).arg(read.kopecks)
                                     : read.error)));
            }
            // 7 and 100 have no common factor, so this sample still reaches all 100 kopeck values
            // within any 700 consecutive positions.
            if (i % 7 == 0) {
                QCOMPARE(mFigures::SumInWords(amount.toReal()), words);
            }
            ++checked;
        }
        // Expects all 23 019 amounts to have been compared: 3001 consecutive ones, 18 boundary
        // values and 20 000 random ones.
        QCOMPARE(checked, roubles.size());
    }

    // The reader above refuses texts with faults, so a pass means something.
    void readerRefusesFaults_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no trailing space") << "один рубль 00 копеек";
        QTest::newRow("masculine thousand") << "один тысяча рублей 00 копеек ";
        QTest::newRow("feminine rouble") << "одна рубль 00 копеек ";
        QTest::newRow("wrong plural") << "два рублей 00 копеек ";
        QTest::newRow("teen plural") << "одиннадцать рубль 00 копеек ";
        QTest::newRow("missing roubles word") << "одна тысяча 00 копеек ";
        QTest::newRow("kopeck plural") << "21 копеек ";
        QTest::newRow("one kopeck digit") << "5 копеек ";
        QTest::newRow("double space") << "один  рубль 00 копеек ";
        QTest::newRow("order") << "один сто рублей 00 копеек ";
        QTest::newRow("misspelt") << "сорак рублей 00 копеек ";
    }
    // Looks only at ok, so a row passes whichever check of readWords refuses it.
    void readerRefusesFaults() {
        QFETCH(QString, text);
        QVERIFY(!readWords(text).ok);
    }
};

// Provides a main without a GUI application object, so the tests need no display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_words)
#include "tst_words.moc"
