// Price and tax arithmetic: the four inclusion modes and the refused one.
#include "data/Money.h"
#include "orders/CalculatePrice.h"

#include <QtTest>

// Fills a PriceInfo record with a price, two tax rates and two flags, lets CalculatePrice work on
// it in place, and compares the taxes and the prices with and without them against worked values.
// The record is both input and output: the call must leave the inputs alone, and on refusal the
// outputs as well. Whether a call succeeded is told by the returned result, not by the record.
// Exact doubles are checked first, then their rounding to kopecks through Money, and last the
// refused combination of flags and the recovery from it.
class tst_price : public QObject {
    Q_OBJECT
private slots:
    void modes_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("nds");
        QTest::addColumn<int>("nsp");
        QTest::addColumn<bool>("ndsIn");
        QTest::addColumn<bool>("nspIn");
        QTest::addColumn<double>("ndsSum");
        QTest::addColumn<double>("nspSum");
        QTest::addColumn<double>("withTaxes");
        QTest::addColumn<double>("withoutTaxes");
        // Worked values.
        QTest::newRow("VAT included") << 120.0 << 20 << 0 << true << false //
                                      << 20.0 << 0.0 << 120.0 << 100.0;
        // VAT comes first, 100 * 20 % = 20, then sales tax on the price with VAT, 120 * 5 % = 6,
        // which makes 126.
        QTest::newRow("neither included") << 100.0 << 20 << 5 << false << false //
                                          << 20.0 << 6.0 << 126.0 << 100.0;
        // The row above taken backwards: 126 / 1,05 = 120 leaves 6 of sales tax, and 120 / 1,2 =
        // 100 leaves 20 of VAT. The sales tax has to come off first, as it was put on last.
        QTest::newRow("both included") << 126.0 << 20 << 5 << true << true //
                                       << 20.0 << 6.0 << 126.0 << 100.0;
        // VAT included, sales tax on top of the price as entered.
        QTest::newRow("VAT included, sales tax added") << 120.0 << 20 << 5 << true << false //
                                                       << 20.0 << 6.0 << 126.0 << 100.0;
        // Sales tax is worked out on the price with VAT when neither is included.
        QTest::newRow("sales tax on the gross") << 200.0 << 10 << 10 << false << false //
                                                << 20.0 << 22.0 << 242.0 << 200.0;
        // Rates of 0.
        QTest::newRow("rate 0, VAT included") << 1000.0 << 0 << 0 << true << false //
                                              << 0.0 << 0.0 << 1000.0 << 1000.0;
        // With rates of 0 the flags must make no difference, so the rows around this one expect
        // the same four results.
        QTest::newRow("rate 0, neither included") << 1000.0 << 0 << 0 << false << false //
                                                  << 0.0 << 0.0 << 1000.0 << 1000.0;
        QTest::newRow("rate 0, both included") << 1000.0 << 0 << 0 << true << true //
                                               << 0.0 << 0.0 << 1000.0 << 1000.0;
        // Only the sales tax is left to take out: 105 / 1,05 = 100. The VAT flag is set all the
        // same, because sales tax included without it is refused.
        QTest::newRow("VAT 0, sales tax 5 included") << 105.0 << 0 << 5 << true << true //
                                                     << 0.0 << 5.0 << 105.0 << 100.0;
        QTest::newRow("sales tax 0, VAT 18 added") << 100.0 << 18 << 0 << false << false //
                                                   << 18.0 << 0.0 << 118.0 << 100.0;
        // A price of 0 is valid input and gives zeros, not an error.
        QTest::newRow("zero price") << 0.0 << 20 << 5 << true << true //
                                    << 0.0 << 0.0 << 0.0 << 0.0;
        // The payment editor's call: 1200 with VAT 20 included.
        QTest::newRow("payment 1200") << 1200.0 << 20 << 0 << true << false //
                                      << 200.0 << 0.0 << 1200.0 << 1000.0;
    }
    void modes() {
        QFETCH(double, price);
        QFETCH(int, nds);
        QFETCH(int, nsp);
        QFETCH(bool, ndsIn);
        QFETCH(bool, nspIn);
        PriceInfo info;
        info.Price = price;
        info.NDS = nds;
        info.NSP = nsp;
        info.NDSIn = ndsIn;
        info.NSPIn = nspIn;
        const CalculatePriceResult result = CalculatePrice(info);
        QVERIFY(result.ok());
        QCOMPARE(result.number, 0);
        QVERIFY(result.description.isEmpty());
        // QTEST compares with the column of that name in the current row. Doubles are compared
        // with a tiny relative tolerance, which shrinks to nothing at 0, so where 0.0 is expected
        // the result must be exactly 0.
        QTEST(info.NDSSum, "ndsSum");
        QTEST(info.NSPSum, "nspSum");
        QTEST(info.PriceWithTaxes, "withTaxes");
        QTEST(info.PriceWithoutTaxes, "withoutTaxes");
        // Inputs are left as given.
        QCOMPARE(info.Price, price);
        QCOMPARE(info.NDS, nds);
        QCOMPARE(info.NSP, nsp);
        QCOMPARE(info.NDSIn, ndsIn);
        QCOMPARE(info.NSPIn, nspIn);
    }

    // Amounts are computed in double precision and rounded to the kopeck by whoever shows them.
    void kopecksOfTheResults_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("net");
        // VAT 166,668 and net 833,342 are rounded separately to 166,67 and 833,34, and still add
        // up to 1000,01.
        QTest::newRow("1000,01 at 20 %") << "1000,01" << 20 << "166,67"
                                         << "833,34";
        QTest::newRow("1200 at 20 %") << "1200" << 20 << "200,00"
                                      << "1 000,00";
        // 100 * 18 / 118 = 15,254 and the net is 84,746, so one goes down and the other up.
        QTest::newRow("100 at 18 %") << "100" << 18 << "15,25"
                                     << "84,75";
        QTest::newRow("1 234 567,88 at 20 %") << "1234567,88" << 20 << "205 761,31"
                                              << "1 028 806,57";
        // Fourteen digits counting the kopecks, close to the fifteen or so that a double can hold,
        // so a careless extra step in the arithmetic could show in the last one.
        QTest::newRow("999 999 999 999,99 at 18 %")
            << "999999999999,99" << 18 << "152 542 372 881,35"
            << "847 457 627 118,64";
        // The VAT is 0,0017 and vanishes in rounding, while the net of 0,0083 rounds back to the
        // whole kopeck.
        QTest::newRow("0,01 at 20 %") << "0,01" << 20 << "0,00"
                                      << "0,01";
        // The smallest round case: 0,06 / 6 is exactly one kopeck of VAT.
        QTest::newRow("0,06 at 20 %") << "0,06" << 20 << "0,01"
                                      << "0,05";
    }
    void kopecksOfTheResults() {
        QFETCH(QString, amount);
        QFETCH(int, rate);
        QFETCH(QString, vat);
        QFETCH(QString, net);
        PriceInfo info;
        info.Price = Money::parse(amount).toReal();
        info.NDS = rate;
        // The sales tax fields keep their defaults, so the expected figures hold only while a new
        // record means no sales tax.
        info.NDSIn = true;
        QVERIFY(CalculatePrice(info).ok());
        const QString nbsp(QChar(Money::GroupSeparator));
        // The rows are written with plain spaces to stay readable; toScreen() groups with Money's
        // own separator, so the expected text is converted first.
        QCOMPARE(Money::fromReal(info.NDSSum).toScreen(), vat.replace(u' ', nbsp));
        QCOMPARE(Money::fromReal(info.PriceWithoutTaxes).toScreen(), net.replace(u' ', nbsp));
        // Going through a double and back must return the very amount that was typed.
        QCOMPARE(Money::fromReal(info.PriceWithTaxes), Money::parse(amount));
    }

    void vatOf1000_01() {
        PriceInfo info;
        info.Price = 1000.01;
        info.NDS = 20;
        info.NDSIn = true;
        QVERIFY(CalculatePrice(info).ok());
        // The formula is repeated here and the next check uses a figure worked out apart from it,
        // 20000,2 / 120 = 166,668333, so an error in the formula can't confirm itself.
        QCOMPARE(info.NDSSum, 1000.01 * 20 / 120);
        QVERIFY(qAbs(info.NDSSum - 166.668333) < 1e-6);
        QCOMPARE(Money::fromReal(info.NDSSum).toKopeckDash(), QString("166-67"));
    }

    // Sales tax included without VAT included is refused; the outputs keep what they held.
    void salesTaxIncludedWithoutVat_data() {
        QTest::addColumn<int>("nds");
        QTest::addColumn<int>("nsp");
        QTest::newRow("both rates") << 20 << 5;
        // The refusal depends on the flags alone: it comes even when both rates are 0 and the
        // taxes would amount to nothing.
        QTest::newRow("rates 0") << 0 << 0;
    }
    void salesTaxIncludedWithoutVat() {
        QFETCH(int, nds);
        QFETCH(int, nsp);
        PriceInfo info;
        info.Price = 126;
        info.NDS = nds;
        info.NSP = nsp;
        info.NDSIn = false;
        info.NSPIn = true;
        // The four outputs get different values that are not 0, so that clearing, computing or
        // swapping any of them before the refusal would be noticed.
        info.PriceWithTaxes = 1.5;
        info.PriceWithoutTaxes = 2.5;
        info.NDSSum = 3.5;
        info.NSPSum = 4.5;
        // A copy of the whole record, so the comparison at the end covers the inputs as well as
        // the outputs.
        const PriceInfo before = info;
        const CalculatePriceResult result = CalculatePrice(info);
        QVERIFY(!result.ok());
        // The number is compared with the literal as well as with the constant, so changing the
        // constant's value fails here.
        QCOMPARE(result.number, -2147221503);
        QCOMPARE(result.number, CalculatePriceErrorNumber);
        QCOMPARE(result.source, QString("CalculatePrice"));
        QCOMPARE(result.description,
                 QString("Ошибка при вычислении цены: Если НСП в том числе, то и НДС тоже должен "
                         "быть в цене."));
        QVERIFY(info == before);
    }

    // A failed call followed by a good one on the same record: the record is usable again.
    void recordReusedAfterFailure() {
        PriceInfo info;
        info.Price = 126;
        info.NDS = 20;
        info.NSP = 5;
        info.NSPIn = true;
        // NDSIn has not been set yet, so the refusal relies on its being false in a new record.
        QVERIFY(!CalculatePrice(info).ok());
        // Only the flag is changed and no field is reset, so the same record must now give the
        // figures of the "both included" row.
        info.NDSIn = true;
        QVERIFY(CalculatePrice(info).ok());
        QCOMPARE(info.NSPSum, 6.0);
        QCOMPARE(info.NDSSum, 20.0);
    }
};

QTEST_GUILESS_MAIN(tst_price)
#include "tst_price.moc"
