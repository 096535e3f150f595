// The printable texts of a payment order: wrapping by width, cutting at line breaks, the
// purpose with its tax sentence, and the assembly from the database.
#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/TextLines.h"

#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString nb = QStringLiteral("\u00A0"); // group separator of the amounts

// What a wrapped text must satisfy: no line wider than the class unless it is one word, no
// line that could have taken the next line's first word, every word kept in its order, no
// empty line and no space at either end of a line.
QString wrapFault(const QString& original, const QString& wrapped, WrapClass cls) {
    const double width = WrapWidthTwips(cls);
    const QStringList lines = SplitLines(wrapped);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.isEmpty())
            return QString("empty line %1").arg(i);
        if (l.startsWith(u' ') || l.endsWith(u' '))
            return QString("spaces around line %1").arg(i);
        if (MeasureTwips(l) > width && l.contains(u' '))
            return QString("line %1 too wide: %2").arg(i).arg(l);
        if (i + 1 < lines.size()) {
            const QString next = lines[i + 1].section(u' ', 0, 0);
            if (MeasureTwips(l + u' ' + next + u' ') <= width)
                return QString("line %1 could take '%2'").arg(i).arg(next);
        }
    }
    QString flat = original;
    flat.replace("\r\n", " ").replace(u'\r', u' ').replace(u'\n', u' ');
    if (lines.join(u' ').simplified() != flat.simplified())
        return "words changed";
    return {};
}

} // namespace

class tst_document : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database m_db;
    qint64 m_ownBank = 0, m_payeeBank = 0, m_ownAccount = 0, m_contractor = 0, m_payeeAccount = 0;

    qint64 addPayment(QVariantMap overrides = {}) {
        QVariantMap v{{"number", 70000},
                      {"my_account", m_ownAccount},
                      {"id_org", m_contractor},
                      {"org_account", m_payeeAccount},
                      {"data_plat", "2002-11-05"},
                      {"aspect", "Электронно"},
                      {"iskpp", 1},
                      {"queue", 5},
                      {"commenting", "Оплата по счету 17 за канцтовары"},
                      {"sum", 1200.0},
                      {"nds", 20},
                      {"nds_sum", 200.0},
                      {"auto", "Сумму платежа и НДС"}};
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            v[it.key()] = it.value();
        const DbResult<qint64> id = m_db.insert("payment", v);
        if (!id)
            qFatal("cannot add a payment: %s", qPrintable(id.error().description));
        return id.value();
    }

    PaymentDocument load(qint64 id) {
        const std::optional<PaymentDocument> doc = LoadPaymentDocument(m_db, id).value();
        if (!doc)
            qFatal("payment %lld not assembled", static_cast<long long>(id));
        return *doc;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath("my_database.mdb");
        QString error;
        QVERIFY2(DatabaseMaker::create(path, DatabaseMaker::Options(), &error), qPrintable(error));
        QVERIFY(m_db.connectFile(path));
        QVERIFY(m_db.insert("org_info",
                            {{"name", "ООО Ромашка"}, {"inn", "7701234567"}, {"kpp", "123456789"}})
                    .value() > 0);
        m_ownBank = m_db.insert("bank", {{"name", "ПАО Банк"},
                                         {"sity", "г. Москва"},
                                         {"bik", "044525225"},
                                         {"k_account", "30101810400000000225"}})
                        .value();
        m_payeeBank = m_db.insert("bank", {{"name", "АО Северный банк"},
                                           {"sity", "г. Санкт-Петербург"},
                                           {"bik", "044030653"},
                                           {"k_account", "30101810500000000653"},
                                           {"isdelete", 1}})
                          .value();
        m_ownAccount = m_db.insert("account", {{"name", "Основной"},
                                               {"r_account", "40702810900000000001"},
                                               {"id_bank", m_ownBank},
                                               {"isdefault", 1}})
                           .value();
        m_contractor = m_db.insert("contractor", {{"name", "Лютик"},
                                                  {"full_name", "АО \"Лютик\""},
                                                  {"inn", "7802345678"},
                                                  {"isdelete", 1}})
                           .value();
        m_payeeAccount = m_db.insert("account", {{"name", "Расчетный"},
                                                 {"r_account", "40702810500000000002"},
                                                 {"id_bank", m_payeeBank},
                                                 {"id_org", m_contractor}})
                             .value();
        QVERIFY(m_ownBank > 0 && m_payeeBank > 0 && m_ownAccount > 0 && m_contractor > 0 &&
                m_payeeAccount > 0);
    }

    // ---- WrapText and SplitLines ----

    void widthClasses() {
        QCOMPARE(WrapWidthTwips(WrapParty), 4600.0);
        QCOMPARE(WrapWidthTwips(WrapPurpose), 8400.0);
        QCOMPARE(WrapWidthTwips(WrapSumWords), 7500.0);
        // One fixed font at 11 pixels: a Latin "a" is about 92 twips wide wherever this runs.
        QCOMPARE(QFontInfo(WrapMeasureFont()).family(), QString("Liberation Sans"));
        QCOMPARE(QFontInfo(WrapMeasureFont()).pixelSize(), 11);
        QVERIFY(qAbs(MeasureTwips("a") - 91.64) < 0.5);
        QCOMPARE(MeasureTwips("ab\r\nabcd"), MeasureTwips("abcd"));
        QCOMPARE(MeasureTwips(""), 0.0);
    }

    void textThatFitsIsKept_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cls");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("short") << "ООО Ромашка" << 0;
        QTest::newRow("own line breaks") << "Оплата по счету 17\r\nза канцтовары" << 1;
        QTest::newRow("trailing space of the words") << "Один рубль 00 копеек " << 2;
        QTest::newRow("double spaces") << "ИНН  7701234567" << 0;
    }
    void textThatFitsIsKept() {
        QFETCH(QString, text);
        QFETCH(int, cls);
        QCOMPARE(WrapText(text, WrapClass(cls)), text);
    }

    void wrapsByWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cls");
        QTest::newRow("party")
            << "ИНН 7701234567 КПП 770101001 Общество с ограниченной ответственностью "
               "\"Ромашка и партнеры\" Московское отделение"
            << 0;
        QTest::newRow("purpose with its own line breaks, too wide")
            << "Оплата по счету № 1745 от 01.11.2002\r\nза канцелярские товары, бумагу офисную,"
               "\r\nкартриджи для лазерных принтеров и прочие расходные материалы согласно "
               "договору поставки № 12/2002 и дополнительному соглашению к нему"
            << 1;
        QTest::newRow("words") << "Два миллиарда сто сорок семь миллионов четыреста восемьдесят "
                                  "три тысячи шестьсот сорок семь рублей 00 копеек "
                               << 2;
        QTest::newRow("lone LF and CR") << QString("Первая строка назначения платежа\nвторая "
                                                   "строка назначения\rтретья строка текста "
                                                   "и еще немного слов, чтобы она не "
                                                   "поместилась в ширину")
                                        << 0;
    }
    void wrapsByWidth() {
        QFETCH(QString, text);
        QFETCH(int, cls);
        const QString wrapped = WrapText(text, WrapClass(cls));
        QVERIFY(SplitLines(wrapped).size() > 1);
        const QString fault = wrapFault(text, wrapped, WrapClass(cls));
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + wrapped));
        // Every line break it leaves is CR LF.
        QCOMPARE(wrapped.count("\r\n"), wrapped.count(u'\n'));
        QCOMPARE(wrapped.count("\r\n"), wrapped.count(u'\r'));
    }

    // The same text wraps at the same places on every machine.
    void wrapIsFixed() {
        const QString t = "Оплата по счету № 1745 от 01.11.2002 за канцелярские товары, бумагу "
                          "офисную, картриджи для лазерных принтеров и прочие расходные "
                          "материалы согласно договору поставки № 12/2002";
        QCOMPARE(SplitLines(WrapText(t, WrapPurpose)),
                 QStringList({"Оплата по счету № 1745 от 01.11.2002 за канцелярские товары, "
                              "бумагу офисную, картриджи для лазерных",
                              "принтеров и прочие расходные материалы согласно договору "
                              "поставки № 12/2002"}));
        QCOMPARE(WrapText("ИНН 7701234567 КПП 770101001 Общество с ограниченной "
                          "ответственностью \"Ромашка и партнеры\"",
                          WrapParty),
                 QString("ИНН 7701234567 КПП 770101001 Общество с\r\nограниченной "
                         "ответственностью \"Ромашка и партнеры\""));
    }

    void longWordStandsAlone() {
        const QString longWord = QString(70, u'ж'); // wider than the party class
        QVERIFY(MeasureTwips(longWord) > WrapWidthTwips(WrapParty));
        // Between other words: a line of its own, and the words after it fill lines again.
        QCOMPARE(SplitLines(WrapText("раз два " + longWord + " три четыре пять", WrapParty)),
                 QStringList({"раз два", longWord, "три четыре пять"}));
        // First: no empty line before it.
        QCOMPARE(SplitLines(WrapText(longWord + " три четыре", WrapParty)),
                 QStringList({longWord, "три четыре"}));
        // Alone: unchanged, not split.
        QCOMPARE(WrapText(longWord, WrapParty), longWord);
    }

    void noCharacterIsLostAtALoneLineBreak() {
        const QString text =
            QString("Оплата%1по счету %2 ").arg("\r").arg(QString(60, u'ш')) + "Итого\nвсего";
        const QString wrapped = WrapText(text, WrapParty);
        QVERIFY(wrapped.contains("Оплата по"));
        QVERIFY(wrapped.contains("Итого всего"));
    }

    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("one") << "ООО Ромашка" << QStringList{"ООО Ромашка"};
        QTest::newRow("CR LF") << "раз\r\nдва\r\nтри" << QStringList{"раз", "два", "три"};
        QTest::newRow("ends in a break") << "раз\r\n" << QStringList{"раз", ""};
        QTest::newRow("only a break") << "\r\n" << QStringList{"", ""};
        QTest::newRow("empty line inside") << "раз\r\n\r\nдва" << QStringList{"раз", "", "два"};
        QTest::newRow("lone LF") << "раз\nдва" << QStringList{"раз", "два"};
        QTest::newRow("lone CR keeps the next letter") << "раз\rдва" << QStringList{"раз", "два"};
        QTest::newRow("spaces kept") << " раз \r\n два " << QStringList{" раз ", " два "};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitLines(text), lines);
    }

    void taxSentence_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        const QString purpose = "Оплата по счету 17";
        QTest::newRow("sum and VAT")
            << "Сумму платежа и НДС"
            << purpose + "\r\nСумма 1" + nb + "200=, в т.ч. НДС(20%) 200=.";
        QTest::newRow("sum only") << "Только сумму платежа"
                                  << purpose + "\r\nСумма 1" + nb + "200=.";
        QTest::newRow("VAT only") << "Только сумму НДС" << purpose + "\r\nВ т.ч. НДС(20%) 200=.";
        QTest::newRow("leave the text") << "Не изменять текст" << purpose;
        QTest::newRow("unknown or empty") << "" << purpose;
    }
    void taxSentence() {
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QCOMPARE(
            PurposeWithTaxSentence("Оплата по счету 17", mode, "1" + nb + "200=", "20", "200="),
            expected);
    }

    void taxSentenceIsNeverWrapped() {
        const QString commenting =
            "Оплата по счету № 1745 от 01.11.2002 за канцелярские товары, бумагу офисную, "
            "картриджи для лазерных принтеров и прочие расходные материалы";
        const QString sum = "1" + nb + "234" + nb + "567" + nb + "890-12";
        const QString purpose =
            PurposeWithTaxSentence(commenting, "Сумму платежа и НДС", sum, "20", sum);
        const QStringList lines = SplitLines(purpose);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last(), "Сумма " + sum + ", в т.ч. НДС(20%) " + sum + ".");
        QCOMPARE(lines.mid(0, 2).join("\r\n"), WrapText(commenting, WrapPurpose));
    }

    // ---- LoadPaymentDocument ----

    void wholeDocument() {
        const PaymentDocument d = load(addPayment());
        QCOMPARE(d.Number, 70000); // not cut to 16 bits
        QCOMPARE(d.PaymentDate, QString("05.11.2002"));
        QCOMPARE(d.PaymentKind, QString("Электронно"));
        QCOMPARE(d.SumFigures, "1" + nb + "200=");
        QCOMPARE(d.SumWords, QString("Одна тысяча двести рублей 00 копеек "));
        QCOMPARE(d.Payer.Name, QString("ООО Ромашка"));
        QCOMPARE(d.Payer.Inn, QString("7701234567"));
        QCOMPARE(d.Payer.Kpp, QString("123456789"));
        QCOMPARE(d.Payer.Account, QString("40702810900000000001"));
        QCOMPARE(d.Payer.Bank.NameCity, QString("ПАО Банк г. Москва"));
        QCOMPARE(d.Payer.Bank.Bik, QString("044525225"));
        QCOMPARE(d.Payer.Bank.CorrAccount, QString("30101810400000000225"));
        QCOMPARE(d.PayerText, QString("ИНН 7701234567 КПП 123456789 ООО Ромашка"));
        // The payee and its bank are marked for deletion and still print.
        QCOMPARE(d.Payee.Name, QString("АО \"Лютик\""));
        QCOMPARE(d.Payee.Inn, QString("7802345678"));
        QCOMPARE(d.Payee.Kpp, QString());
        QCOMPARE(d.Payee.Account, QString("40702810500000000002"));
        QCOMPARE(d.Payee.Bank.NameCity, QString("АО Северный банк г. Санкт-Петербург"));
        QCOMPARE(d.Payee.Bank.Bik, QString("044030653"));
        QCOMPARE(d.Payee.Bank.CorrAccount, QString("30101810500000000653"));
        QCOMPARE(d.PayeeText, QString("ИНН 7802345678 АО \"Лютик\""));
        QCOMPARE(d.Queue, QString("5"));
        QCOMPARE(d.OperationKind, QString("01"));
        QCOMPARE(d.Purpose, "Оплата по счету 17 за канцтовары\r\nСумма 1" + nb +
                                "200=, в т.ч. НДС(20%) 200=.");
    }

    void amounts_data() {
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("words");
        QTest::newRow("1500") << 1500.0 << "1" + nb + "500="
                              << "Одна тысяча пятьсот рублей 00 копеек ";
        QTest::newRow("1500.5") << 1500.5 << "1" + nb + "500-50"
                                << "Одна тысяча пятьсот рублей 50 копеек ";
        QTest::newRow("0.07") << 0.07 << "0-07"
                              << "07 копеек ";
        QTest::newRow("stored single 1234.56") << double(1234.56f) << "1" + nb + "234-56"
                                               << "Одна тысяча двести тридцать четыре рубля 56 "
                                                  "копеек ";
    }
    void amounts() {
        QFETCH(double, sum);
        QFETCH(QString, figures);
        QFETCH(QString, words);
        const PaymentDocument d =
            load(addPayment({{"sum", sum}, {"auto", "Только сумму платежа"}}));
        QCOMPARE(d.SumFigures, figures);
        QCOMPARE(d.SumWords, words);
        QCOMPARE(SplitLines(d.Purpose).last(), "Сумма " + figures + ".");
    }

    void longWordsOfTheSumAreWrapped() {
        const PaymentDocument d = load(addPayment({{"sum", 2147483647.0}}));
        const QStringList lines = SplitLines(d.SumWords);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.first().startsWith("Два миллиарда сто сорок семь"));
        QVERIFY(lines.last().endsWith("рублей 00 копеек"));
    }

    void kppOnlyWhenAsked_data() {
        QTest::addColumn<int>("iskpp");
        QTest::addColumn<QString>("payerText");
        QTest::newRow("asked") << 1 << "ИНН 7701234567 КПП 123456789 ООО Ромашка";
        QTest::newRow("not asked") << 0 << "ИНН 7701234567 ООО Ромашка";
    }
    void kppOnlyWhenAsked() {
        QFETCH(int, iskpp);
        QFETCH(QString, payerText);
        const PaymentDocument d = load(addPayment({{"iskpp", iskpp}}));
        QCOMPARE(d.PayerText, payerText);
        QCOMPARE(d.Payer.Kpp.isEmpty(), iskpp == 0);
    }

    void vatOnlyPurpose() {
        const PaymentDocument d =
            load(addPayment({{"auto", "Только сумму НДС"}, {"nds", 20}, {"nds_sum", 200.0}}));
        QCOMPARE(SplitLines(d.Purpose).last(), QString("В т.ч. НДС(20%) 200=."));
        const PaymentDocument plain = load(addPayment({{"auto", "Не изменять текст"}}));
        QCOMPARE(plain.Purpose, QString("Оплата по счету 17 за канцтовары"));
    }

    // The stored purpose as printed: one that fits keeps its own line breaks, one that does not
    // loses them and is broken again by width; the tax sentence is the last line either way.
    void purposeFromTheDatabase_data() {
        QTest::addColumn<QString>("commenting");
        QTest::addColumn<QStringList>("lines");
        const QString sentence = "Сумма 1" + nb + "200=.";
        QTest::newRow("fits, keeps its breaks")
            << "Оплата по счету 17\r\nза канцтовары"
            << QStringList{"Оплата по счету 17", "за канцтовары", sentence};
        QTest::newRow("too wide, broken again")
            << "Оплата по счету № 1745 от 01.11.2002\r\nза канцелярские товары, бумагу офисную, "
               "картриджи для лазерных принтеров и прочие расходные материалы согласно "
               "договору поставки № 12/2002"
            << QStringList{"Оплата по счету № 1745 от 01.11.2002 за канцелярские товары, "
                           "бумагу офисную, картриджи для лазерных",
                           "принтеров и прочие расходные материалы согласно договору "
                           "поставки № 12/2002",
                           sentence};
    }
    void purposeFromTheDatabase() {
        QFETCH(QString, commenting);
        QFETCH(QStringList, lines);
        const PaymentDocument d =
            load(addPayment({{"commenting", commenting}, {"auto", "Только сумму платежа"}}));
        QCOMPARE(SplitLines(d.Purpose), lines);
    }

    void longNamesAreWrapped() {
        const qint64 c =
            m_db.insert("contractor",
                        {{"full_name", "Общество с ограниченной ответственностью \"Торговый "
                                       "дом Северо-Западный федеральный округ\""},
                         {"inn", "7802345678"}})
                .value();
        const PaymentDocument d = load(addPayment({{"id_org", c}}));
        QVERIFY(SplitLines(d.PayeeText).size() >= 2);
        for (const QString& line : SplitLines(d.PayeeText))
            QVERIFY(MeasureTwips(line) <= WrapWidthTwips(WrapParty));
        QVERIFY(d.PayeeText.startsWith("ИНН 7802345678 Общество"));
    }

    // Rows that are gone, and NULL text columns, leave their fields empty.
    void missingRowsLeaveFieldsEmpty() {
        const qint64 orphanAccount =
            m_db.insert("account", {{"r_account", "40702810000000000099"}, {"id_bank", 9999}})
                .value();
        const qint64 id = addPayment({{"my_account", 9999},
                                      {"id_org", 8888},
                                      {"org_account", orphanAccount},
                                      {"aspect", QVariant()},
                                      {"commenting", QVariant()},
                                      {"data_plat", QVariant()},
                                      {"auto", "Только сумму платежа"}});
        const PaymentDocument d = load(id);
        QCOMPARE(d.Number, 70000);
        QCOMPARE(d.PaymentDate, QString());
        QCOMPARE(d.PaymentKind, QString());
        QCOMPARE(d.Payer.Account, QString());
        QCOMPARE(d.Payer.Bank.NameCity, QString());
        QCOMPARE(d.Payer.Bank.Bik, QString());
        QCOMPARE(d.Payer.Name, QString("ООО Ромашка"));
        QCOMPARE(d.Payee.Name, QString());
        QCOMPARE(d.Payee.Inn, QString());
        QCOMPARE(d.Payee.Account, QString("40702810000000000099")); // its bank is gone
        QCOMPARE(d.Payee.Bank.NameCity, QString());
        QCOMPARE(d.Payee.Bank.CorrAccount, QString());
        QCOMPARE(d.Purpose, "\r\nСумма 1" + nb + "200=.");
    }

    void withoutOwnDetails() {
        QTemporaryDir dir;
        const QString path = dir.filePath("my_database.mdb");
        QVERIFY(DatabaseMaker::create(path, DatabaseMaker::Options(), nullptr));
        Database db;
        QVERIFY(db.connectFile(path));
        const qint64 id = db.insert("payment", {{"number", 3}, {"sum", 10.0}}).value();
        const std::optional<PaymentDocument> d = LoadPaymentDocument(db, id).value();
        QVERIFY(d);
        QCOMPARE(d->Number, 3);
        QCOMPARE(d->Payer.Name, QString());
        QCOMPARE(d->Queue, QString("6"));
        QCOMPARE(d->SumFigures, QString("10="));
        QCOMPARE(d->SumWords, QString("Десять рублей 00 копеек "));
    }

    void unknownPaymentIsNotAssembled() {
        const auto unknown = LoadPaymentDocument(m_db, 123456);
        QVERIFY(unknown.ok());
        QVERIFY(!unknown.value());
        Database closed;
        const auto failed = LoadPaymentDocument(closed, 1);
        QCOMPARE(failed.error().number, int(Database::NotOpen));
        QVERIFY(!failed.value());
    }
};

QTEST_MAIN(tst_document)
#include "tst_document.moc"
