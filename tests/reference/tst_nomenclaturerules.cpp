// The arithmetic of the nomenclature panel and editors (through Money and CalculatePrice), the
// price box's keys and the checks of the nomenclature and unit editors.
#include "reference/NomenclatureRules.h"

#include <QtTest>

using namespace NomenclatureRules;

// Lets QtTest store EditorTaxes in a data column: addColumn and QFETCH both need the type known to
// the meta-type system.
Q_DECLARE_METATYPE(NomenclatureRules::EditorTaxes)

namespace {

// Builds a record whose price and rates are QVariant, so that a test can pass a null one as a
// database row would hold it. Sales tax is off unless the caller asks for it.
NomenclatureRecords::Item item(const QVariant& price, bool isNds, const QVariant& nds, bool ndsIn,
                               bool isNsp = false, const QVariant& nsp = 0, bool nspIn = false) {
    NomenclatureRecords::Item i;
    i.id = 1;
    i.name = QStringLiteral("Бумага");
    i.price = price;
    i.isNds = isNds;
    i.nds = nds;
    i.ndsIn = ndsIn;
    i.isNsp = isNsp;
    i.nsp = nsp;
    i.nspIn = nspIn;
    return i;
}

EditorTaxes taxesOf(const QString& price, bool nds, const QString& ndsRate, bool ndsIn,
                    bool nsp = false, const QString& nspRate = {}, bool nspIn = false) {
    // Filled by position, so this order must follow the fields of EditorTaxes. Several neighbours
    // share a type or convert to one another, and a swap could still compile.
    return {price, nds, ndsRate, ndsIn, nsp, nspRate, nspIn};
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once per
// row, and QFETCH finds columns by name and type, so the two functions must change together.
class tst_nomenclaturerules : public QObject {
    Q_OBJECT
private slots:
    void figures_data() {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("text");
        // The cast matters: a plain 0 is an int, which does not match the qint64 column.
        QTest::newRow("zero") << qint64(0) << "0,00";
        QTest::newRow("kopecks") << qint64(7) << "0,07";
        QTest::newRow("no grouping") << qint64(1250000) << "12500,00";
        // The sign appears once, in front, and the remainder keeps two digits: -307 is -3 roubles
        // and 07 kopecks.
        QTest::newRow("negative") << qint64(-307) << "-3,07";
    }
    void figures() {
        QFETCH(qint64, kopecks);
        QFETCH(QString, text);
        QCOMPARE(figure(Money::fromKopecks(kopecks)), text);
    }

    void priceCells() {
        // A missing price leaves the cell blank, which keeps it apart from a real price of 0,00.
        QCOMPARE(priceCell(QVariant()), QString());
        QCOMPARE(priceCell(12.5), QString("12,50"));
        // Half a kopeck rounds up, and the thousands are not grouped.
        QCOMPARE(priceCell(1000.005), QString("1000,01"));
    }

    void editorAmounts_data() {
        QTest::addColumn<EditorTaxes>("taxes");
        QTest::addColumn<QString>("nds");
        QTest::addColumn<QString>("nsp");
        // Included tax is taken out of the price: 118 * 18 / 118 = 18,00. On top, in the next row,
        // it is added to the price: 118 * 18 / 100 = 21,24.
        QTest::newRow("118 at 18 included") << taxesOf("118", true, "18", true) << "18,00"
                                            << "0,00";
        QTest::newRow("118 at 18 on top") << taxesOf("118", true, "18", false) << "21,24"
                                          << "0,00";
        QTest::newRow("VAT not applying") << taxesOf("118", false, "18", true) << "0,00"
                                          << "0,00";
        // An empty price or rate counts as zero in the editor, so the amounts stay readable while
        // the user is still typing.
        QTest::newRow("empty price") << taxesOf("", true, "20", true) << "0,00"
                                     << "0,00";
        QTest::newRow("empty rate") << taxesOf("100", true, "", false) << "0,00"
                                    << "0,00";
        // Sales tax is charged on the price with VAT: 100 * 20% = 20, then 120 * 5% = 6.
        QTest::newRow("both on top")
            << taxesOf("100", true, "20", false, true, "5", false) << "20,00"
            << "6,00";
        // The same sums backwards, sales tax first: 126 * 5 / 105 = 6 leaves 120, and 120 * 20 /
        // 120 = 20.
        QTest::newRow("both included")
            << taxesOf("126", true, "20", true, true, "5", true) << "20,00"
            << "6,00";
        // 1000,01 * 20 / 120 = 166,668..., rounded to the nearest kopeck.
        QTest::newRow("kopecks") << taxesOf("1000,01", true, "20", true) << "166,67"
                                 << "0,00";
        // Sales tax inside the price with VAT on top of it is a refused combination. Both amounts
        // come back empty, not 0,00, so a refusal cannot pass for a zero tax.
        QTest::newRow("refused") << taxesOf("100", true, "20", false, true, "5", true) << ""
                                 << "";
    }
    void editorAmounts() {
        QFETCH(EditorTaxes, taxes);
        QFETCH(QString, nds);
        QFETCH(QString, nsp);
        // The namespace is spelled out because this slot has the same name and would hide the
        // function.
        const EditorAmounts amounts = NomenclatureRules::editorAmounts(taxes);
        QCOMPARE(amounts.nds, nds);
        QCOMPARE(amounts.nsp, nsp);
    }

    void panelOfAnItem() {
        const Panel p = panelFor(item(120.0, true, 20, true));
        QVERIFY(p.problem.isEmpty());
        // Labels 0 and 1 are captions, 2 the name with both prices, 3 and 4 the VAT rate and its
        // mode, 5 and 6 the same for sales tax, 7 and 8 the amounts. A tax that does not apply
        // shows a dash and no mode, yet its amount is still written as zero.
        const std::array<QString, 9> expected = {
            "НДС, %:",
            "Налог с продаж, %:",
            "Бумага\r\nЦена без налогов: 100,00 / Цена с налогами: 120,00",
            "20",
            "НДС в том числе",
            "-",
            "",
            "= 20,00",
            "= 0,00"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(p.lbl[i], expected[i]);

        // With both taxes on top the full price is 100 + 20 + 6 = 126, and label 5 holds the rate
        // where the dash was.
        const Panel both = panelFor(item(100.0, true, 20, false, true, 5, false));
        QCOMPARE(both.lbl[2],
                 QString("Бумага\r\nЦена без налогов: 100,00 / Цена с налогами: 126,00"));
        QCOMPARE(both.lbl[5], QString("5"));
        QCOMPARE(both.lbl[8], QString("= 6,00"));
    }

    // Rows the amounts cannot be worked out for keep their rates and say what is wrong.
    void panelProblems_data() {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("nds");
        QTest::addColumn<bool>("ndsIn");
        QTest::addColumn<bool>("nspIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("sales tax in, VAT not")
            << QVariant(100.0) << QVariant(20) << false << true
            << "Ошибка при вычислении цены: Если НСП в том числе, то и НДС тоже должен быть в "
               "цене.";
        QTest::newRow("null price") << QVariant() << QVariant(20) << true << false
                                    << "Цена не указана: налоги не рассчитаны.";
        // Unlike the editor's empty rate, a null rate in a record is reported and not counted as
        // zero.
        QTest::newRow("null rate") << QVariant(100.0) << QVariant() << true << false
                                   << "Ставка налога не указана: налоги не рассчитаны.";
    }
    void panelProblems() {
        QFETCH(QVariant, price);
        QFETCH(QVariant, nds);
        QFETCH(bool, ndsIn);
        QFETCH(bool, nspIn);
        QFETCH(QString, message);
        // Sales tax applies at 5% in every row, so only the price, the VAT rate and the two modes
        // decide which message appears.
        const Panel p = panelFor(item(price, true, nds, ndsIn, true, 5, nspIn));
        QCOMPARE(p.problem, message);
        QCOMPARE(p.lbl[2], "Бумага\r\n" + message);
        QCOMPARE(p.lbl[0], QString("НДС, %:"));
        QCOMPARE(p.lbl[3], nds.isNull() ? QString() : nds.toString());
        QCOMPARE(p.lbl[5], QString("5"));
        // The amounts are blank here; "= 0,00" would read as a worked-out result.
        QVERIFY(p.lbl[7].isEmpty());
        QVERIFY(p.lbl[8].isEmpty());
    }

    void priceKeys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inserted");
        // The second column is the text already in the box, the third what the key adds to it. An
        // empty result means the key is dropped.
        QTest::newRow("digit") << "12"
                               << "5"
                               << "5";
        QTest::newRow("stop becomes comma") << "12"
                                            << "."
                                            << ",";
        QTest::newRow("comma") << "12"
                               << ","
                               << ",";
        // The stop counts as a comma before the check for a second one, so it is dropped too.
        QTest::newRow("second comma") << "12,"
                                      << "."
                                      << "";
        QTest::newRow("second comma typed") << "12,5"
                                            << ","
                                            << "";
        // A separator needs something before it, so a price cannot begin with a comma.
        QTest::newRow("comma first") << ""
                                     << ","
                                     << "";
        QTest::newRow("stop first") << ""
                                    << "."
                                    << "";
        QTest::newRow("letter") << "12"
                                << "a"
                                << "";
        QTest::newRow("minus") << "12"
                               << "-"
                               << "";
        QTest::newRow("blank") << "12"
                               << " "
                               << "";
    }
    void priceKeys() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, inserted);
        QCOMPARE(priceKey(text, typed), inserted);
    }

    void checks() {
        // The field number tells which input is at fault: 0 the name, 1 the unit, 2 the price.
        QCOMPARE(check("", true).field, 0);
        QCOMPARE(check("", true).error, QString("Необходимо ввести НАИМЕНОВАНИЕ."));
        QCOMPARE(check("Бумага", false).field, 1);
        QCOMPARE(check("Бумага", false).error, QString("Необходимо выбрать ЕДИНИЦЫ ИЗМЕРЕНИЯ."));
        QVERIFY(check("Бумага", true).ok());
        // The largest price accepted; one kopeck more, on the next line, is refused.
        QVERIFY(check("Бумага", true, "9999999999999,99").ok());
        QCOMPARE(check("Бумага", true, "10000000000000").field, 2);
        // Name and price are both wrong here, and the first field in order is the one reported.
        QCOMPARE(check("", true, "10000000000000").field, 0);

        const QString tail = " согласно Общероссийскому классификатору единиц измерения ОК 015-94 "
                             "(ОКЕИ) (утвержден постановлением Госстандарта РФ от 26 декабря "
                             "1994 г. №366).";
        QCOMPARE(checkUnit("", "шт", "Штука").field, 0);
        // With all three inputs empty only the code is named: the checks go code, name, full name
        // and stop at the first failure.
        QCOMPARE(checkUnit("", "", "").error, "Необходимо ввести КОД" + tail);
        QCOMPARE(checkUnit("796", "", "").field, 1);
        QCOMPARE(checkUnit("796", "", "").error, "Необходимо ввести НАИМЕНОВАНИЕ" + tail);
        QCOMPARE(checkUnit("796", "шт", "").field, 2);
        QCOMPARE(checkUnit("796", "шт", "").error, "Необходимо ввести ПОЛНОЕ НАИМЕНОВАНИЕ" + tail);
        QVERIFY(checkUnit("796", "шт", "Штука").ok());
    }
};

// No application object is created, so the tests here cannot rely on one or on its event loop.
QTEST_APPLESS_MAIN(tst_nomenclaturerules)
#include "tst_nomenclaturerules.moc"
