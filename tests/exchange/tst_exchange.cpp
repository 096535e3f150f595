// The client-bank exchange file: its code page, the export of stored orders and the reader that
// gives them back, the exact bytes of a small export, the checks a bank would refuse, the
// reader's faults and writing without leaving half a file.
#include "ExchangeFixture.h"
#include "exchange/BankExport.h"
#include "exchange/BankExportChecks.h"
#include "exchange/ExchangeFileStream.h"
#include "exchange/ExchangeReader.h"
#include "exchange/ExchangeWriter.h"
#include "exchange/ExportTarget.h"
#include "exchange/Windows1251.h"
#include "orders/BudgetRecords.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Windows-1251 has this character as byte 0xA0, so grouped amounts inside a purpose survive the
// encoding.
const QString nb = QStringLiteral("\u00A0"); // group separator of the amounts

// Both ends of the period belong to it: orders of 1 and 31 January are exported, those of 31
// December and 1 February are not. The sender and the creation time are fixed, so that nothing in
// the request varies between runs and the output can be compared byte for byte.
BankExport::Request januaryRequest() {
    BankExport::Request r;
    r.from = QDate(2026, 1, 1);
    r.to = QDate(2026, 1, 31);
    r.account = ExchangeFixture::OwnAccount;
    r.sender = QStringLiteral("Zelvano 1.0");
    r.created = QDateTime(QDate(2026, 1, 10), QTime(9, 5, 7));
    return r;
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that needs
// the file to exist has to check for emptiness itself.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The permission bits of a file.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What is at a path, a link not followed: its kind, where a link points, a file's bytes.
QString snapshot(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder ") +
               QDir(path)
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(u',');
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("special %1").arg(st.st_mode & S_IFMT);
    return QStringLiteral("file ") + QString::fromLatin1(readAll(path).toHex());
}

// An order the bank takes, for the checks to spoil one field at a time.
OrderToExport validOrder() {
    // Built by hand, without a database, so the checks are tested apart from the query that loads
    // orders. The budget fields keep their defaults, which makes this an ordinary payment.
    OrderToExport o;
    o.paymentId = 1;
    // The purpose as typed is kept apart from order.purpose, which also has the amount added. The
    // check for a missing purpose looks at this one, the length check at the full text.
    o.ownPurpose = QStringLiteral("Оплата по счету № 5");
    BankOrder& b = o.order;
    b.number = QStringLiteral("12");
    b.date = QDate(2026, 1, 8);
    b.sum = Money::fromKopecks(12307700);
    // The values are positional: printed text, INN, KPP, name, account, bank name, bank city, BIK,
    // correspondent account. Swapping two of them still compiles, because all are strings.
    b.payer = {QStringLiteral("ИНН 7701234567 КПП 770101001 ООО «Ромашка»"),
               QStringLiteral("7701234567"),
               QStringLiteral("770101001"),
               QStringLiteral("ООО «Ромашка»"),
               QStringLiteral("40702810900000000001"),
               QStringLiteral("ПАО Банк"),
               QStringLiteral("г. Москва"),
               QStringLiteral("044525225"),
               QStringLiteral("30101810400000000225")};
    // The payee has no KPP. That is accepted for an ordinary payment, but a case that turns the
    // order into a budget payment must fill it in, or a second problem appears.
    b.payee = {QStringLiteral("ИНН 2310012345 ООО \"Вектор\""),
               QStringLiteral("2310012345"),
               QString(),
               QStringLiteral("ООО \"Вектор\""),
               QStringLiteral("40702810100000000003"),
               QStringLiteral("АО Банк"),
               QStringLiteral("г. Краснодар"),
               QStringLiteral("040349700"),
               QStringLiteral("30101810500000000700")};
    b.kind = QStringLiteral("Электронно");
    b.operationKind = QStringLiteral("01");
    b.priority = QStringLiteral("5");
    b.purpose = QStringLiteral("Оплата по счету № 5 Сумма 123 077=.");
    return o;
}

} // namespace

class tst_exchange : public QObject {
    Q_OBJECT

private slots:
    // Goes through the table byte by byte in both directions, then pins a few known characters.
    // The round trip alone would also pass with two letters swapped in both directions; the
    // literal bytes below rule that out for the characters listed.
    void codePage() {
        // Every byte but the unused 0x98 reads as one character and writes back as itself.
        for (int b = 0; b < 256; ++b) {
            // This byte has no character, so it cannot make the round trip; its decoding is
            // checked after the loop.
            if (b == 0x98)
                continue;
            const QByteArray byte(1, char(b));
            const QString c = Windows1251::decode(byte);
            // Must hold before at(0) is used: a failed comparison leaves the test function here.
            QCOMPARE(c.size(), 1);
            QVERIFY2(Windows1251::contains(c.at(0)), qPrintable(QString::number(b, 16)));
            QCOMPARE(Windows1251::encode(c), byte);
        }
        // The unused byte becomes U+FFFD, the replacement character, rather than vanishing, so the
        // text keeps its length.
        QCOMPARE(Windows1251::decode(QByteArray(1, char(0x98))), QString(QChar(0xFFFD)));
        QCOMPARE(Windows1251::encode(QStringLiteral("АЯаяЁё№«»—") + nb),
                 QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8\xB9\xAB\xBB\x97\xA0"));
        // The result is an index counted from 0: "Рига " takes 0 to 4, "R" is 5 and "ī" is 6. When
        // the code page has every character the result is -1, as on the next line.
        QCOMPARE(Windows1251::firstMissing(QStringLiteral("Рига Rīga")), 6);
        QCOMPARE(Windows1251::firstMissing(QStringLiteral("€ ™ Ґ")), -1);
        // The emoji is two UTF-16 units in a QString. The index points at the first of them, 4,
        // right after "Чек ".
        QCOMPARE(Windows1251::firstMissing(QStringLiteral("Чек 😀")), 4);
    }

    // A dozen varied orders come back from the file field by field; orders of another own
    // account, marked ones and those outside the period stay out.
    void roundTrip() {
        ExchangeFixture f;
        const QString longWord = f.addVariedPayments();

        const BankExport::Request request = januaryRequest();
        const BankExport::Plan plan = BankExport::prepare(f.db, request);
        QVERIFY2(plan.problems.isEmpty(), qPrintable(plan.problems.join('\n')));
        QCOMPARE(plan.found, 14);
        QCOMPARE(plan.passed, 14);
        const QList<OrderToExport> passed =
            BankExportRecords::orders(f.db, request.from, request.to, request.account).value();
        QCOMPARE(passed.size(), 14);

        const QString path = f.dir.filePath("to_bank.txt");
        QString error;
        BankExport::Written written;
        QVERIFY2(BankExport::write(f.db, path, request, &written, &error), qPrintable(error));
        QCOMPARE(written.orders, 14);
        QCOMPARE(written.sum, plan.passedSum);
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        QCOMPARE(bytes.count('\r'), bytes.count('\n'));

        const ExchangeReader::Result read = ExchangeReader::read(bytes);
        QVERIFY2(read.ok(), qPrintable(read.errors.join('\n')));
        QCOMPARE(read.file.headerValue("РасчСчет"), ExchangeFixture::OwnAccount);
        QCOMPARE(read.file.headerValue("ДатаНачала"), QString("01.01.2026"));
        QCOMPARE(read.file.headerValue("ДатаКонца"), QString("31.01.2026"));
        QCOMPARE(read.file.documents.size(), 14);
        QHash<QString, BankOrder> byNumber;
        for (int i = 0; i < 14; ++i) {
            const ExchangeSection& s = read.file.documents[i];
            QCOMPARE(s.kind, QString("Платежное поручение"));
            QStringList errors;
            const BankOrder back = BankOrder::fromSection(s, &errors);
            QVERIFY(errors.isEmpty());
            QCOMPARE(back, passed[i].order);
            byNumber.insert(back.number, back);
        }

        // What the file holds, seen from outside the program's own types.
        QCOMPARE(read.file.documents.first().value("Номер"), QString("9")); // 1 January first
        QCOMPARE(byNumber["12"].purpose, "Оплата по счету № 5 от 06.01.2026 Сумма 123" + nb +
                                             "077=, в т.ч. НДС(20%) 20" + nb + "512-83.");
        QCOMPARE(byNumber["2"].purpose, "Оплата по счету № 5 от 06.01.2026 Сумма 1" + nb + "500=.");
        QCOMPARE(byNumber["3"].purpose,
                 "Оплата по счету № 5 от 06.01.2026 В т.ч. НДС(10%) 11" + nb + "188-82.");
        QVERIFY(!byNumber["4"].purpose.contains(u'\r') && !byNumber["4"].purpose.contains(u'\n'));
        QVERIFY(byNumber["4"].purpose.startsWith("Оплата по договору поставки № 17/2025-П"));
        QVERIFY(byNumber["4"].purpose.contains("принадлежности по счету № 1043 от 05.01.2026 "
                                               "без замечаний Сумма "));
        QCOMPARE(byNumber["11"].purpose.section(" Сумма", 0, 0), QString("Строка вторая третья"));
        QCOMPARE(byNumber["10"].purpose, QString("Аванс = 100%; НДС не облагается"));
        QCOMPARE(byNumber["14"].purpose.section(" Сумма", 0, 0),
                 "Оплата по счету " + longWord + " за май");
        QCOMPARE(byNumber["5"].payee.text,
                 QString("ИНН 231001234567 ИП Иванов Иван Иванович «Ива»"));
        QCOMPARE(byNumber["5"].payer.text, QString("ИНН 7701234567 ООО «Ромашка»"));
        QCOMPARE(byNumber["15"].payee.text, QString("ООО «Без ИНН»"));
        QCOMPARE(byNumber["15"].payee.inn, QString());
        QCOMPARE(byNumber["5"].payer.kpp, QString());
        QCOMPARE(byNumber["12"].payer.text, QString("ИНН 7701234567 КПП 770101001 ООО «Ромашка»"));
        QCOMPARE(byNumber["12"].payee.bankName, QString("АО «Южный банк»"));
        QCOMPARE(byNumber["12"].payee.bankCity, QString("г. Краснодар"));
        QCOMPARE(byNumber["13"].kind, QString());
        QCOMPARE(byNumber["8"].kind, QString("Почтой"));
        QCOMPARE(byNumber["8"].priority, QString("1"));
        const auto sumOf = [&](const QString& number) {
            for (const ExchangeSection& s : read.file.documents)
                if (s.value("Номер") == number)
                    return s.value("Сумма");
            return QString();
        };
        QCOMPARE(sumOf("7"), QString("9999999999999.99"));
        QCOMPARE(sumOf("13"), QString("0.07"));
        QCOMPARE(sumOf("999999"), QString("0.50"));
        QCOMPARE(sumOf("12"), QString("123077.00"));
        QCOMPARE(BankExport::summary(written.orders, written.sum),
                 "Выгружено платежных поручений: 14, на сумму 10" + nb + "000" + nb + "001" + nb +
                     "109" + nb + "203,66 руб.");
    }

    // The bytes of a small export, against a file made by another encoder: Windows-1251, CR LF,
    // the keys in the format's order.
    void exactBytes() {
        ExchangeFixture f;
        f.addPayment();
        f.addBudgetPayment();
        const BankExport::Request request = januaryRequest();
        const BankExport::Plan plan = BankExport::prepare(f.db, request);
        QVERIFY2(plan.problems.isEmpty(), qPrintable(plan.problems.join('\n')));
        const QString path = f.dir.filePath("small.txt");
        QVERIFY(BankExport::write(f.db, path, request, nullptr, nullptr));
        const QByteArray expected = readAll(QStringLiteral(FIXTURES "/small_export.txt"));
        QVERIFY(!expected.isEmpty());
        const QByteArray written = readAll(path);
        if (written != expected) {
            const QStringList a = QString::fromLatin1(written).split("\r\n");
            const QStringList b = QString::fromLatin1(expected).split("\r\n");
            for (int i = 0; i < qMin(a.size(), b.size()); ++i)
                QVERIFY2(a[i] == b[i], qPrintable(QString("line %1").arg(i + 1)));
        }
        QCOMPARE(written, expected);
    }

    // The bytes of a varied export, as the program wrote them before it read the orders in
    // one batch without fitting them to the form: every kind of order of roundTrip, an order to
    // the budget with all its fields, and a payee whose name the form breaks over lines.
    void variedExportBytes() {
        ExchangeFixture f;
        f.addVariedPayments();
        const DbResult<BudgetRecords::SingleTaxPayee> payee = BudgetRecords::singleTaxPayee(f.db);
        QVERIFY(payee);
        const BudgetFields fields = BudgetRules::singleTaxPayment();
        f.addPayment({{"number", 21},
                      {"id_org", payee.value().contractor.id},
                      {"org_account", payee.value().accountId},
                      {"data_plat", "2026-01-20"},
                      {"iskpp", 0},
                      {"nds", 0},
                      {"nds_sum", 0.0},
                      {"auto", "Только сумму платежа"},
                      {"commenting", "Единый налоговый платеж"},
                      {"status", fields.status},
                      {"kbk", fields.kbk},
                      {"oktmo", "45000000"},
                      {"basis", fields.basis},
                      {"period", "МС.01.2026"},
                      {"docnumber", fields.docNumber},
                      {"docdate", fields.docDate},
                      {"uin", "18209965260012345678"}});
        const qint64 wide = f.add(
            "contractor",
            {{"name", "Длинное"},
             {"full_name", "Общество с ограниченной ответственностью «Научно-производственное "
                           "объединение строительных и отделочных материалов Северо-Запад»"},
             {"inn", "7801234567"},
             {"kpp", " 780101001 "}});
        const qint64 wideAccount = f.add("account", {{"name", "Счет"},
                                                     {"r_account", "40702810100000000088"},
                                                     {"id_bank", 2},
                                                     {"id_org", wide}});
        f.addPayment({{"number", 22},
                      {"id_org", wide},
                      {"org_account", wideAccount},
                      {"data_plat", "2026-01-21"}});
        const QString path = f.dir.filePath("varied.txt");
        const BankExport::Outcome outcome = BankExport::run(f.db, januaryRequest(), path);
        QVERIFY2(outcome.written, qPrintable(outcome.problems.join('\n')));
        const QByteArray expected = readAll(QStringLiteral(FIXTURES "/varied_export.txt"));
        QVERIFY(!expected.isEmpty());
        const QByteArray written = readAll(path);
        if (written != expected) {
            const QStringList a = Windows1251::decode(written).split("\r\n");
            const QStringList b = Windows1251::decode(expected).split("\r\n");
            for (int i = 0; i < qMin(a.size(), b.size()); ++i)
                QVERIFY2(a[i] == b[i], qPrintable(QString("line %1: %2").arg(i + 1).arg(a[i])));
        }
        QCOMPARE(written, expected);
    }

    // Every order is checked before any of the file is made: one number the bank refuses
    // among many leaves the sink untouched, and the problem is named; without it every order
    // is written once, in one pass after the checks.
    void checksComeBeforeAnyDocument() {
        struct CountingSink : ExportSink {
            int begun = 0, documents = 0, finished = 0;
            bool begin(const QList<ExchangeField>&, QString*) override { return ++begun; }
            bool document(const ExchangeSection&, QString*) override { return ++documents; }
            bool finish(QString*) override { return ++finished; }
        };
        ExchangeFixture f;
        for (int i = 1; i <= 40; ++i)
            f.addPayment({{"number", i}, {"data_plat", i % 2 ? "2026-01-08" : "2026-01-20"}});
        const qint64 bad = f.addPayment({{"number", 1234567}, {"data_plat", "2026-01-31"}});
        const QString path = f.dir.filePath("never.txt");
        CountingSink refused;
        BankExport::Outcome outcome = BankExport::run(f.db, januaryRequest(), path, refused);
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.problems,
                 QStringList{"Платежное поручение N 1234567 от 31.01.2026: номер «1234567» не "
                             "принимается банком: нужно от 1 до 6 цифр"});
        QCOMPARE(refused.begun + refused.documents + refused.finished, 0);
        QVERIFY(!QFile::exists(path));

        QVERIFY(f.db.update("payment", bad, {{"number", 41}}));
        CountingSink taken;
        outcome = BankExport::run(f.db, januaryRequest(), path, taken);
        QVERIFY2(outcome.written, qPrintable(outcome.problems.join('\n')));
        QCOMPARE(taken.begun, 1);
        QCOMPARE(taken.documents, 41);
        QCOMPARE(taken.finished, 1);
    }

    // A file that cannot be finished leaves nothing behind and the old file as it was.
    void failedStreamLeavesTheOldFile() {
        ExchangeFixture f;
        f.addPayment();
        const QString path = f.dir.filePath("old.txt");
        writeFile(path, "old");
        struct FailingSink : ExportSink {
            bool begin(const QList<ExchangeField>&, QString*) override { return true; }
            bool document(const ExchangeSection&, QString* error) override {
                *error = "диск заполнен";
                return false;
            }
            bool finish(QString*) override { return true; }
        } failing;
        const BankExport::Outcome outcome = BankExport::run(f.db, januaryRequest(), path, failing);
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.problems,
                 QStringList{"Не удалось записать файл " + path + ": диск заполнен"});
        QCOMPARE(readAll(path), QByteArray("old"));
        // The stream itself: a file never finished is taken away with it.
        {
            ExchangeFileStream stream(path);
            QString error;
            QVERIFY(stream.begin({{"ВерсияФормата", "1.03", 0}}, &error));
            ExchangeSection s;
            s.kind = "Платежное поручение";
            s.add("Номер", "1");
            QVERIFY(stream.document(s, &error));
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"my_database.mdb", "my_database.mdb.lock", "old.txt"}));
    }

    // Each check refuses its fault with its message; the order's other fields pass.
    void checks() {
        struct Case {
            const char* name;
            std::function<void(OrderToExport&)> spoil;
            QString problem; // empty: the order passes
        };
        const QList<Case> cases = {
            {"valid", [](OrderToExport&) {}, {}},
            {"payer account short", [](OrderToExport& o) { o.order.payer.account.chop(1); },
             "счет плательщика «4070281090000000000» должен состоять из 20 цифр"},
            {"payee account letter", [](OrderToExport& o) { o.order.payee.account[5] = u'O'; },
             "счет получателя «40702O10100000000003» должен состоять из 20 цифр"},
            {"payee account empty", [](OrderToExport& o) { o.order.payee.account.clear(); },
             "не указан счет получателя"},
            {"corr account", [](OrderToExport& o) { o.order.payee.corrAccount = "301"; },
             "корсчет банка получателя «301» должен состоять из 20 цифр"},
            {"no corr account", [](OrderToExport& o) { o.order.payee.corrAccount.clear(); }, {}},
            {"payer bik", [](OrderToExport& o) { o.order.payer.bik = "04452522"; },
             "БИК банка плательщика «04452522» должен состоять из 9 цифр"},
            {"payee bik empty", [](OrderToExport& o) { o.order.payee.bik.clear(); },
             "не указан БИК банка получателя"},
            {"payer inn empty", [](OrderToExport& o) { o.order.payer.inn.clear(); },
             "не указан ИНН плательщика"},
            {"payer inn 11", [](OrderToExport& o) { o.order.payer.inn = "77012345671"; },
             "ИНН плательщика «77012345671» должен состоять из 10 или 12 цифр"},
            {"payer inn 12", [](OrderToExport& o) { o.order.payer.inn = "770123456712"; }, {}},
            {"payee inn optional", [](OrderToExport& o) { o.order.payee.inn.clear(); }, {}},
            {"payee inn budget",
             [](OrderToExport& o) {
                 o.order.payee.inn.clear();
                 o.order.payee.account = "03100643000000017300";
             },
             "не указан ИНН получателя"},
            {"payee inn bad", [](OrderToExport& o) { o.order.payee.inn = "23100"; },
             "ИНН получателя «23100» должен состоять из 10 или 12 цифр"},
            {"payer kpp 0", [](OrderToExport& o) { o.order.payer.kpp = "0"; }, {}},
            {"payer kpp short", [](OrderToExport& o) { o.order.payer.kpp = "12345"; },
             "КПП плательщика «12345» должен состоять из 9 знаков или быть равен 0"},
            {"payee kpp long", [](OrderToExport& o) { o.order.payee.kpp = "1234567890"; },
             "КПП получателя «1234567890» должен состоять из 9 знаков или быть равен 0"},
            {"number 0", [](OrderToExport& o) { o.order.number = "0"; },
             "номер 0 не принимается банком"},
            {"number 7 digits", [](OrderToExport& o) { o.order.number = "1234567"; },
             "номер «1234567» не принимается банком: нужно от 1 до 6 цифр"},
            {"number negative", [](OrderToExport& o) { o.order.number = "-3"; },
             "номер «-3» не принимается банком: нужно от 1 до 6 цифр"},
            {"number 6 digits", [](OrderToExport& o) { o.order.number = "999999"; }, {}},
            {"sum 0", [](OrderToExport& o) { o.order.sum = Money(); },
             "сумма должна быть больше нуля"},
            {"sum negative", [](OrderToExport& o) { o.order.sum = Money::fromKopecks(-1); },
             "сумма должна быть больше нуля"},
            {"no purpose", [](OrderToExport& o) { o.ownPurpose = " \r\n"; },
             "не указано назначение платежа"},
            {"purpose 210", [](OrderToExport& o) { o.order.purpose = QString(210, u'ж'); }, {}},
            {"purpose 211", [](OrderToExport& o) { o.order.purpose = QString(211, u'ж'); },
             "назначение платежа с суммой и НДС длиннее 210 знаков (211)"},
            {"priority 6", [](OrderToExport& o) { o.order.priority = "6"; },
             "Очередность 6 не принимается банком, укажите 5"},
            {"priority 0", [](OrderToExport& o) { o.order.priority = "0"; },
             "очередность «0» не принимается банком: нужна от 1 до 5"},
            {"priority 15", [](OrderToExport& o) { o.order.priority = "15"; },
             "очередность «15» не принимается банком: нужна от 1 до 5"},
            {"priority 1", [](OrderToExport& o) { o.order.priority = "1"; }, {}},
            {"payee name", [](OrderToExport& o) { o.order.payee.name = " "; },
             "не указано наименование получателя"},
            {"payer bank", [](OrderToExport& o) { o.order.payer.bankName.clear(); },
             "не указан банк плательщика"},
            {"single tax payment",
             [](OrderToExport& o) {
                 o.order.budget = BudgetRules::singleTaxPayment();
                 o.order.payee.kpp = "770801001";
             },
             {}},
            {"budget kbk",
             [](OrderToExport& o) {
                 o.order.budget = BudgetRules::singleTaxPayment();
                 o.order.budget.kbk = "182";
                 o.order.payee.kpp = "770801001";
             },
             "КБК (поле 104) - 20 цифр или 0"},
            {"budget without payee kpp",
             [](OrderToExport& o) { o.order.budget = BudgetRules::singleTaxPayment(); },
             "не указан КПП получателя, обязательный для платежа в бюджет"},
            {"outside code page", [](OrderToExport& o) { o.order.purpose += "ā"; },
             "в поле «назначение платежа» знак «ā» (U+0101), которого нет в кодировке "
             "Windows-1251"},
            // A character beyond the basic plane is named whole, never as half of its pair.
            {"emoji", [](OrderToExport& o) { o.order.purpose += QString::fromUcs4(U"\U0001F600"); },
             "в поле «назначение платежа» знак «😀» (U+1F600), которого нет в кодировке "
             "Windows-1251"},
            {"lone half of a pair", [](OrderToExport& o) { o.order.purpose += QChar(0xD83D); },
             "в поле «назначение платежа» знак U+D83D, которого нет в кодировке Windows-1251"},
            {"tab in purpose", [](OrderToExport& o) { o.order.purpose.insert(6, u'\t'); },
             "в поле «назначение платежа» управляющий знак U+0009 (табуляция), которого не может "
             "быть в файле обмена"},
            {"NUL in payee name", [](OrderToExport& o) { o.order.payee.name += QChar(0); },
             "в поле «наименование получателя» управляющий знак U+0000 (нулевой знак), которого "
             "не может быть в файле обмена"},
            {"vertical tab in payer text", [](OrderToExport& o) { o.order.payer.text += u'\v'; },
             "в поле «реквизиты плательщика» управляющий знак U+000B (вертикальная табуляция), "
             "которого не может быть в файле обмена"},
            {"form feed in payee bank", [](OrderToExport& o) { o.order.payee.bankName += u'\f'; },
             "в поле «банк получателя» управляющий знак U+000C (перевод страницы), которого не "
             "может быть в файле обмена"},
            {"C1 control", [](OrderToExport& o) { o.order.purpose += QChar(0x85); },
             "в поле «назначение платежа» управляющий знак U+0085 (управляющий знак), которого "
             "не может быть в файле обмена"},
        };
        for (const Case& c : cases) {
            OrderToExport o = validOrder();
            c.spoil(o);
            const QStringList problems = BankExportChecks::problems(o);
            if (c.problem.isEmpty()) {
                QVERIFY2(problems.isEmpty(), qPrintable(c.name + (": " + problems.join('\n'))));
                continue;
            }
            QVERIFY2(problems.size() == 1, qPrintable(c.name + (": " + problems.join('\n'))));
            QCOMPARE(problems.first(),
                     "Платежное поручение N " + o.order.number + " от 08.01.2026: " + c.problem);
        }

        // Every fault of one order is listed, each named with the order.
        OrderToExport o = validOrder();
        o.order.payee.name = "SIA Rīga";
        o.order.priority = "6";
        const QStringList problems = BankExportChecks::problems(o);
        QCOMPARE(problems.size(), 2);
        QVERIFY(problems[0].endsWith("Очередность 6 не принимается банком, укажите 5"));
        QVERIFY(problems[1].contains("«наименование получателя» знак «ī» (U+012B)"));
    }

    // The window and the command line get the same plan: orders that fail are listed and kept
    // out, the rest are written; without a window nothing is written while anything fails.
    void exportWithoutWindow() {
        ExchangeFixture f;
        f.addPayment();
        f.addPayment({{"number", 14}, {"queue", 6}, {"data_plat", "2026-01-09"}});
        f.addPayment({{"number", 15}, {"org_account", 0}, {"data_plat", "2026-01-10"}});
        const BankExport::Request request = januaryRequest();

        const BankExport::Plan plan = BankExport::prepare(f.db, request);
        QCOMPARE(plan.found, 3);
        QCOMPARE(plan.passed, 1);
        QCOMPARE(plan.problems,
                 QStringList({"Платежное поручение N 14 от 09.01.2026: Очередность 6 не "
                              "принимается банком, укажите 5",
                              "Платежное поручение N 15 от 10.01.2026: не указан счет получателя",
                              "Платежное поручение N 15 от 10.01.2026: не указан банк получателя",
                              "Платежное поручение N 15 от 10.01.2026: не указан БИК банка "
                              "получателя"}));

        const QString path = f.dir.filePath("out.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        BankExport::Outcome outcome = BankExport::run(f.db, request, path);
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.problems, plan.problems);
        QCOMPARE(readAll(path), QByteArray("old"));

        BankExport::Request only = request;
        only.onlyIds = {1};
        outcome = BankExport::run(f.db, only, path);
        QVERIFY2(outcome.written, qPrintable(outcome.problems.join('\n')));
        QCOMPARE(outcome.summary,
                 "Выгружено платежных поручений: 1, на сумму 123" + nb + "077,00 руб.");
        const ExchangeReader::Result read = ExchangeReader::readFile(path);
        QVERIFY(read.ok());
        QCOMPARE(read.file.documents.size(), 1);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"my_database.mdb", "my_database.mdb.lock", "out.txt"}));

        // Requests that cannot be met.
        const struct {
            std::function<void(BankExport::Request&)> spoil;
            QString problem;
        } bad[] = {
            {[](BankExport::Request& r) { r.account = "4070281090000000000"; },
             "Счет «4070281090000000000» должен состоять из 20 цифр"},
            {[](BankExport::Request& r) { r.account = "40702810900000000009"; },
             "Счет 40702810900000000009 не найден среди счетов организации"},
            {[](BankExport::Request& r) { r.account = ExchangeFixture::VectorAccount; },
             "Счет 40702810100000000003 не найден среди счетов организации"},
            {[](BankExport::Request& r) { r.from = QDate(); },
             "Не указан период: нужны даты начала и конца в виде дд.мм.гггг"},
            {[](BankExport::Request& r) { r.from = QDate(2026, 2, 1); },
             "Начало периода позже его конца"},
            {[](BankExport::Request& r) { r.account = ExchangeFixture::OtherOwnAccount; },
             "Нет платежных поручений со счета 40702810900000000002 за период с 01.01.2026 "
             "по 31.01.2026"},
        };
        for (const auto& b : bad) {
            BankExport::Request r = request;
            b.spoil(r);
            const QString target = f.dir.filePath("never.txt");
            outcome = BankExport::run(f.db, r, target);
            QVERIFY(!outcome.written);
            QCOMPARE(outcome.problems, QStringList{b.problem});
            QVERIFY(!QFile::exists(target));
        }
    }

    // The single tax payment as the preset makes it carries both KPPs, whatever "печатать КПП"
    // says, and every budget key; an ordinary order carries none of them.
    void singleTaxPaymentKeys() {
        // Follows the tax payment from the preset through the database columns and the file, and
        // back into BudgetFields, so a field lost at any of these stages is noticed.
        ExchangeFixture f;
        const DbResult<BudgetRecords::SingleTaxPayee> payee = BudgetRecords::singleTaxPayee(f.db);
        QVERIFY(payee);
        BudgetFields fields = BudgetRules::singleTaxPayment();
        // The period and the UIN are set on top of the preset, so that two of the keys carry
        // values specific to this payment.
        fields.period = "МС.01.2026";
        fields.uin = "18209965260012345678";
        // Printing the KPP is switched off here, yet the payer's KPP is expected in the file
        // below: for a budget payment the setting does not apply.
        f.addPayment({{"number", 21},
                      {"id_org", payee.value().contractor.id},
                      {"org_account", payee.value().accountId},
                      {"iskpp", 0},
                      {"nds", 0},
                      {"nds_sum", 0.0},
                      {"auto", "Только сумму платежа"},
                      {"commenting", "Единый налоговый платеж"},
                      {"status", fields.status},
                      {"kbk", fields.kbk},
                      {"oktmo", fields.oktmo},
                      {"basis", fields.basis},
                      {"period", fields.period},
                      {"docnumber", fields.docNumber},
                      {"docdate", fields.docDate},
                      {"uin", fields.uin}});
        // Dated a day after the tax payment, which keeps the default 8 January, so the two
        // documents have known positions in the file: 0 and 1.
        f.addPayment({{"number", 22}, {"data_plat", "2026-01-09"}});
        const QString path = f.dir.filePath("out.txt");
        const BankExport::Outcome outcome = BankExport::run(f.db, januaryRequest(), path);
        QVERIFY2(outcome.written, qPrintable(outcome.problems.join('\n')));
        const ExchangeReader::Result read = ExchangeReader::readFile(path);
        QVERIFY(read.ok());
        QCOMPARE(read.file.documents.size(), 2);
        const ExchangeSection& tax = read.file.documents[0];
        const struct {
            const char* key;
            const char* value;
        } keys[] = {
            {"ПлательщикКПП", "770101001"},
            {"ПолучательИНН", "7727406020"},
            {"ПолучательКПП", "770801001"},
            {"ПолучательСчет", "03100643000000018500"},
            {"ПолучательБИК", "017003983"},
            {"ПолучательКорсчет", "40102810445370000059"},
            {"Получатель1", "Казначейство России (ФНС России)"},
            {"СтатусСоставителя", "01"},
            {"ПоказательКБК", "18201061201010000510"},
            {"ОКАТО", "0"},
            {"ПоказательОснования", "0"},
            {"ПоказательПериода", "МС.01.2026"},
            {"ПоказательНомера", "0"},
            {"ПоказательДаты", "0"},
            {"ПоказательТипа", ""},
            {"Код", "18209965260012345678"},
        };
        // Presence and value are checked separately, because "ПоказательТипа" must be in the file
        // with nothing after the "=". Comparing the value alone would not tell an empty key from a
        // missing one.
        for (const auto& k : keys) {
            QVERIFY2(tax.field(QString::fromUtf8(k.key)), k.key);
            QCOMPARE(tax.value(QString::fromUtf8(k.key)), QString::fromUtf8(k.value));
        }
        // Compares all budget fields at once, including any the table above does not list.
        QCOMPARE(BankOrder::fromSection(tax).budget, fields);
        // In an ordinary order the budget keys must be absent altogether; writing them with empty
        // values would fail here.
        const ExchangeSection& ordinary = read.file.documents[1];
        for (const char* key :
             {"СтатусСоставителя", "ПоказательКБК", "ОКАТО", "ПоказательТипа", "Код"})
            QVERIFY2(!ordinary.field(QString::fromUtf8(key)), key);
    }

    // A value the file cannot carry is refused before anything is written; a folder that
    // cannot take the file leaves nothing behind; an existing file is replaced whole.
    void writing() {
        ExchangeFile file;
        file.addHeader("ВерсияФормата", "1.03");
        ExchangeSection doc;
        doc.kind = "Платежное поручение";
        doc.add("НазначениеПлатежа", "две\r\nстроки");
        file.documents << doc;
        QString error;
        QVERIFY(ExchangeWriter::write(file, &error).isEmpty());
        QCOMPARE(error, QString("Документ 1: значение НазначениеПлатежа содержит перевод строки"));
        file.documents[0].fields[0].value = "Rīga";
        QVERIFY(ExchangeWriter::write(file, &error).isEmpty());
        QCOMPARE(error, QString("Документ 1: в значении НазначениеПлатежа знак «ī» (U+012B), "
                                "которого нет в кодировке Windows-1251"));
        file.documents[0].fields[0].value = "Чек " + QString::fromUcs4(U"\U0001F600");
        QVERIFY(ExchangeWriter::write(file, &error).isEmpty());
        QCOMPARE(error, QString("Документ 1: в значении НазначениеПлатежа знак «😀» (U+1F600), "
                                "которого нет в кодировке Windows-1251"));
        file.documents[0].fields[0].value = "две\tчасти";
        QVERIFY(ExchangeWriter::write(file, &error).isEmpty());
        QCOMPARE(error, QString("Документ 1: значение НазначениеПлатежа содержит управляющий знак "
                                "U+0009 (табуляция)"));
        file.documents[0].fields[0].value = "одна строка";
        const QByteArray bytes = ExchangeWriter::write(file, &error);
        QCOMPARE(Windows1251::decode(bytes),
                 QString("1CClientBankExchange\r\nВерсияФормата=1.03\r\nСекцияДокумент=Платежное "
                         "поручение\r\nНазначениеПлатежа=одна строка\r\nКонецДокумента\r\n"
                         "КонецФайла\r\n"));

        QTemporaryDir dir;
        const QString notAFolder = dir.filePath("file");
        QFile plain(notAFolder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(!ExchangeWriter::save(notAFolder + "/to_bank.txt", bytes, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ExchangeWriter::save(dir.filePath("missing/to_bank.txt"), bytes, &error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"file"});

        // The file is its owner's alone, also where it replaces one that others could read.
        const QString target = dir.filePath("to_bank.txt");
        QVERIFY(ExchangeWriter::save(target, QByteArray(5000, 'x'), &error));
        QCOMPARE(modeOf(target), 0600);
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(ExchangeWriter::save(target, bytes, &error));
        QCOMPARE(readAll(target), bytes);
        QCOMPARE(modeOf(target), 0600);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"file", "to_bank.txt"}));
    }

    // The export never replaces what is not a file of its own: the database (by any path), its
    // journals, a backup, another SQLite file, a FIFO, a folder, a link. Each is refused with
    // its reason before anything is written, by the run without a window and by the write the
    // window calls, and is left as it was.
    void refusedTargets() {
        ExchangeFixture f;
        f.addPayment();
        QTemporaryDir program;
        const QString db = f.dir.filePath(Database::FileName);
        const QString plain = f.dir.filePath("plain.txt");
        QVERIFY(QDir(f.dir.path()).mkdir("backup") && QDir(program.path()).mkdir("backup"));
        QVERIFY(QDir(f.dir.path()).mkdir("folder"));
        writeFile(f.dir.filePath("backup/5_1_2026.backup"), readAll(db));
        writeFile(program.filePath("backup/5_1_2026.dump"), "PGDMP");
        writeFile(f.dir.filePath("other.db"), QByteArray("SQLite format 3\0", 16) + "rest");
        writeFile(f.dir.filePath("almost.db"), "SQLite format 3 but text");
        writeFile(plain, "old");
        QVERIFY(::mkfifo(QFile::encodeName(f.dir.filePath("fifo")).constData(), 0600) == 0);
        QVERIFY(QFile::link(plain, f.dir.filePath("link.txt")));
        QVERIFY(QFile::link(f.dir.filePath("nowhere.txt"), f.dir.filePath("dangling.txt")));
        QVERIFY(QFile::link(f.dir.path(), program.filePath("linked")));

        const QString database = "это база данных программы";
        const QString journal = "это служебный файл базы данных программы";
        const QString backup = "он находится в папке резервных копий базы данных";
        const QString link = "это символическая ссылка";
        const struct {
            const char* name;
            QString path;
            QString why;
        } cases[] = {
            {"database", db, database},
            {"database through ./", f.dir.path() + "/./" + Database::FileName, database},
            {"database through a linked folder", program.filePath("linked/") + Database::FileName,
             database},
            {"journal", db + "-journal", journal},
            {"write-ahead log", db + "-wal", journal},
            {"shared memory", db + "-shm", journal},
            {"backup", f.dir.filePath("backup/5_1_2026.backup"), backup},
            {"new file among the backups", f.dir.filePath("backup/to_bank.txt"), backup},
            {"server dump among the program's backups", program.filePath("backup/5_1_2026.dump"),
             backup},
            {"SQLite file elsewhere", f.dir.filePath("other.db"), "это файл базы данных SQLite"},
            {"FIFO", f.dir.filePath("fifo"), "это не обычный файл, а устройство, канал или сокет"},
            {"link to a file", f.dir.filePath("link.txt"), link},
            {"dangling link", f.dir.filePath("dangling.txt"), link},
            {"folder", f.dir.filePath("folder"), "это папка"},
        };
        BankExport::Request request = januaryRequest();
        request.programFolder = program.path();
        const BankExport::Plan plan = BankExport::prepare(f.db, request);
        QCOMPARE(plan.passed, 1);
        const auto everything = [&] {
            QStringList all;
            for (const QString& folder : {f.dir.path(), f.dir.filePath("backup"), program.path(),
                                          program.filePath("backup")})
                for (const QString& name : QDir(folder).entryList(
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    all << name + ": " + snapshot(folder + u'/' + name);
            return all;
        };
        const QStringList before = everything();
        for (const auto& c : cases) {
            const QString message =
                "Нельзя выгрузить в файл " + c.path + ": " + c.why + ". Укажите другой файл.";
            const BankExport::Outcome outcome = BankExport::run(f.db, request, c.path);
            QVERIFY2(!outcome.written, c.name);
            QCOMPARE(outcome.problems, QStringList{message});
            QString error;
            QVERIFY2(!BankExport::write(f.db, c.path, request, nullptr, &error), c.name);
            QCOMPARE(error, message);
            QVERIFY2(everything() == before, c.name);
        }
        QVERIFY(f.db.scalar("SELECT COUNT(*) FROM payment").value().toInt() == 1);

        // A plain file is replaced, and one that only starts like a database is a plain file.
        for (const QString& path : {plain, f.dir.filePath("almost.db")}) {
            const BankExport::Outcome outcome = BankExport::run(f.db, request, path);
            QVERIFY2(outcome.written, qPrintable(outcome.problems.join('\n')));
            QVERIFY(ExchangeReader::readFile(path).ok());
            QCOMPARE(modeOf(path), 0600);
        }
    }

    // A stored tab or NUL is refused with the order and the field it is in; the line breaks of
    // a stored text are spaces in the file.
    void storedControlCharacters() {
        ExchangeFixture f;
        f.addPayment({{"commenting", "Оплата\tпо счету\r\n№ 5"}});
        QVERIFY(f.db.update("contractor", f.vector,
                            {{"full_name", QString("ООО \"Вектор\"") + QChar(0)}}));
        const BankExport::Plan plan = BankExport::prepare(f.db, januaryRequest());
        QCOMPARE(plan.passed, 0);
        const QString order = "Платежное поручение N 12 от 08.01.2026: ";
        const QString tail = ", которого не может быть в файле обмена";
        QCOMPARE(plan.problems,
                 QStringList({order +
                                  "в поле «реквизиты получателя» управляющий знак U+0000 "
                                  "(нулевой знак)" +
                                  tail,
                              order +
                                  "в поле «наименование получателя» управляющий знак U+0000 "
                                  "(нулевой знак)" +
                                  tail,
                              order +
                                  "в поле «назначение платежа» управляющий знак U+0009 "
                                  "(табуляция)" +
                                  tail}));
    }

    // A bank statement: account sections, documents with keys this program does not write,
    // LF line ends and "=" inside values.
    void readsStatement() {
        const QString text = "1CClientBankExchange\n"
                             "ВерсияФормата=1.03\n"
                             "Кодировка=Windows\n"
                             "Отправитель=Банк\n"
                             "Документ=Платежное поручение\n"
                             "Документ=Банковский ордер\n"
                             "\n"
                             "СекцияРасчСчет\n"
                             "ДатаНачала=01.01.2026\n"
                             "РасчСчет=40702810900000000001\n"
                             "НачальныйОстаток=1000.00\n"
                             "КонечныйОстаток=900.00\n"
                             "КонецРасчСчет\n"
                             "СекцияДокумент=Платежное поручение\n"
                             "Номер=7\n"
                             "Дата=05.01.2026\n"
                             "Сумма=100.5\n"
                             "ДатаСписано=05.01.2026\n"
                             "НазначениеПлатежа=Аванс = 100%\n"
                             "КонецДокумента\n"
                             "СекцияДокумент=Банковский ордер\n"
                             "Номер=8\n"
                             "Сумма=12,5\n"
                             "КонецДокумента\n"
                             "КонецФайла\n";
        const ExchangeReader::Result r = ExchangeReader::read(Windows1251::encode(text));
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        // A key may repeat in the header: "Документ" occurs twice and both entries are kept in
        // their order, so the second is at index 4.
        QCOMPARE(r.file.header.size(), 5);
        QCOMPARE(r.file.header[4].value, QString("Банковский ордер"));
        QCOMPARE(r.file.accounts.size(), 1);
        QCOMPARE(r.file.accounts[0].line, 8);
        QCOMPARE(r.file.accounts[0].value("КонечныйОстаток"), QString("900.00"));
        QCOMPARE(r.file.documents.size(), 2);
        // An unknown key is kept with its value and causes no error, so nothing the bank adds is
        // lost on reading.
        QCOMPARE(r.file.documents[0].value("ДатаСписано"), QString("05.01.2026"));
        QCOMPARE(r.file.documents[1].kind, QString("Банковский ордер"));

        QStringList errors;
        const BankOrder first = BankOrder::fromSection(r.file.documents[0], &errors);
        QVERIFY(errors.isEmpty());
        // One decimal is enough: 100.5 is read as 10050 kopecks.
        QCOMPARE(first.sum, Money::fromKopecks(10050));
        // The line is divided at its first "="; later ones belong to the value.
        QCOMPARE(first.purpose, QString("Аванс = 100%"));
        BankOrder::fromSection(r.file.documents[1], &errors);
        QCOMPARE(errors,
                 QStringList({"Строка 21: неверная дата «»", "Строка 23: неверная сумма «12,5»"}));
    }

    // Faults of a file are each named with their line, and reading goes on past them.
    void readerFaults_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("errors");
        const QString head = "1CClientBankExchange\r\nВерсияФормата=1.03\r\n";
        QTest::newRow("empty") << QString() << QStringList{"Строка 1: файл пуст"};
        QTest::newRow("first line") << "ClientBank\r\nКонецФайла\r\n"
                                    << QStringList{"Строка 1: файл не начинается со строки "
                                                   "1CClientBankExchange"};
        QTest::newRow("no equals") << head + "Мусор\r\nКонецФайла\r\n"
                                   << QStringList{"Строка 3: нет знака «=»: Мусор"};
        QTest::newRow("no key") << head + "=1\r\nКонецФайла\r\n"
                                << QStringList{"Строка 3: нет ключа перед знаком «=»"};
        QTest::newRow("end without start")
            << head + "КонецДокумента\r\nКонецФайла\r\n"
            << QStringList{"Строка 3: КонецДокумента без начала секции"};
        QTest::newRow("nested") << head + "СекцияДокумент=Платежное поручение\r\nНомер=1\r\n"
                                          "СекцияДокумент=Платежное поручение\r\nКонецДокумента\r\n"
                                          "КонецФайла\r\n"
                                << QStringList{"Строка 5: новая секция до конца секции "
                                               "документа из строки 3"};
        QTest::newRow("no kind") << head + "СекцияДокумент=\r\nКонецДокумента\r\nКонецФайла\r\n"
                                 << QStringList{"Строка 3: не указан вид документа"};
        QTest::newRow("unfinished") << head + "СекцияРасчСчет\r\nРасчСчет=1\r\n"
                                    << QStringList{"Строка 3: секция счета не закончена",
                                                   "Строка 5: нет строки КонецФайла"};
        QTest::newRow("end inside section")
            << head + "СекцияДокумент=Платежное поручение\r\nКонецФайла\r\n"
            << QStringList{"Строка 4: конец файла до конца секции документа из строки 3"};
        QTest::newRow("after end") << head + "КонецФайла\r\nНомер=1\r\n"
                                   << QStringList{"Строка 4: строка после КонецФайла"};
        QTest::newRow("koi8") << head + "Кодировка=KOI8\r\nКонецФайла\r\n"
                              << QStringList{"Строка 3: кодировка «KOI8» не поддерживается, "
                                             "нужна Windows или DOS"};
        QTest::newRow("several") << head + "a\r\nb\r\n"
                                 << QStringList{"Строка 3: нет знака «=»: a",
                                                "Строка 4: нет знака «=»: b",
                                                "Строка 5: нет строки КонецФайла"};
    }
    void readerFaults() {
        QFETCH(QString, text);
        QFETCH(QStringList, errors);
        QCOMPARE(ExchangeReader::read(Windows1251::encode(text)).errors, errors);
    }

    // A file saved in UTF-8 is told apart instead of being read as garbled Windows-1251.
    void readerRefusesUtf8() {
        // The first line is plain ASCII and has the same bytes in both encodings, so it cannot
        // reveal the difference; the Cyrillic keys after it do. One message is expected in place
        // of one for every garbled line.
        const QString text = "1CClientBankExchange\r\nВерсияФормата=1.03\r\nКонецФайла\r\n";
        QCOMPARE(ExchangeReader::read(text.toUtf8()).errors,
                 QStringList{"Строка 1: файл записан в кодировке UTF-8, а не Windows-1251"});
        // The same text in the right encoding is accepted, so the refusal above was due to the
        // encoding alone.
        QVERIFY(ExchangeReader::read(Windows1251::encode(text)).ok());
    }
};

QTEST_MAIN(tst_exchange)
#include "tst_exchange.moc"
