// The printable texts of a payment order: wrapping by width, cutting at line breaks, the
// purpose with its tax sentence, and the assembly from the database.
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "printing/FormBox.h"
#include "printing/LoadPaymentDocument.h"
#include "printing/TextLines.h"

#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Joined into the expected strings at run time, because a figure typed with an ordinary space
// would not compare equal: 1200 is expected as "1", this character, "200=".
const QString nb = QStringLiteral("\u00A0"); // group separator of the amounts

// What broken lines must satisfy: no line wider than the width, no line that could have taken
// the next line's first word, no empty line and no space at either end of a line, and every
// character kept in its order (a word broken at the edge continues on the next line).
QString breakFault(const QString& original, const QStringList& lines, double width, double pt) {
    // Returns at the first broken rule with the line's index in the message, so a failing row
    // tells where to look in the list of lines.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.isEmpty())
            return QString("empty line %1").arg(i);
        if (l.startsWith(u' ') || l.endsWith(u' '))
            return QString("spaces around line %1").arg(i);
        if (PrintWidthMm(l, pt) > width)
            return QString("line %1 too wide: %2").arg(i).arg(l);
        // The last line has no follower, so it may be as short as it likes; the others must be
        // filled greedily.
        if (i + 1 < lines.size()) {
            // Takes the text up to the first space, or the whole next line if it has none. After a
            // word broken at the edge this is the rest of that word, which must not fit either.
            const QString next = lines[i + 1].section(u' ', 0, 0);
            if (PrintWidthMm(l + u' ' + next, pt) <= width)
                return QString("line %1 could take '%2'").arg(i).arg(next);
        }
    }
    // Breaking may swallow spaces and line breaks, so both sides are compared without them: "a
    // b\r\nc" and the lines "a b", "c" both give "abc". Lost, added or reordered characters show
    // up; a lost gap between two words does not.
    QString flat = original;
    flat.remove(u'\r').remove(u'\n').remove(u' ');
    if (lines.join(QString()).remove(u' ') != flat)
        return "characters changed";
    // An empty string means no fault, which is what the caller tests for.
    return {};
}

} // namespace

// Qt Test runs initTestCase first, then the slots in their order here; a slot with a _data twin
// runs once per row of it. The tests share one database that initTestCase fills, and the payments
// they add stay in it, so each test loads by the id it has just been given and must put back any
// shared row it changes.
class tst_document : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the temporary directory, so it is destroyed first and the file is closed
    // before the directory is removed.
    Database m_db;
    // Row ids set in initTestCase and used by addPayment as its default references; zero until
    // then.
    qint64 m_ownBank = 0, m_payeeBank = 0, m_ownAccount = 0, m_contractor = 0, m_payeeAccount = 0;

    // Inserts a payment that is valid by default and returns its id. The defaults agree with one
    // another: 1200 with 20% VAT included holds 1200 * 20 / 120 = 200 of VAT. A test names just
    // the columns it cares about.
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
        // Replaces a default or adds a column. An override of QVariant() stores NULL in place of
        // the default instead of leaving the column out.
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            v[it.key()] = it.value();
        const DbResult<qint64> id = m_db.insert("payment", v);
        // QVERIFY returns from a void function and cannot be used in a helper that returns a
        // value, so a failure here ends the whole run.
        if (!id)
            qFatal("cannot add a payment: %s", qPrintable(id.error().description));
        return id.value();
    }

    PaymentDocument load(qint64 id) {
        // The outer result carries a database error, the inner optional is empty when there is no
        // such payment; a test that calls this helper expects neither.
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
        // The file must exist before it is connected, and be connected before the inserts below.
        QVERIFY(m_db.connectFile(path));
        // The payer's own details. Tests that expect them to be absent need another database, as
        // withoutOwnDetails does.
        QVERIFY(m_db.insert("org_info",
                            {{"name", "ООО Ромашка"}, {"inn", "7701234567"}, {"kpp", "123456789"}})
                    .value() > 0);
        // Rows are added in the order of their references: the banks before the accounts that name
        // them, the contractor before its account.
        m_ownBank = m_db.insert("bank", {{"name", "ПАО Банк"},
                                         {"sity", "г. Москва"},
                                         {"bik", "044525225"},
                                         {"k_account", "30101810400000000225"}})
                        .value();
        // Marked as deleted on purpose: wholeDocument expects an old order to print its payee's
        // bank all the same.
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
        // The short and the full name differ so that wholeDocument can tell which one is printed:
        // the payee's text carries the full one.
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

    // ---- Measuring and breaking in the print font ----

    // Widths in the print font at its print size, the same wherever this runs: a Latin "a" of
    // Times New Roman (and of its metric twin) is 0.444 em, 1.72 mm at 11 pt.
    void measuresInThePrintFont() {
        QVERIFY2(qAbs(PrintWidthMm("a", 11) - 0.444 * 11 * 25.4 / 72) < 0.01,
                 qPrintable(QString::number(PrintWidthMm("a", 11))));
        // Widths add up without rounding per character: four letters at 8 pt are 4 * 0.444 * 8 *
        // 25.4 / 72, about 5.01 mm.
        QVERIFY(qAbs(PrintWidthMm("aaaa", 8) - 4 * PrintWidthMm("a", 8)) < 0.01);
        // A text with line breaks is as wide as its widest line, here "abcd", and the break itself
        // adds nothing.
        QCOMPARE(PrintWidthMm("ab\r\nabcd", 11), PrintWidthMm("abcd", 11));
        QCOMPARE(PrintWidthMm("", 11), 0.0);
        // Capitals of the serif print font are far wider than the old measure assumed.
        QVERIFY(PrintWidthMm(QString(30, u'Ш'), 11) > 95);
    }

    // The room of each box runs from its text's start to the next rule, less 1 mm, and its
    // height holds as many lines as stay above the label or rule below.
    void boxesOfTheForm_data() {
        // The value must equal the box's own field name, since the test finds the box by it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("linesAt11");
        QTest::addColumn<int>("linesAt8");
        // The text starts at X 21 and the next rule stands at 120, so the room is 120 - 21 - 1 =
        // 98 mm.
        QTest::newRow("payer") << "Плательщик" << 98.0 << 6 << 8;
        QTest::newRow("payer bank") << "Банк плательщика" << 98.0 << 2 << 3;
        QTest::newRow("payee bank") << "Банк получателя" << 98.0 << 2 << 3;
        QTest::newRow("payee") << "Получатель" << 98.0 << 6 << 8;
        // This box runs to the edge of the form at 200: 200 - 21 - 1 = 178 mm.
        QTest::newRow("purpose") << "Назначение платежа" << 178.0 << 6 << 8;
        // The text starts further right, at X 42: 200 - 42 - 1 = 157 mm.
        QTest::newRow("amount in words") << "Сумма прописью" << 157.0 << 2 << 3;
    }
    void boxesOfTheForm() {
        QFETCH(QString, field);
        const QList<const FormBox*> boxes{&FormBox::payer(),     &FormBox::payerBank(),
                                          &FormBox::payeeBank(), &FormBox::payee(),
                                          &FormBox::purpose(),   &FormBox::sumWords()};
        const FormBox* box = nullptr;
        for (const FormBox* b : boxes)
            if (b->field == field)
                box = b;
        // Stays null when a row's name matches no box; the check stops the test before the pointer
        // is used.
        QVERIFY(box);
        QTEST(box->widthMm(), "width");
        QTEST(box->capacity(11), "linesAt11");
        QTEST(box->capacity(8), "linesAt8");
    }

    void textThatFitsIsKept_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // An empty text gives one empty line, not an empty list, so it still takes up a line of
        // its box.
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("short") << "ООО Ромашка" << QStringList{"ООО Ромашка"};
        // CR LF counts as one break; two would leave an empty line between these.
        QTest::newRow("own line breaks") << "Оплата по счету 17\r\nза канцтовары"
                                         << QStringList{"Оплата по счету 17", "за канцтовары"};
        // Runs of spaces are kept as they are in a text that fits.
        QTest::newRow("double spaces") << "ИНН  7701234567" << QStringList{"ИНН  7701234567"};
    }
    void textThatFitsIsKept() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(BreakLines(text, 98, 11), lines);
    }

    // These rows give no expected lines: the test checks the rules in breakFault, which hold for
    // any correct break. Exact places are pinned in breakIsFixed.
    void breaksByWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("size");
        QTest::newRow("party")
            << "ИНН 7701234567 КПП 770101001 Общество с ограниченной ответственностью "
               "\"Ромашка и партнеры\" Московское отделение"
            << 98.0 << 11.0;
        // Once a line is too wide the text's own breaks must go. Had the first line still ended at
        // its own break with room left, breakFault would report that it could take the next word.
        QTest::newRow("purpose with its own line breaks, too wide")
            << "Оплата по счету № 1745 от 01.11.2002\r\nза канцелярские товары, бумагу офисную,"
               "\r\nкартриджи для лазерных принтеров и прочие расходные материалы согласно "
               "договору поставки № 12/2002 и дополнительному соглашению к нему"
            << 178.0 << 11.0;
        QTest::newRow("capitals") << "ОБЩЕСТВО С ОГРАНИЧЕННОЙ ОТВЕТСТВЕННОСТЬЮ \"ШИРОКОШАГАЮЩИЙ "
                                     "МАШИНОСТРОИТЕЛЬНЫЙ ЗАВОД\" ЩЁЛКОВСКОГО РАЙОНА"
                                  << 98.0 << 11.0;
        // Ends in a space, as the amount in words does; the last line must come out without it.
        QTest::newRow("words") << "Два миллиарда сто сорок семь миллионов четыреста восемьдесят "
                                  "три тысячи шестьсот сорок семь рублей 00 копеек "
                               << 80.0 << 11.0;
        QTest::newRow("lone LF and CR, smaller size")
            << QString("Первая строка назначения платежа\nвторая строка назначения\rтретья "
                       "строка текста и еще немного слов, чтобы она не поместилась в ширину")
            << 60.0 << 8.0;
        // Thirty of these capitals are wider than 95 mm at 11 points, so sixty exceed 190 mm and
        // cannot stand on one line of 98 mm.
        QTest::newRow("a word wider than the box, between others")
            << "Оплата по счету " + QString(60, u'Ш') + " от 01.11.2002" << 98.0 << 11.0;
        QTest::newRow("a word wider than the box, first")
            << QString(80, u'ж') + " и еще слова" << 98.0 << 11.0;
    }
    void breaksByWidth() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, size);
        const QStringList lines = BreakLines(text, width, size);
        // Keeps the row meaningful: a text that fitted on one line would pass most of the rules
        // without having been broken.
        QVERIFY(lines.size() > 1);
        const QString fault = breakFault(text, lines, width, size);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + lines.join('|')));
    }

    // The same text breaks at the same places on every machine.
    void breakIsFixed() {
        const QString t = "ИНН 7701234567 КПП 770101001 Общество с ограниченной "
                          "ответственностью \"Ромашка и партнеры\"";
        // The first line ends in a one-letter word because the long word after it no longer fits
        // in 98 mm. The result rests on the print font's widths, so a change of font or of
        // measuring shows here.
        QCOMPARE(BreakLines(t, 98, 11),
                 QStringList({"ИНН 7701234567 КПП 770101001 Общество с",
                              "ограниченной ответственностью \"Ромашка и партнеры\""}));
    }

    // A word wider than the box is broken at the box's edge: the line it starts on is filled,
    // and it goes on at the start of the next.
    void longWordIsBrokenAtTheEdge() {
        const QString longWord = QString(70, u'Ш');
        const QStringList lines = BreakLines("раз " + longWord + " два", 98, 11);
        // Seventy capitals take more than 221 mm, which is over two lines of 98 mm.
        QVERIFY(lines.size() >= 3);
        // Letters of the long word follow the short one on the same line, so the word is not moved
        // whole to a line of its own first.
        QVERIFY(lines.first().startsWith("раз ШШШ"));
        QVERIFY(lines.last().endsWith(" два"));
        for (const QString& l : lines)
            QVERIFY(PrintWidthMm(l, 11) <= 98);
        // The word is cut without a hyphen and without losing or doubling a letter at the cuts.
        QCOMPARE(lines.join(QString()).count(u'Ш'), 70);
        // A single character wider than the box still stands on its line, never lost.
        QCOMPARE(BreakLines("ШШ", 2, 11), QStringList({"Ш", "Ш"}));
    }

    // A text set too long for its box at 11 points goes down a point at a time; at 8 points it
    // either fits or is reported as not fitting.
    void fitsOrShrinks() {
        const FormBox& box = FormBox::purpose();
        // Each string of the list is a part that starts on a line of its own, which is how the tax
        // sentence stays apart from the purpose.
        const FittedText plain = FitToBox({"Оплата по счету 17", "Сумма 1 200=."}, box);
        QVERIFY(plain.fits);
        QCOMPARE(plain.pointSize, 11.0);
        QCOMPARE(plain.lines, QStringList({"Оплата по счету 17", "Сумма 1 200=."}));

        QString longer;
        // The piece has 28 characters, so the loop stops after 29 of them, at 812 characters.
        while (longer.size() < 800)
            longer += "оплата по договору поставки ";
        const FittedText smaller = FitToBox({longer.trimmed()}, box);
        QVERIFY(smaller.fits);
        QVERIFY2(smaller.pointSize < 11 && smaller.pointSize >= 8,
                 qPrintable(QString::number(smaller.pointSize)));
        // Capacity depends on the size, so the line count is checked at the size that was chosen,
        // not at 11 points.
        QVERIFY(box.holds(int(smaller.lines.size()), smaller.pointSize));

        // Short lines of its own that the box cannot hold as they are are run together.
        const FittedText ownLines =
            FitToBox({"раз\r\nдва\r\nтри\r\nчетыре\r\nпять\r\nшесть\r\nсемь", "Сумма 5=."}, box);
        QVERIFY(ownLines.fits);
        // Seven short lines and the sentence make eight, and the box holds six at 11 points. Eight
        // would fit at 8 points, yet the size stays 11: running the lines together comes before
        // shrinking. The second part still keeps its own line.
        QCOMPARE(ownLines.pointSize, 11.0);
        QCOMPARE(ownLines.lines, QStringList({"раз два три четыре пять шесть семь", "Сумма 5=."}));

        // At 8 points 1200 of these capitals need more than 2700 mm, while eight lines of 178 mm
        // offer 1424 mm.
        const FittedText refused = FitToBox({QString(1200, u'Ш')}, box);
        QVERIFY(!refused.fits);
        QCOMPARE(refused.pointSize, 8.0);
        // A refused text still comes back whole, broken at the smallest size; the caller has to
        // look at the fits flag, not at the lines.
        QCOMPARE(refused.lines.join(QString()), QString(1200, u'Ш'));
    }

    void noCharacterIsLostAtALoneLineBreak() {
        // Puts a lone CR and a lone LF between words, and a long word between them so that the
        // text has to be broken anew.
        const QString text =
            QString("Оплата%1по счету %2 ").arg("\r").arg(QString(60, u'ш')) + "Итого\nвсего";
        // Joined with spaces, so it does not matter whether a gap became a line end or a space. A
        // break that was simply dropped would glue the two words together and the searches below
        // would fail.
        const QString joined = BreakLines(text, 98, 11).join(u' ');
        QVERIFY(joined.contains("Оплата по"));
        QVERIFY(joined.contains("Итого всего"));
    }

    // ---- LoadPaymentDocument ----

    void wholeDocument() {
        const PaymentDocument d = load(addPayment());
        // Cut to 16 bits the number would be 70000 - 65536 = 4464.
        QCOMPARE(d.Number, 70000); // not cut to 16 bits
        QCOMPARE(d.PaymentDate, QString("05.11.2002"));
        QCOMPARE(d.PaymentKind, QString("Электронно"));
        // Whole roubles end in "=", while an amount with kopecks ends in "-" and two digits.
        QCOMPARE(d.SumFigures, "1" + nb + "200=");
        // The space at the end belongs to the text while it stays on one line;
        // largestAmountInWords shows it gone once the text is wrapped.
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
        // The payee's row was added without a KPP, so the field is empty and the payee's text goes
        // from the INN straight to the name.
        QCOMPARE(d.Payee.Kpp, QString());
        QCOMPARE(d.Payee.Account, QString("40702810500000000002"));
        QCOMPARE(d.Payee.Bank.NameCity, QString("АО Северный банк г. Санкт-Петербург"));
        QCOMPARE(d.Payee.Bank.Bik, QString("044030653"));
        QCOMPARE(d.Payee.Bank.CorrAccount, QString("30101810500000000653"));
        QCOMPARE(d.PayeeText, QString("ИНН 7802345678 АО \"Лютик\""));
        QCOMPARE(d.Queue, QString("5"));
        // addPayment sets nothing for this field, so the value is a default and not something read
        // back from the test's row.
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
        // Below one rouble the figures keep a leading zero, but the words leave the roubles out
        // and begin with the kopecks.
        QTest::newRow("0.07") << 0.07 << "0-07"
                              << "07 копеек ";
        // The nearest single is 1234.56005859375, which must round to 56 kopecks and leave no
        // trace of the tail in figures or words.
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
        // The tax sentence repeats the figures of the amount exactly, with its own full stop after
        // them: "500=" becomes "500=.".
        QCOMPARE(SplitLines(d.Purpose).last(), "Сумма " + figures + ".");
    }

    // The largest amount the editor accepts is spelled in full, on the two lines of its box.
    void largestAmountInWords() {
        // That is 999999999999999 kopecks, below 2^53, and doubles of this size lie about 0.002
        // apart, so the 99 kopecks survive being stored as a real number.
        const PaymentDocument d = load(addPayment({{"sum", 9999999999999.99}}));
        const QStringList lines = SplitLines(d.SumWords);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(d.SumWordsPt, 11.0);
        // Joining with a space puts back the one that the line break replaced.
        QCOMPARE(lines.join(u' '),
                 QString("Девять триллионов девятьсот девяносто девять миллиардов девятьсот "
                         "девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот "
                         "девяносто девять рублей 99 копеек"));
        QCOMPARE(d.SumFigures, "9" + nb + "999" + nb + "999" + nb + "999" + nb + "999-99");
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
        // The separate field follows the same switch as the text: it is empty exactly when the KPP
        // was not asked for, although the organisation has one.
        QCOMPARE(d.Payer.Kpp.isEmpty(), iskpp == 0);
    }

    // Without an INN the box holds the name alone, not "ИНН  name"; a KPP without an INN is
    // left out with it.
    void partyWithoutInn_data() {
        QTest::addColumn<QString>("payerInn");
        QTest::addColumn<QString>("payeeInn");
        QTest::addColumn<QString>("payerText");
        QTest::addColumn<QString>("payeeText");
        QTest::newRow("both") << "7701234567"
                              << "7802345678"
                              << "ИНН 7701234567 КПП 123456789 ООО Ромашка"
                              << "ИНН 7802345678 ООО Без реквизитов";
        QTest::newRow("payee without") << "7701234567"
                                       << ""
                                       << "ИНН 7701234567 КПП 123456789 ООО Ромашка"
                                       << "ООО Без реквизитов";
        QTest::newRow("payer without") << ""
                                       << "7802345678"
                                       << "ООО Ромашка"
                                       << "ИНН 7802345678 ООО Без реквизитов";
    }
    void partyWithoutInn() {
        QFETCH(QString, payerInn);
        QFETCH(QString, payeeInn);
        const qint64 payee = m_db.insert("contractor", {{"name", "Без реквизитов"},
                                                        {"full_name", "ООО Без реквизитов"},
                                                        {"inn", payeeInn}})
                                 .value();
        // Touches the one row of own details that the other tests share.
        QVERIFY(m_db.execute("UPDATE org_info SET inn = ?", {payerInn}));
        const PaymentDocument d = load(addPayment({{"id_org", payee}}));
        // Put back before the comparisons, because a failing QTEST leaves the function at once and
        // later tests would then run with a payer without an INN. The document is already loaded
        // and does not change.
        QVERIFY(m_db.execute("UPDATE org_info SET inn = ?", {"7701234567"}));
        QTEST(d.PayerText, "payerText");
        QTEST(d.PayeeText, "payeeText");
    }

    void vatOnlyPurpose() {
        const PaymentDocument d =
            load(addPayment({{"auto", "Только сумму НДС"}, {"nds", 20}, {"nds_sum", 200.0}}));
        // Standing alone the VAT part opens with a capital letter; after the amount, as in
        // wholeDocument, it goes on in lower case.
        QCOMPARE(SplitLines(d.Purpose).last(), QString("В т.ч. НДС(20%) 200=."));
        const PaymentDocument plain = load(addPayment({{"auto", "Не изменять текст"}}));
        // In this mode no sentence is added, and no empty line is left in its place.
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
        // The second of its own lines is wider than 178 mm, so the break after the date is dropped
        // too and the first printed line runs on past it.
        QTest::newRow("too wide, broken again")
            << "Оплата по счету № 1745 от 01.11.2002\r\nза канцелярские товары, бумагу офисную, "
               "картриджи для лазерных принтеров, тонер и прочие расходные материалы согласно "
               "договору поставки"
            << QStringList{"Оплата по счету № 1745 от 01.11.2002 за канцелярские товары, бумагу "
                           "офисную, картриджи для лазерных",
                           "принтеров, тонер и прочие расходные материалы согласно договору "
                           "поставки",
                           sentence};
    }
    void purposeFromTheDatabase() {
        QFETCH(QString, commenting);
        QFETCH(QStringList, lines);
        const PaymentDocument d =
            load(addPayment({{"commenting", commenting}, {"auto", "Только сумму платежа"}}));
        // Compared inside QVERIFY2 so that a failure prints the lines actually produced.
        QVERIFY2(SplitLines(d.Purpose) == lines, qPrintable(SplitLines(d.Purpose).join('|')));
        // Breaking anew is enough here; the size goes down when the broken lines are too many, not
        // when one is too wide.
        QCOMPARE(d.PurposePt, 11.0);
        QVERIFY(d.Unfit.isEmpty());
    }

    // A stored purpose too long for its box at 11 points is set smaller; one that does not fit
    // even at 8 points is named, and so is a bank name too long for its two lines.
    void tooLongTextsAreSetSmallerOrNamed() {
        QString longer;
        while (longer.size() < 800)
            longer += "оплата по договору поставки ";
        const PaymentDocument smaller = load(addPayment({{"commenting", longer}}));
        QVERIFY(smaller.Unfit.isEmpty());
        QVERIFY(smaller.PurposePt < 11 && smaller.PurposePt >= 8);
        // The sentence survives the shrinking on a last line of its own. Just its start is
        // compared, because the VAT part follows.
        QVERIFY(SplitLines(smaller.Purpose).last().startsWith("Сумма 1" + nb + "200="));

        // At 8 points the bank's box offers three lines of 98 mm, 294 mm in all, and the city has
        // to fit in as well.
        const qint64 bank =
            m_db.insert("bank", {{"name", QString(150, u'Щ')}, {"sity", "г. Омск"}}).value();
        const qint64 account =
            m_db.insert("account", {{"r_account", "40702810000000000077"}, {"id_bank", bank}})
                .value();
        // 700 of these capitals need more than 1600 mm at 8 points against the 1424 mm of the
        // purpose box, so two fields fail in one document.
        const PaymentDocument refused =
            load(addPayment({{"commenting", QString(700, u'Ш')}, {"org_account", account}}));
        // Both fields are reported, not just the first, and the payee's bank comes before the
        // purpose.
        QCOMPARE(refused.Unfit, QStringList({"Банк получателя", "Назначение платежа"}));
        QCOMPARE(UnfitMessage(refused),
                 QString("Платежное поручение N 70000 не может быть напечатано: поля \"Банк "
                         "получателя\", \"Назначение платежа\" не помещаются на бланке даже "
                         "шрифтом 8 пт.\nСократите текст."));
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
        // Measured at the size the document chose, which may be below 11 points.
        for (const QString& line : SplitLines(d.PayeeText))
            QVERIFY(PrintWidthMm(line, d.PayeeTextPt) <= FormBox::payee().widthMm());
        QVERIFY(d.PayeeText.startsWith("ИНН 7802345678 Общество"));
    }

    // Rows that are gone, and NULL text columns, leave their fields empty.
    void missingRowsLeaveFieldsEmpty() {
        // The account exists but names a bank that does not, so the account number must print
        // while the bank's fields stay empty.
        const qint64 orphanAccount =
            m_db.insert("account", {{"r_account", "40702810000000000099"}, {"id_bank", 9999}})
                .value();
        // 9999 and 8888 match no row, and the empty variants store NULL over the defaults of
        // addPayment.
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
        // The payer's name comes from the own details, not through the account, so a missing
        // account does not clear it.
        QCOMPARE(d.Payer.Name, QString("ООО Ромашка"));
        QCOMPARE(d.Payee.Name, QString());
        QCOMPARE(d.Payee.Inn, QString());
        QCOMPARE(d.Payee.Account, QString("40702810000000000099")); // its bank is gone
        QCOMPARE(d.Payee.Bank.NameCity, QString());
        QCOMPARE(d.Payee.Bank.CorrAccount, QString());
        // A NULL purpose still counts as an empty first line, with the sentence on the second.
        QCOMPARE(d.Purpose, "\r\nСумма 1" + nb + "200=.");
    }

    void withoutOwnDetails() {
        // A separate file, because the shared one already has own details. The directory is
        // declared before the database so that the file is closed before it is removed.
        QTemporaryDir dir;
        const QString path = dir.filePath("my_database.mdb");
        QVERIFY(DatabaseMaker::create(path, DatabaseMaker::Options(), nullptr));
        Database db;
        QVERIFY(db.connectFile(path));
        // Gives just the number and the sum; what the document shows beyond them comes from
        // defaults.
        const qint64 id = db.insert("payment", {{"number", 3}, {"sum", 10.0}}).value();
        const std::optional<PaymentDocument> d = LoadPaymentDocument(db, id).value();
        QVERIFY(d);
        QCOMPARE(d->Number, 3);
        QCOMPARE(d->Payer.Name, QString());
        // The queue of a payment that sets none, unlike the 5 that addPayment stores.
        QCOMPARE(d->Queue, QString("6"));
        QCOMPARE(d->SumFigures, QString("10="));
        QCOMPARE(d->SumWords, QString("Десять рублей 00 копеек "));
    }

    void unknownPaymentIsNotAssembled() {
        // An unknown id is not an error: the result is ok and holds an empty optional. A database
        // that was never connected gives an error instead, and its value can still be read and is
        // empty.
        const auto unknown = LoadPaymentDocument(m_db, 123456);
        QVERIFY(unknown.ok());
        QVERIFY(!unknown.value());
        Database closed;
        const auto failed = LoadPaymentDocument(closed, 1);
        QCOMPARE(failed.error().number, int(Database::NotOpen));
        QVERIFY(!failed.value());
    }
};

// Supplies main() for this class. As the class is defined in a source file, its moc output has to
// be included after it.
QTEST_MAIN(tst_document)
#include "tst_document.moc"
