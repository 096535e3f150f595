// The payment editors' arithmetic and texts, the money boxes' filter and the journal interval's
// stored form, without windows.
#include "data/Money.h"
#include "orders/PaymentOrder.h"
#include "orders/PaymentPreview.h"
#include "orders/PaymentRules.h"
#include "payments/JournalInterval.h"
#include "payments/MoneyBoxValidator.h"

#include <QLocale>
#include <QtTest>

namespace {
const QString nb = QString(QChar(0x00A0)); // the group separator of formatted amounts
}

// Qt Test runs each slot once per row of the slot with the same name and the ending _data, and
// QFETCH reads the row's columns by name. Slots without such a partner run once. The functions
// under test are called directly with texts, flags and dates, so a failing row points at a rule
// and not at a window.
class tst_paymentrules : public QObject {
    Q_OBJECT
private slots:
    // The save checks, first failure first.
    void saveChecks_data() {
        QTest::addColumn<bool>("payer");
        QTest::addColumn<bool>("payee");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<bool>("accountChosen");
        // The field is held as an int so that -1 can stand for "no field to blame", beside the
        // values of the enum.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("error");
        // Every condition fails in this row, so it passes only while the payer is checked before
        // everything else.
        QTest::newRow("nothing chosen")
            << false << false << 0 << false << int(PaymentRules::PayerAccount)
            << PaymentRules::PayerMissing;
        // The account arguments look fine here, yet the missing payee must still be reported.
        QTest::newRow("no payee") << true << false << 2 << true << int(PaymentRules::Payee)
                                  << PaymentRules::PayeeMissing;
        // With no accounts none can be chosen either, so two checks fail at once; the one that
        // counts the accounts must win over the one that asks for a choice.
        QTest::newRow("payee without accounts")
            << true << true << 0 << false << int(PaymentRules::PayeeHasNoAccount)
            << PaymentRules::PayeeWithoutAccount;
        QTest::newRow("no account chosen")
            << true << true << 2 << false << int(PaymentRules::PayeeAccount)
            << PaymentRules::PayeeAccountMissing;
        QTest::newRow("complete") << true << true << 1 << true << -1 << QString();
    }
    void saveChecks() {
        QFETCH(bool, payer);
        QFETCH(bool, payee);
        QFETCH(int, accounts);
        QFETCH(bool, accountChosen);
        QFETCH(int, field);
        QFETCH(QString, error);
        const EditorVerdict verdict = PaymentRules::check(payer, payee, accounts, accountChosen);
        QCOMPARE(verdict.field, field);
        QCOMPARE(verdict.error, error);
        // Ties ok() to the field: a verdict is good exactly when the field is negative, so the two
        // can't drift apart.
        QCOMPARE(verdict.ok(), field < 0);
    }

    void preview_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("vatBox");
        QTest::addColumn<QString>("preview");
        const QString head = "<Назначение платежа>";
        // 1200 * 20 / 120 = 200. The box shows "200,00", while the sentence writes an amount
        // without kopecks with an equals sign, "200=".
        QTest::newRow("whole amount, both")
            << "1200"
            << "20" << PaymentChoices::AmountAndVat << "200,00"
            << head + "\n Сумма 1" + nb + "200=, в т.ч. НДС(20%) 200=";
        // 1234,50 * 18 / 118 = 188,3136, rounded to 188,31. Kopecks follow a dash in the sentence,
        // and "1234,5" is filled up to "-50".
        QTest::newRow("kopecks, both")
            << "1234,5"
            << "18" << PaymentChoices::AmountAndVat << "188,31"
            << head + "\n Сумма 1" + nb + "234-50, в т.ч. НДС(18%) 188-31";
        // The choice changes only the sentence: the VAT box is still filled, with 1000,01 * 20 /
        // 120 = 166,668 rounded to 166,67.
        QTest::newRow("amount only") << "1000,01"
                                     << "20" << PaymentChoices::AmountOnly << "166,67"
                                     << head + "\n Сумма 1" + nb + "000-01";
        QTest::newRow("VAT only") << "120"
                                  << "20" << PaymentChoices::VatOnly << "20,00"
                                  << head + "\n В т.ч. НДС(20%) 20=";
        QTest::newRow("text only") << "120"
                                   << "20" << PaymentChoices::TextOnly << "20,00" << head;
        // Empty boxes count as 0 and still give a full sentence, with a rate of 0%.
        QTest::newRow("empty boxes") << ""
                                     << "" << PaymentChoices::AmountAndVat << "0,00"
                                     << head + "\n Сумма 0=, в т.ч. НДС(0%) 0=";
        QTest::newRow("rate 0") << "500"
                                << "0" << PaymentChoices::AmountAndVat << "0,00"
                                << head + "\n Сумма 500=, в т.ч. НДС(0%) 0=";
        // An amount already grouped with no-break spaces must be readable again. The VAT is
        // 1234567,89 / 6 = 205761,315, an exact half kopeck, which goes up to 205761,32.
        QTest::newRow("formatted amount")
            << "1" + nb + "234" + nb + "567,89"
            << "20" << PaymentChoices::AmountAndVat << "205" + nb + "761,32"
            << head + "\n Сумма 1" + nb + "234" + nb + "567-89, в т.ч. НДС(20%) 205" + nb +
                   "761-32";
        QTest::newRow("lone comma")
            << ","
            << "20" << PaymentChoices::AmountOnly << "0,00" << head + "\n Сумма 0=";
    }
    void preview() {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, choice);
        QFETCH(QString, vatBox);
        QFETCH(QString, preview);
        // The typed VAT of 999,99 is there to be ignored, since the fourth argument asks for
        // recalculation. No row expects it, so a typed value that slipped through would fail them
        // all.
        const PaymentPreview::Result r =
            PaymentPreview::compute(amount, rate, "999,99", true, choice);
        QCOMPARE(r.vatText, vatBox);
        QCOMPARE(r.preview, preview);
    }

    // Without recalculating, the VAT is what was typed, however far from the computed one.
    void typedVatKept() {
        // Recalculating would give 1200 * 20 / 120 = 200; the expected 150 shows that the flag
        // false keeps the typed figure in the value, the box and the sentence alike.
        const PaymentPreview::Result r =
            PaymentPreview::compute("1200", "20", "150", false, PaymentChoices::AmountAndVat);
        QCOMPARE(r.vat, Money::fromKopecks(15000));
        QCOMPARE(r.vatText, "150,00");
        QVERIFY(r.preview.endsWith("НДС(20%) 150="));
    }

    // Amounts a float would not keep to the kopeck.
    void exactAmounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<qint64>("vatKopecks");
        // 123456789 / 6 = 20576131,5 kopecks, so this row also fixes that a half is rounded up.
        QTest::newRow("1 234 567,89") << "1234567,89" << qint64(123456789) << qint64(20576132);
        // Another exact half: 9876543210987 / 6 = 1646090535164,5 kopecks. The amount is also far
        // beyond 32 bits, hence the qint64 columns.
        QTest::newRow("98 765 432 109,87")
            << "98765432109,87" << qint64(9876543210987) << qint64(1646090535165);
        // The VAT is a sixth of a kopeck and rounds to 0.
        QTest::newRow("0,01") << "0,01" << qint64(1) << qint64(0);
        // 16777217 is 2^24 + 1, the first whole number a 32-bit float can't hold; it would come
        // back as 16777216.
        QTest::newRow("16 777 217 (beyond float)")
            << "16777217" << qint64(1677721700) << qint64(279620283);
    }
    void exactAmounts() {
        QFETCH(QString, amount);
        QFETCH(qint64, kopecks);
        QFETCH(qint64, vatKopecks);
        const PaymentPreview::Result r =
            PaymentPreview::compute(amount, "20", "", true, PaymentChoices::AmountAndVat);
        QCOMPARE(r.amount.kopecks(), kopecks);
        QCOMPARE(r.vat.kopecks(), vatKopecks);
        // What goes into the REAL column reads back as the same amount.
        QCOMPARE(Money::fromReal(r.amount.toReal()).kopecks(), kopecks);
    }

    void moneyBoxText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "0,00";
        QTest::newRow("lone comma") << ","
                                    << "0,00";
        QTest::newRow("comma fraction") << "12,5"
                                        << "12,50";
        QTest::newRow("grouping") << "1234567"
                                  << "1" + nb + "234" + nb + "567,00";
        // Deleting the 1 from "1 234,50" leaves the separator in front. It must be skipped, not
        // make the amount unreadable.
        QTest::newRow("separator left at the front after editing") << nb + "234,50"
                                                                   << "234,50";
        // 0,125 is exact in binary, so this is a true half: it goes up to 0,13, where rounding to
        // even would give 0,12.
        QTest::newRow("three fraction digits round") << "0,125"
                                                     << "0,13";
    }
    void moneyBoxText() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(PaymentPreview::moneyBoxText(typed), shown);
    }

    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("digits") << "20" << 20;
        QTest::newRow("leading zeros") << "007" << 7;
        // Reading stops at the first character that is not a digit; the 3 after the letters is not
        // joined on to make 123.
        QTest::newRow("digits then other") << "12ab3" << 12;
        QTest::newRow("no leading digit") << "x5" << 0;
        // A number too big for an int stops at the largest int instead of wrapping round to some
        // other value.
        QTest::newRow("beyond 32 bits") << "99999999999" << 2147483647;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(PaymentPreview::leadingNumber(text), number);
    }

    void moneyBoxValidator_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("digits") << "125" << true << "125";
        QTest::newRow("full stop becomes comma") << "12.5" << true << "12,5";
        QTest::newRow("second comma") << "12,5," << false << "";
        // A full stop is taken as a comma, so it is refused once the text has a comma.
        QTest::newRow("full stop after comma") << "12,5." << false << "";
        QTest::newRow("letter") << "12a" << false << "";
        QTest::newRow("plain space dropped, as typing drops it") << "1 2" << true << "12";
        QTest::newRow("minus") << "-5" << false << "";
        // The no-break space stays, unlike the plain space two rows above, because formatted
        // amounts contain it.
        QTest::newRow("formatted amount") << "1" + nb + "234,50" << true << "1" + nb + "234,50";
        QTest::newRow("separator left after deleting a digit")
            << nb + "234,50" << true << nb + "234,50";
        QTest::newRow("too large to keep") << "99999999999999" << false << "";
        // Thirteen digits before the comma pass and the fourteen of the row above do not; a change
        // of the limit has to move both rows.
        QTest::newRow("largest amount") << "9999999999999,99" << true << "9999999999999,99";
        QTest::newRow("empty") << "" << true << "";
    }
    void moneyBoxValidator() {
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        MoneyBoxValidator v;
        QString text = input;
        int pos = int(text.size());
        // validate() takes the text by reference and may rewrite it, so a copy of the input is
        // passed and looked at afterwards.
        const QValidator::State state = v.validate(text, pos);
        // Intermediate counts as accepted too, since only Invalid makes an input box refuse the
        // change.
        QCOMPARE(state != QValidator::Invalid, accepted);
        // For refused input the result column is just a filler and is not compared.
        if (accepted)
            QCOMPARE(text, result);
    }

    void intervalText_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 March 2002") << QDate(2002, 3, 1) << "3/1/2002";
        QTest::newRow("1 May 2002") << QDate(2002, 5, 1) << "5/1/2002";
        // Swapping day and month would still give a valid date, 11 May, so only comparing the
        // value reveals a wrong order.
        QTest::newRow("5 November 2002") << QDate(2002, 11, 5) << "11/5/2002";
        QTest::newRow("31 December 2026") << QDate(2026, 12, 31) << "12/31/2026";
    }
    void intervalText() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(JournalInterval::toText(date), text);
        // The same row is used in both directions, so what is stored reads back as the same date.
        QCOMPARE(JournalInterval::fromText(text), date);
    }

    // Read back month first whatever the system's date format is.
    void intervalTextIgnoresLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
    }
    void intervalTextIgnoresLocale() {
        QFETCH(QLocale, locale);
        // A default-constructed QLocale is a copy of the current default, which is what has to be
        // put back.
        const QLocale before;
        QLocale::setDefault(locale);
        // Both 5 and 3 can be a month, so a locale that puts the day first would show up as a
        // wrong date, not as a failed parse.
        const QString text = JournalInterval::toText(QDate(2002, 5, 3));
        const QDate back = JournalInterval::fromText("5/3/2002");
        // The default is restored before the comparisons because a failing QCOMPARE returns at
        // once and would leave the row's locale to the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(text, "5/3/2002");
        QCOMPARE(back, QDate(2002, 5, 3));
    }

    void intervalTextMalformed_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("dotted day first") << "01.05.2002";
        QTest::newRow("ISO") << "2002-05-01";
        QTest::newRow("month 13") << "13/1/2002";
        // Each part is within its own range here; only the calendar rules the date out, and it
        // must not roll over into March.
        QTest::newRow("31 February") << "2/31/2002";
        // A short year is refused rather than assigned to a century.
        QTest::newRow("two-digit year") << "5/1/02";
        QTest::newRow("letters") << "May/1/2002";
        QTest::newRow("four parts") << "5/1/2002/1";
    }
    void intervalTextMalformed() {
        QFETCH(QString, text);
        // fromText() reports bad text by an invalid date, so callers have to test isValid() before
        // using it.
        QVERIFY(!JournalInterval::fromText(text).isValid());
    }

    // Days are written without a leading zero and months in the genitive, as in "1 января"; the
    // caption is compared whole, so its wording and spacing count too.
    void caption() {
        QCOMPARE(JournalInterval::caption(QDate(2026, 1, 1), QDate(2026, 12, 31)),
                 "Журнал: Платежные поручения с 1 января 2026 г. по 31 "
                 "декабря 2026 г.");
    }
};

// This main creates a QCoreApplication only, so a test added here must not create widgets.
QTEST_GUILESS_MAIN(tst_paymentrules)
#include "tst_paymentrules.moc"
