#include "orders/PurposeText.h"

#include <QtTest>

namespace {
const QString nb = QStringLiteral("\u00A0"); // group separator of the amounts
}

// The purpose as printed: the tax sentence of each choice and the length of field 24.
class TestPurposeText : public QObject {
    Q_OBJECT
private slots:
    void taxSentence_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        const QString purpose = "Оплата по счету 17";
        QTest::addColumn<int>("length"); // of field 24 with "Оплата по счету 17" (18)
        QTest::newRow("sum and VAT") << "Сумму платежа и НДС"
                                     << "Сумма 1" + nb + "200=, в т.ч. НДС(20%) 200=." << 18 + 36;
        QTest::newRow("sum only") << "Только сумму платежа"
                                  << "Сумма 1" + nb + "200=." << 18 + 14;
        QTest::newRow("VAT only") << "Только сумму НДС"
                                  << "В т.ч. НДС(20%) 200=." << 18 + 22;
        QTest::newRow("leave the text") << "Не изменять текст"
                                        << "" << 18;
        QTest::newRow("unknown or empty") << ""
                                          << "" << 18;
    }
    void taxSentence() {
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        const QString sentence = PurposeText::taxSentence(mode, "1" + nb + "200=", "20", "200=");
        QCOMPARE(sentence, expected);
        QTEST(PurposeText::printedLength("Оплата по счету 17", sentence), "length");
        QTEST(PurposeText::printedLength("Оплата по счету 17", mode, Money::fromKopecks(120000), 20,
                                         Money::fromKopecks(20000)),
              "length");
    }

    // Field 24 counts as printed: a line break of the text is one character, as is the break
    // before the sentence; 210 is the most it may hold.
    void purposeLength() {
        QCOMPARE(PurposeText::printedLength("раз\r\nдва", ""), 7);
        QCOMPARE(PurposeText::printedLength("раз\nдва\rтри", ""), 11);
        QCOMPARE(PurposeText::printedLength("", "Сумма 5=."), 10);
        QVERIFY(PurposeText::withinLimit(210));
        QVERIFY(!PurposeText::withinLimit(211));
        QCOMPARE(PurposeText::tooLongMessage(),
                 QString("Назначение платежа не должно превышать 210 символов"));
    }
};

QTEST_APPLESS_MAIN(TestPurposeText)
#include "tst_purposetext.moc"
