// Money: typed text, screen text, kopeck-dash figures and REAL columns, exact to the kopeck.
#include "data/Money.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {
// Expected texts are written with a plain space; formatted amounts use the no-break space.
QString nb(QString text) {
    // Every plain space is replaced, so pass texts in which each space is a group separator. "1
    // 234,50" gets one no-break space, and a text without spaces comes back as it was.
    return text.replace(u' ', QChar(Money::GroupSeparator));
}
} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data": the data slot fills a table,
// and the test slot then runs once per row and takes its columns with QFETCH by name and type. A
// column renamed or retyped in one of the two must be changed in the other as well.
class tst_money : public QObject {
    Q_OBJECT
private slots:
    // Refused rows expect 0 kopecks beside the false flag, so a failed parse must give a zero
    // amount and not the part it had read before the bad character.
    void parseTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("kopecks");
        QTest::newRow("empty") << "" << true << 0LL;
        QTest::newRow("blanks") << "   " << true << 0LL;
        // Either side of the comma may be missing and then counts as zero, so a comma alone is the
        // same accepted zero as an empty field.
        QTest::newRow("lone comma") << "," << true << 0LL;
        QTest::newRow("digits") << "1200" << true << 120000LL;
        // A single decimal digit means tenths: "12,5" is 12 roubles 50 kopecks, 1250, and not
        // 1205. Compare ",07" below, where the leading zero makes it 7 kopecks.
        QTest::newRow("comma tenths") << "12,5" << true << 1250LL;
        QTest::newRow("full stop") << "12.5" << true << 1250LL;
        QTest::newRow("trailing comma") << "7," << true << 700LL;
        QTest::newRow("leading comma") << ",07" << true << 7LL;
        QTest::newRow("two decimals") << "1234567,89" << true << 123456789LL;
        QTest::newRow("plain space grouping") << "1 234 567,89" << true << 123456789LL;
        QTest::newRow("no-break grouping") << nb("1 234 567,89") << true << 123456789LL;
        // U+202F is written as an escape because it looks like any other space in the source. It
        // is a different character from the one nb() puts in, so this row tests a third accepted
        // separator.
        QTest::newRow("narrow no-break grouping")
            << QString::fromUtf16(u"1\u202F234,50") << true << 123450LL;
        QTest::newRow("surrounding blanks") << "  15,00 " << true << 1500LL;
        QTest::newRow("third decimal rounds down") << "12,344" << true << 1234LL;
        // The third decimal decides the rounding: 12,344 is 1234.4 kopecks and goes to 1234, while
        // 12,345 is 1234.5 and goes up to 1235.
        QTest::newRow("third decimal half rounds up") << "12,345" << true << 1235LL;
        // 99.9 kopecks round to 100, which has to become a whole rouble and not a two-digit
        // fraction of "100".
        QTest::newRow("rounding carries into roubles") << "0,999" << true << 100LL;
        QTest::newRow("leading zeros") << "0007,1" << true << 710LL;
        QTest::newRow("minus") << "-12,07" << true << -1207LL;
        QTest::newRow("large") << "999 999 999 999,99" << true << 99999999999999LL;
        // This is the top of the accepted range: 999999999999999 kopecks, fifteen digits. A double
        // keeps any decimal of up to fifteen significant digits, so amounts in this range can go
        // through a REAL column and come back. One kopeck more would need a sixteenth digit.
        QTest::newRow("largest") << "9 999 999 999 999,99" << true << 999999999999999LL;
        QTest::newRow("too large") << "10 000 000 000 000" << false << 0LL;
        // Twenty-three digits do not fit in a qint64, so the limit has to be noticed before the
        // digits are gathered into a number that overflows.
        QTest::newRow("far too large") << "99999999999999999999999" << false << 0LL;
        QTest::newRow("two commas") << "1,2,3" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        // Separators belong to the rouble part and must stand singly between digits there. This
        // row and the next two break that rule inside the fraction, before the comma and by
        // doubling, while blanks around the whole text were accepted above.
        QTest::newRow("space in fraction") << "12,3 4" << false << 0LL;
        QTest::newRow("separator before comma") << "12 ,5" << false << 0LL;
        QTest::newRow("double separator") << "1  234" << false << 0LL;
        QTest::newRow("lone minus") << "-" << false << 0LL;
        QTest::newRow("exponent") << "1e5" << false << 0LL;
    }
    void parseTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(qint64, kopecks);
        // The flag starts as the opposite of the expected result, so a parse that leaves it
        // untouched fails the comparison below.
        bool parsed = !ok;
        QCOMPARE(Money::parse(typed, &parsed).kopecks(), kopecks);
        QCOMPARE(parsed, ok);
        QCOMPARE(Money::parse(typed).kopecks(), kopecks); // without the flag
    }

    // The three texts differ in more than the separator. Screen text always has two decimals, the
    // dash form replaces zero kopecks with "=", and plain text has no grouping and drops trailing
    // zeros.
    void texts_data() {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("dash");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << 0LL << "0,00"
                              << "0="
                              << "0";
        QTest::newRow("seven kopecks") << 7LL << "0,07"
                                       << "0-07"
                                       << "0,07";
        // Fifty kopecks show the difference in trailing zeros: "0,50" and "0-50" keep both digits,
        // while the plain text shortens to "0,5".
        QTest::newRow("fifty kopecks") << 50LL << "0,50"
                                       << "0-50"
                                       << "0,5";
        QTest::newRow("one rouble") << 100LL << "1,00"
                                    << "1="
                                    << "1";
        // Three rouble digits are the longest amount without a separator; the next row, with four,
        // is the first that needs one.
        QTest::newRow("three digits") << 99999LL << "999,99"
                                      << "999-99"
                                      << "999,99";
        QTest::newRow("1 200") << 120000LL << "1 200,00"
                               << "1 200="
                               << "1200";
        QTest::newRow("1 234,5") << 123450LL << "1 234,50"
                                 << "1 234-50"
                                 << "1234,5";
        QTest::newRow("1 500,5") << 150050LL << "1 500,50"
                                 << "1 500-50"
                                 << "1500,5";
        QTest::newRow("1 000 000") << 100000000LL << "1 000 000,00"
                                   << "1 000 000="
                                   << "1000000";
        QTest::newRow("1 234 567,89") << 123456789LL << "1 234 567,89"
                                      << "1 234 567-89"
                                      << "1234567,89";
        QTest::newRow("999 999 999 999,99") << 99999999999999LL << "999 999 999 999,99"
                                            << "999 999 999 999-99"
                                            << "999999999999,99";
        QTest::newRow("negative") << -123407LL << "-1 234,07"
                                  << "-1 234-07"
                                  << "-1234,07";
        // The rouble part of -5 kopecks is zero and cannot carry a sign, so the minus has to come
        // from the amount as a whole. Without that the text would read "0,05".
        QTest::newRow("negative kopecks") << -5LL << "-0,05"
                                          << "-0-05"
                                          << "-0,05";
    }
    void texts() {
        QFETCH(qint64, kopecks);
        QFETCH(QString, screen);
        QFETCH(QString, dash);
        QFETCH(QString, plain);
        const Money m = Money::fromKopecks(kopecks);
        QCOMPARE(m.toScreen(), nb(screen));
        QCOMPARE(m.toKopeckDash(), nb(dash));
        // Compared without nb(), because plain text has no group separators at all.
        QCOMPARE(m.toPlainText(), plain);
        // What is shown reads back as the same amount.
        QCOMPARE(Money::parse(m.toScreen()).kopecks(), kopecks);
    }

    // The screen text is what the Russian locale itself makes of the amount.
    void screenTextIsTheRussianLocales() {
        // The locale is named outright, so the result does not depend on the settings of the
        // machine that runs the test.
        const QLocale ru(QLocale::Russian, QLocale::Russia);
        for (qint64 k : {0LL, 7LL, 99LL, 100LL, 123450LL, 100000000LL, 123456789LL, 9876543210LL}) {
            // Dividing by 100 in doubles is good enough here: the largest amount, 98765432.10, has
            // ten significant digits, far fewer than a double holds, so printing two decimals
            // gives the exact kopecks.
            QCOMPARE(Money::fromKopecks(k).toScreen(), ru.toString(double(k) / 100.0, 'f', 2));
        }
    }

    // Typed text, the amount, its screen text and its kopeck-dash figures.
    void typedRoundTrip_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("dash");
        QTest::newRow("0,07") << "0,07"
                              << "0,07"
                              << "0-07";
        QTest::newRow("1200") << "1200"
                              << "1 200,00"
                              << "1 200=";
        QTest::newRow("1200,5") << "1200,5"
                                << "1 200,50"
                                << "1 200-50";
        QTest::newRow("1234567,89") << "1234567,89"
                                    << "1 234 567,89"
                                    << "1 234 567-89";
        QTest::newRow("999999999999,99") << "999999999999,99"
                                         << "999 999 999 999,99"
                                         << "999 999 999 999-99";
        QTest::newRow("empty") << ""
                               << "0,00"
                               << "0=";
    }
    void typedRoundTrip() {
        QFETCH(QString, typed);
        QFETCH(QString, screen);
        QFETCH(QString, dash);
        const Money m = Money::parse(typed);
        QCOMPARE(m.toScreen(), nb(screen));
        QCOMPARE(m.toKopeckDash(), nb(dash));
        // Compares the amounts themselves, so the screen text must lose nothing even where it
        // differs from what was typed: "1200,5" is shown as "1 200,50" and read back as 120050
        // kopecks.
        QCOMPARE(Money::parse(m.toScreen()), m);
    }

    // Doubles are rounded to the nearest kopeck, with halves going away from zero. Values outside
    // the range and values that are no number are refused with a zero amount, just as in parsing.
    void fromReal_data() {
        QTest::addColumn<double>("real");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("kopecks");
        QTest::newRow("0") << 0.0 << true << 0LL;
        QTest::newRow("-0") << -0.0 << true << 0LL;
        QTest::newRow("0.07") << 0.07 << true << 7LL;
        QTest::newRow("1200.5") << 1200.5 << true << 120050LL;
        QTest::newRow("1234567.89") << 1234567.89 << true << 123456789LL;
        QTest::newRow("999999999999.99") << 999999999999.99 << true << 99999999999999LL;
        // The sum is 0.30000000000000004 as a double, so the noise in the last digits has to be
        // rounded away to reach 30.
        QTest::newRow("computed 0.1 + 0.2") << 0.1 + 0.2 << true << 30LL;
        // 1000.01 * 20 / 120 is 166.66833..., that is 16666.83 kopecks, which rounds to 16667.
        QTest::newRow("VAT of 1000.01") << 1000.01 * 20 / 120 << true << 16667LL;
        QTest::newRow("below half") << 0.004999 << true << 0LL;
        QTest::newRow("half of a kopeck") << 0.005 << true << 1LL;
        // The nearest double to 1.005 lies slightly below it, and multiplying by 100 gives
        // 100.49999999999999, which plain rounding takes to 100. The expected 101 means that the
        // decimal value the double stands for is what gets rounded. 2.675 below is also stored
        // slightly low.
        QTest::newRow("1.005") << 1.005 << true << 101LL;
        QTest::newRow("2.675") << 2.675 << true << 268LL;
        // Half a kopeck below zero goes to -1, mirroring the positive half. The next row is only a
        // tenth of a kopeck and becomes an ordinary zero.
        QTest::newRow("negative half") << -0.005 << true << -1LL;
        QTest::newRow("tiny negative") << -0.001 << true << 0LL;
        // At this size a float steps by 0.125, so 1234567.88f actually holds 1234567.875. That is
        // 123456787.5 kopecks, and the half goes up to 123456788.
        QTest::newRow("single-precision value") << double(1234567.88f) << true << 123456788LL;
        QTest::newRow("nearly a rouble") << 0.9999 << true << 100LL;
        QTest::newRow("largest") << 9999999999999.99 << true << 999999999999999LL;
        QTest::newRow("too large") << 1e13 << false << 0LL;
        QTest::newRow("huge") << 1e300 << false << 0LL;
        QTest::newRow("tiny") << 1e-300 << true << 0LL;
        // NaN compares false with every number, so a range check that asks whether the value is
        // too large does not catch it.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << 0LL;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0LL;
    }
    void fromReal() {
        QFETCH(double, real);
        QFETCH(bool, ok);
        QFETCH(qint64, kopecks);
        bool read = !ok;
        QCOMPARE(Money::fromReal(real, &read).kopecks(), kopecks);
        QCOMPARE(read, ok);
    }

    // Amounts written to a REAL column and read back are the same to the kopeck, across the whole
    // range and every kopeck value.
    void realColumnRoundTrip() {
        // The connection has a name of its own, which keeps it apart from the default connection
        // and is needed again to remove it at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "money");
        {
            db.setDatabaseName(":memory:");
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE payment (id INTEGER PRIMARY KEY, sum REAL)"));
            QList<qint64> amounts;
            // The rouble values sit at the edges: zero, both sides of the 32-bit signed limit
            // (2147483647 and 2147483648), and the largest accepted amount. With 100 kopeck values
            // for each of the eight, 800 rows are written, the last being 999999999999999 kopecks.
            for (qint64 roubles : {0LL, 1LL, 1200LL, 1234567LL, 2147483647LL, 2147483648LL,
                                   999999999999LL, 9999999999999LL}) {
                for (int k = 0; k < 100; ++k) {
                    amounts << roubles * 100 + k;
                }
            }
            // One transaction covers all the inserts, so the database commits once instead of
            // after every row.
            QVERIFY(db.transaction());
            QVERIFY(q.prepare("INSERT INTO payment (id, sum) VALUES (?, ?)"));
            for (int i = 0; i < amounts.size(); ++i) {
                // The id is the index in the list, which lets the reading loop find the expected
                // amount from the row itself.
                q.addBindValue(i);
                q.addBindValue(Money::fromKopecks(amounts[i]).toReal());
                QVERIFY(q.exec());
            }
            QVERIFY(db.commit());
            QVERIFY(q.exec("SELECT id, sum FROM payment ORDER BY id"));
            int rows = 0;
            while (q.next()) {
                bool ok = false;
                const Money read = Money::fromReal(q.value(1).toDouble(), &ok);
                QVERIFY(ok);
                QCOMPARE(read.kopecks(), amounts[q.value(0).toInt()]);
                ++rows;
            }
            // Without this count, a query that returned no rows or stopped early would pass, since
            // the loop would have compared little or nothing.
            QCOMPARE(rows, amounts.size());
        }
        db.close();
        // The handle must be let go before removeDatabase, which warns that the connection is
        // still in use while a QSqlDatabase or query refers to it. The query is already gone, as
        // it lived in the inner block.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("money");
    }

    // Stored REAL values from the column come back to their screen and kopeck-dash texts.
    void realColumnTexts_data() {
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("dash");
        QTest::newRow("0.07") << 0.07 << "0,07"
                              << "0-07";
        QTest::newRow("1200.5") << 1200.5 << "1 200,50"
                                << "1 200-50";
        QTest::newRow("1200") << 1200.0 << "1 200,00"
                              << "1 200=";
        QTest::newRow("1500") << 1500.0 << "1 500,00"
                              << "1 500=";
        QTest::newRow("1234567.89") << 1234567.89 << "1 234 567,89"
                                    << "1 234 567-89";
        QTest::newRow("999999999999.99") << 999999999999.99 << "999 999 999 999,99"
                                         << "999 999 999 999-99";
    }
    // Unlike the table test above, this starts from a double literal and goes straight to the
    // texts, then back to the double through toReal.
    void realColumnTexts() {
        QFETCH(double, real);
        QFETCH(QString, screen);
        QFETCH(QString, dash);
        const Money m = Money::fromReal(real);
        QCOMPARE(m.toScreen(), nb(screen));
        QCOMPARE(m.toKopeckDash(), nb(dash));
        QCOMPARE(m.toReal(), real);
    }

    void parts() {
        const Money m = Money::fromKopecks(123456789);
        QCOMPARE(m.roubles(), 1234567LL);
        QCOMPARE(m.kopecksPart(), 89);
        QVERIFY(!m.isWhole());
        const Money n = Money::fromKopecks(-1234);
        // The amount splits towards zero: -12,34 gives -12 roubles and 34 kopecks, not -13 and 66.
        // The kopeck part has no sign, so code that puts the two together must take the sign from
        // isNegative.
        QCOMPARE(n.roubles(), -12LL);
        QCOMPARE(n.kopecksPart(), 34);
        QVERIFY(n.isNegative());
        QVERIFY(Money::fromKopecks(120000).isWhole());
        QVERIFY(Money().isZero());
    }

    // Sums of many amounts stay exact, where adding the doubles would drift.
    void arithmetic() {
        Money total;
        double drift = 0;
        for (int i = 0; i < 1000; ++i) {
            total += Money::parse("0,10");
            drift += 0.1;
        }
        QCOMPARE(total, Money::fromKopecks(10000));
        // Guards the point of the test: a thousand additions of 0.1 end near 99.9999999999986, so
        // the exact total above is a real difference from summing doubles.
        QVERIFY(drift != 100.0);
        const Money a = Money::parse("1234567,89");
        const Money b = Money::parse("0,11");
        // 89 and 11 kopecks make 100, so the sum must carry into the roubles.
        QCOMPARE((a + b).toScreen(), nb("1 234 568,00"));
        QCOMPARE((a - b).toScreen(), nb("1 234 567,78"));
        QCOMPARE((b - a).toScreen(), nb("-1 234 567,78"));
        QCOMPARE(-b, Money::fromKopecks(-11));
        total -= a;
        QCOMPARE(total, Money::fromKopecks(10000 - 123456789));
        QVERIFY(b < a);
        QVERIFY(a >= a);
        QVERIFY(a != b);
    }

    // plainText takes any double, not an amount: it keeps more than two decimals and is not held
    // to the range of Money.
    void plainTextOfDouble_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("whole") << 2147483648.0 << "2147483648";
        QTest::newRow("fraction") << 2147483648.5 << "2147483648,5";
        // Three decimals survive here, where an amount would have been rounded to the kopeck.
        QTest::newRow("not rounded") << 2147483647.995 << "2147483647,995";
        QTest::newRow("small") << 0.07 << "0,07";
        QTest::newRow("smallest fixed") << 0.0001 << "0,0001";
        // Small values change to exponent form, with a capital E and at least two exponent digits;
        // 0.0001 above is still written out.
        QTest::newRow("below fixed") << 0.000001 << "1E-06";
        QTest::newRow("negative") << -1234.5 << "-1234,5";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // Sixteen digits before the comma would be needed, so the exponent form takes over; the
        // fifteen-digit row above is still written in full. The comma stays the decimal mark in
        // this form too, as the next row shows.
        QTest::newRow("exponent") << 1e15 << "1E+15";
        QTest::newRow("exponent with digits") << 1.5e20 << "1,5E+20";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    }
    void plainTextOfDouble() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Money::plainText(value), text);
    }
};

QTEST_GUILESS_MAIN(tst_money)
#include "tst_money.moc"
