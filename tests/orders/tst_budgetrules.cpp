// The allowed forms of the budget fields of a payment order, without windows.
#include "orders/BudgetRules.h"

#include <QtTest>

// QTest handles each data column by its metatype, so Qt has to know the enum for fieldForms_data
// to declare a column of it and for fieldForms to fetch it.
Q_DECLARE_METATYPE(BudgetRules::Field)

class tst_budgetrules : public QObject {
    Q_OBJECT
private slots:
    // Feeds fieldForms, which Qt Test runs once per row. Many rows come in near pairs that tie a
    // refusal to one cause: twenty digits of KBK pass and nineteen do not, ГД.00.2026 passes and
    // ГД.01.2026 does not, and INN 7727406021 differs from the accepted 7727406020 in its last
    // digit alone.
    void fieldForms_data() {
        QTest::addColumn<BudgetRules::Field>("field");
        QTest::addColumn<QString>("value");
        // The word is a field number such as поле 101, so a refusal that names another field fails
        // the row as well.
        QTest::addColumn<QString>("refused"); // a word of the message, empty when accepted
        using B = BudgetRules;
        // A lone 0 is accepted for KBK, OKTMO, basis, period, document number and date, UIN and
        // payer KPP, while an empty value is refused wherever the table tries one. Twenty zeros in
        // the KBK or UIN do not count as that 0 and are refused.
        const struct {
            const char* name;
            B::Field field;
            const char* value;
            const char* refused;
        } cases[] = {
            {"status 01", B::Status, "01", ""},
            {"status typed 24", B::Status, "24", ""},
            {"status one digit", B::Status, "1", "поле 101"},
            {"status with its meaning", B::Status, "01 юридическое лицо", "поле 101"},
            {"status empty", B::Status, "", "поле 101"},
            {"kbk", B::Kbk, "18201061201010000510", ""},
            {"kbk 0", B::Kbk, "0", ""},
            {"kbk 19 digits", B::Kbk, "1820106120101000051", "поле 104"},
            {"kbk letter", B::Kbk, "1820106120101000051X", "поле 104"},
            {"kbk all zeros", B::Kbk, "00000000000000000000", "поле 104"},
            {"kbk empty", B::Kbk, "", "поле 104"},
            {"oktmo 8", B::Oktmo, "45382000", ""},
            {"oktmo 11", B::Oktmo, "45382000001", ""},
            {"oktmo 0", B::Oktmo, "0", ""},
            {"oktmo 9", B::Oktmo, "453820001", "поле 105"},
            {"basis ТП", B::Basis, "ТП", ""},
            {"basis 0", B::Basis, "0", ""},
            {"basis lower case", B::Basis, "тп", "поле 106"},
            {"basis latin", B::Basis, "TP", "поле 106"},
            {"basis three", B::Basis, "ТПП", "поле 106"},
            {"period month", B::Period, "МС.02.2026", ""},
            {"period quarter", B::Period, "КВ.01.2026", ""},
            {"period half-year", B::Period, "ПЛ.01.2026", ""},
            {"period year", B::Period, "ГД.00.2026", ""},
            {"period date", B::Period, "28.02.2026", ""},
            {"period 0", B::Period, "0", ""},
            {"period month 13", B::Period, "МС.13.2026", "поле 107"},
            {"period quarter 5", B::Period, "КВ.05.2026", "поле 107"},
            {"period year 01", B::Period, "ГД.01.2026", "поле 107"},
            {"period no date", B::Period, "30.02.2026", "поле 107"},
            {"period short", B::Period, "МС.2.2026", "поле 107"},
            {"docnumber", B::DocNumber, "123456789012345", ""},
            {"docnumber 0", B::DocNumber, "0", ""},
            {"docnumber 16", B::DocNumber, "1234567890123456", "поле 108"},
            {"docnumber empty", B::DocNumber, "", "поле 108"},
            {"docdate", B::DocDate, "15.01.2026", ""},
            {"docdate 0", B::DocDate, "0", ""},
            {"docdate iso", B::DocDate, "2026-01-15", "поле 109"},
            {"docdate no such day", B::DocDate, "31.04.2026", "поле 109"},
            {"uin 20", B::Uin, "18209965260012345678", ""},
            {"uin 25", B::Uin, "1820996526001234567890123", ""},
            {"uin 0", B::Uin, "0", ""},
            {"uin 21", B::Uin, "182099652600123456789", "поле 22"},
            {"uin zeros", B::Uin, "00000000000000000000", "поле 22"},
            {"payer inn", B::PayerInn, "7727406020", ""},
            {"payer inn missing", B::PayerInn, "", "поле 60"},
            {"payer inn check digit", B::PayerInn, "7727406021", "поле 60"},
            {"payee inn missing", B::PayeeInn, "", "поле 61"},
            {"payer kpp 0", B::PayerKpp, "0", ""},
            {"payer kpp", B::PayerKpp, "770801001", ""},
            {"payer kpp missing", B::PayerKpp, "", "поле 102"},
            {"payee kpp 8", B::PayeeKpp, "77080100", "поле 103"},
            {"payee kpp missing", B::PayeeKpp, "", "поле 103"},
        };
        // The table holds plain char pointers, so the Cyrillic text is decoded from UTF-8 here;
        // the values must be streamed in the order the columns were added.
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.field << QString::fromUtf8(c.value)
                                  << QString::fromUtf8(c.refused);
    }
    void fieldForms() {
        QFETCH(BudgetRules::Field, field);
        QFETCH(QString, value);
        QFETCH(QString, refused);
        const QString message = BudgetRules::check(field, value);
        // The two cases need separate checks: every string contains the empty string, so testing
        // contains(refused) alone would let an accepted row pass even when check returned a
        // message.
        if (refused.isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(refused), qPrintable(message));
    }

    // The whole order: the first refused field in the page's order, and the preset passes.
    void wholeOrder() {
        // An absent payer KPP goes through payerKpp and becomes 0, a form the field check accepts;
        // left empty, it would itself be refused.
        const TaxIds payer{QStringLiteral("7707083893"), BudgetRules::payerKpp(QString())};
        const TaxIds payee{BudgetRules::TreasuryInn, BudgetRules::TreasuryKpp};
        QCOMPARE(payer.kpp, QStringLiteral("0"));
        BudgetFields f = BudgetRules::singleTaxPayment();
        QVERIFY(f.isBudget());
        QVERIFY2(BudgetRules::check(f, payer, payee).ok(),
                 qPrintable(BudgetRules::check(f, payer, payee).error));

        // Both fields are wrong at once, month 13 and a one-digit UIN, so the verdict shows which
        // of them is reported first: the period.
        f.period = QStringLiteral("МС.13.2026");
        f.uin = QStringLiteral("1");
        EditorVerdict v = BudgetRules::check(f, payer, payee);
        QCOMPARE(v.field, int(BudgetRules::Period));
        f.period = QStringLiteral("0");
        v = BudgetRules::check(f, payer, payee);
        QCOMPARE(v.field, int(BudgetRules::Uin));
        f.uin = QStringLiteral("0");
        // The budget fields are all valid again by now, so the payee's empty KPP is what is left
        // to refuse; no 0 stands in for it as payerKpp provides for the payer.
        v = BudgetRules::check(f, payer, TaxIds{BudgetRules::TreasuryInn, QString()});
        QCOMPARE(v.field, int(BudgetRules::PayeeKpp));
        QVERIFY(!BudgetFields().isBudget());
    }
};

QTEST_GUILESS_MAIN(tst_budgetrules)
#include "tst_budgetrules.moc"
