// The import of a bank statement: real-shaped files (two accounts, documents of several kinds,
// keys in any order and unknown ones, CP866 with LF line ends), the checks that refuse a whole
// file and change nothing, the matching of outgoing documents to orders with its near misses,
// importing twice and overlapping statements, and the round trip export -> statement -> import.
#include "ExchangeFixture.h"
#include "exchange/BankExport.h"
#include "exchange/ExchangeReader.h"
#include "exchange/ExchangeWriter.h"
#include "exchange/StatementImport.h"
#include "exchange/Windows1251.h"
#include "orders/OrderRecords.h"
#include "orders/OrderService.h"
#include "payments/ReceiptPayer.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QDate Today(2026, 1, 10);

QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(FIXTURES) + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return f.readAll();
}

StatementImport::Outcome import(Database& db, const QByteArray& bytes) {
    const ExchangeReader::Result read = ExchangeReader::read(bytes);
    if (!read.ok()) {
        StatementImport::Outcome refused;
        refused.errors = read.errors;
        return refused;
    }
    return StatementImport::run(db, read.file, Today);
}

qint64 rows(Database& db, const QString& table) {
    return db.scalar("SELECT count(*) FROM " + table).value().toLongLong();
}

PaymentOrder order(Database& db, qint64 id) {
    return *OrderRecords::read(db, id).value();
}

// The two-account statement with one line changed: `from` replaced by `to`.
QByteArray twoAccountsWith(const QString& from, const QString& to) {
    QString text = Windows1251::decode(fixture("statement_two_accounts.txt"));
    if (!text.contains(from))
        qFatal("no %s in the fixture", qPrintable(from));
    text.replace(from, to);
    return Windows1251::encode(text);
}

// A statement of one own account built around documents: balances that add up unless
// `closing` says otherwise.
QByteArray statementOf(const QString& account, const QDate& from, const QDate& to,
                       const QList<ExchangeSection>& documents, Money in, Money out) {
    ExchangeFile file;
    file.addHeader("ВерсияФормата", "1.03");
    file.addHeader("Кодировка", "Windows");
    ExchangeSection a;
    a.add("ДатаНачала", from.toString("dd.MM.yyyy"));
    a.add("ДатаКонца", to.toString("dd.MM.yyyy"));
    a.add("РасчСчет", account);
    a.add("НачальныйОстаток", "1000000.00");
    a.add("ВсегоПоступило", BankOrder::sumText(in));
    a.add("ВсегоСписано", BankOrder::sumText(out));
    a.add("КонечныйОстаток", BankOrder::sumText(Money::fromKopecks(100000000) + in - out));
    file.accounts << a;
    file.documents = documents;
    QString error;
    const QByteArray bytes = ExchangeWriter::write(file, &error);
    if (bytes.isEmpty())
        qFatal("cannot write the statement: %s", qPrintable(error));
    return bytes;
}

// An outgoing payment order of the main account to `payee` as a bank lists it.
ExchangeSection outgoing(const QString& number, const QDate& date, Money sum,
                         const QString& payee) {
    ExchangeSection s;
    s.kind = Exchange::PaymentOrderKind;
    s.add("Номер", number);
    s.add("Дата", date.toString("dd.MM.yyyy"));
    s.add("Сумма", BankOrder::sumText(sum));
    s.add("ПлательщикСчет", ExchangeFixture::OwnAccount);
    s.add("ДатаСписано", date.toString("dd.MM.yyyy"));
    s.add("ПолучательСчет", payee);
    s.add("Получатель1", "ООО \"Вектор\"");
    return s;
}

} // namespace

class tst_statement : public QObject {
    Q_OBJECT

private slots:
    // A statement of two own accounts: every document stored once per account it touches,
    // the receipts apart, the order it names "Исполнено" with the day the bank debited it, the
    // bank's own order and the transfer to the other own account listed as not in the journal.
    void importsTwoAccounts() {
        ExchangeFixture f;
        const qint64 paid = f.addPayment();
        QSignalSpy changes(&f.db.changes(), &DataChanges::changed);
        const StatementImport::Outcome r = import(f.db, fixture("statement_two_accounts.txt"));
        QVERIFY2(r.imported, qPrintable(r.errors.join('\n')));
        QCOMPARE(r.statements, 2);
        QCOMPARE(r.added, 5);
        QCOMPARE(r.receipts, 2);
        QCOMPARE(r.executed, 1);
        QCOMPARE(r.already, 0);
        QCOMPARE(r.unmatched.size(), 2);
        QCOMPARE(r.unmatched[0].kind, QString("Банковский ордер"));
        QCOMPARE(r.unmatched[1].number, QString("14"));
        QCOMPARE(StatementImport::unmatchedText(r.unmatched[1]),
                 QString("Платежное поручение № 14 от 09.01.2026 на сумму 1\u00a0000,00 руб., "
                         "получатель ООО «Ромашка» (счет 40702810900000000002): не найдено в "
                         "журнале"));
        QVERIFY(r.summary().contains("Не найдено в журнале: 2"));
        QVERIFY(!changes.isEmpty());

        const PaymentOrder o = order(f.db, paid);
        QCOMPARE(o.bankState, BankState::Executed);
        QCOMPARE(o.bankDate, QDate(2026, 1, 8));
        QCOMPARE(BankStateText(o.bankState, o.bankDate), QString("Исполнено 08.01.2026"));

        const QList<StatementRow> statements = StatementRecords::statements(f.db).value();
        QCOMPARE(statements.size(), 2);
        const StatementRow& main =
            statements[0].account == ExchangeFixture::OwnAccount ? statements[0] : statements[1];
        QCOMPARE(main.opening, Money::fromKopecks(20000000));
        QCOMPARE(main.closing, Money::fromKopecks(8077300));
        QCOMPARE(main.documents, 4);

        // The receipt read from keys in another order, the unknown keys passed over.
        const QList<StatementDocRow> receipts =
            StatementRecords::receipts(f.db, QDate(2026, 1, 1), QDate(2026, 1, 31)).value();
        QCOMPARE(receipts.size(), 2);
        QCOMPARE(receipts[0].otherName, QString("ООО \"Альфа\""));
        QCOMPARE(receipts[0].otherInn, QString("5001012345"));
        QCOMPARE(receipts[0].otherKpp, QString("500101001"));
        QCOMPARE(receipts[0].otherBik, QString("044525999"));
        QCOMPARE(receipts[0].sum, Money::fromKopecks(500000));
        QCOMPARE(receipts[0].bankDate, QDate(2026, 1, 8));
        QCOMPARE(receipts[1].ownAccount, ExchangeFixture::OtherOwnAccount);

        const QList<StatementDocRow> docs = StatementRecords::documentsOf(f.db, main.id).value();
        QCOMPARE(docs.size(), 4);
        QCOMPARE(docs[0].paymentId, paid);
        QCOMPARE(docs[0].paymentNumber, 12);
    }

    // The same file twice, then a statement overlapping the first: nothing is stored twice,
    // and the import says how many documents were there already.
    void importsTwiceAndOverlapping() {
        ExchangeFixture f;
        f.addPayment();
        QVERIFY(import(f.db, fixture("statement_two_accounts.txt")).imported);
        const qint64 docs = rows(f.db, "statement_doc");
        const StatementImport::Outcome again = import(f.db, fixture("statement_two_accounts.txt"));
        QVERIFY2(again.imported, qPrintable(again.errors.join('\n')));
        QCOMPARE(again.added, 0);
        QCOMPARE(again.already, 5);
        QCOMPARE(again.statements, 0);
        QCOMPARE(again.executed, 0);
        QVERIFY(again.unmatched.isEmpty());
        QVERIFY2(again.summary().contains("Уже были загружены раньше: 5"),
                 qPrintable(again.summary()));
        QCOMPARE(rows(f.db, "statement_doc"), docs);
        QCOMPARE(rows(f.db, "statement"), 2);

        // 09.01 to 10.01: the bank's order of the 9th again, and a new order of the 10th.
        ExchangeSection fee;
        fee.kind = "Банковский ордер";
        fee.add("Номер", "301");
        fee.add("Дата", "09.01.2026");
        fee.add("Сумма", "150.00");
        fee.add("ПлательщикСчет", ExchangeFixture::OwnAccount);
        fee.add("ДатаСписано", "09.01.2026");
        fee.add("ПолучательСчет", "70601810000000000001");
        const ExchangeSection next = outgoing("20", QDate(2026, 1, 10), Money::fromKopecks(700),
                                              ExchangeFixture::VectorAccount);
        const StatementImport::Outcome overlap = import(
            f.db, statementOf(ExchangeFixture::OwnAccount, QDate(2026, 1, 9), QDate(2026, 1, 10),
                              {fee, next}, Money(), Money::fromKopecks(15700)));
        QVERIFY2(overlap.imported, qPrintable(overlap.errors.join('\n')));
        QCOMPARE(overlap.added, 1);
        QCOMPARE(overlap.already, 1);
        QCOMPARE(overlap.statements, 1);
        QCOMPARE(rows(f.db, "statement_doc"), docs + 1);
    }

    // Files that are refused whole, each reason named with its line, nothing stored and no
    // order's state changed.
    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("balances do not add up")
            << twoAccountsWith("КонечныйОстаток=80773.00", "КонечныйОстаток=80773.01")
            << QStringList{"Строка 14: остатки счета 40702810900000000001 не сходятся: "
                           "200\u00a0000,00 + 5\u00a0000,00 − 124\u00a0227,00 ≠ 80\u00a0773,01"};
        QTest::newRow("documents disagree with the totals")
            << twoAccountsWith("Сумма=150.00", "Сумма=150.01")
            << QStringList{"Строка 14: по документам со счета 40702810900000000001 списано "
                           "124\u00a0227,01, а в выписке ВсегоСписано 124\u00a0227,00"};
        QTest::newRow("account not the organisation's")
            << twoAccountsWith("РасчСчет=40702810900000000002\r\nНачальныйОстаток",
                               "РасчСчет=40702810900000000099\r\nНачальныйОстаток")
            << QStringList{"Строка 23: счет 40702810900000000099 не найден среди счетов "
                           "организации",
                           "Строка 23: по документам на счет 40702810900000000099 поступило "
                           "0,00, а в выписке ВсегоПоступило 1\u00a0000,00"};
        QTest::newRow("date and sum not well formed")
            << twoAccountsWith("Дата=09.01.2026\r\nСумма=150.00", "Дата=9.1.26\r\nСумма=150,00")
            << QStringList{"Строка 72: неверная дата «9.1.26»",
                           "Строка 73: неверная сумма «150,00»",
                           "Строка 14: по документам со счета 40702810900000000001 списано "
                           "124\u00a0077,00, а в выписке ВсегоСписано 124\u00a0227,00"};
        QTest::newRow("bad account")
            << twoAccountsWith("ПолучательСчет=70601810000000000001", "ПолучательСчет=706018")
            << QStringList{"Строка 70: счет «706018» должен состоять из 20 цифр "
                           "(ПолучательСчет)"};
        QTest::newRow("debit outside the period")
            << twoAccountsWith("ДатаСписано=09.01.2026\r\nПолучательСчет=70601810000000000001",
                               "ДатаСписано=19.01.2026\r\nПолучательСчет=70601810000000000001")
            << QStringList{"Строка 70: документ № 301 не относится ни к одному счету и периоду "
                           "выписки (нет ДатаСписано или ДатаПоступило в периоде)",
                           "Строка 14: по документам со счета 40702810900000000001 списано "
                           "124\u00a0077,00, а в выписке ВсегоСписано 124\u00a0227,00"};
        QTest::newRow("no account section: an order file")
            << fixture("small_export.txt")
            << QStringList{"Строка 1: в файле нет секции СекцияРасчСчет: это не выписка из "
                           "банка"};
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, errors);
        ExchangeFixture f;
        const qint64 paid = f.addPayment();
        const StatementImport::Outcome r = import(f.db, bytes);
        QVERIFY(!r.imported);
        QCOMPARE(r.errors, errors);
        QCOMPARE(rows(f.db, "statement"), 0);
        QCOMPARE(rows(f.db, "statement_doc"), 0);
        QCOMPARE(order(f.db, paid).bankState, BankState::None);
    }

    // Code page 866 with LF line ends and the period in the header (format 1.02).
    void importsDosFile() {
        ExchangeFixture f;
        const StatementImport::Outcome r = import(f.db, fixture("statement_dos.txt"));
        QVERIFY2(r.imported, qPrintable(r.errors.join('\n')));
        QCOMPARE(r.receipts, 1);
        const QList<StatementDocRow> receipts =
            StatementRecords::receipts(f.db, QDate(2026, 1, 1), QDate(2026, 1, 31)).value();
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0].otherName, QString("ООО \"Альфа\" №1"));
        QCOMPARE(receipts[0].purpose, QString("Возврат аванса, ёлки"));
        const QList<StatementRow> statements = StatementRecords::statements(f.db).value();
        QCOMPARE(statements.size(), 1);
        QCOMPARE(statements[0].from, QDate(2026, 1, 12));
        QCOMPARE(statements[0].closing, Money::fromKopecks(35050));
    }

    // Only the order of the same own account, number, date and sum, paid to the account the
    // document names, is matched: not the same number on another day, not the same sum from
    // the other own account or to another payee, though they were added first.
    void matchesOnlyTheOrder() {
        ExchangeFixture f;
        const qint64 otherDay = f.addPayment({{"data_plat", "2026-01-09"}});
        const qint64 otherOwn = f.addPayment({{"my_account", f.otherOwnAccount}});
        const qint64 otherPayee =
            f.addPayment({{"id_org", f.treasury}, {"org_account", f.treasuryAccount}});
        const qint64 otherSum = f.addPayment({{"sum", 123077.01}});
        const qint64 marked = f.addPayment({{"isdelete", 1}});
        const qint64 right = f.addPayment();
        const Money sum = Money::fromKopecks(12307700);
        const StatementImport::Outcome r = import(
            f.db,
            statementOf(ExchangeFixture::OwnAccount, QDate(2026, 1, 8), QDate(2026, 1, 8),
                        {outgoing("12", QDate(2026, 1, 8), sum, ExchangeFixture::VectorAccount)},
                        Money(), sum));
        QVERIFY2(r.imported, qPrintable(r.errors.join('\n')));
        QCOMPARE(r.executed, 1);
        for (const qint64 id : {otherDay, otherOwn, otherPayee, otherSum, marked})
            QCOMPARE(order(f.db, id).bankState, BankState::None);
        QCOMPARE(order(f.db, right).bankState, BankState::Executed);

        // Without the payee's account the document still finds the earliest order of its own
        // account, number, date and sum: the one to the treasury, added before.
        ExchangeFixture g;
        const qint64 first =
            g.addPayment({{"id_org", g.treasury}, {"org_account", g.treasuryAccount}});
        const qint64 second = g.addPayment();
        ExchangeSection bare = outgoing("12", QDate(2026, 1, 8), sum, QString());
        const StatementImport::Outcome s =
            import(g.db, statementOf(ExchangeFixture::OwnAccount, QDate(2026, 1, 8),
                                     QDate(2026, 1, 8), {bare}, Money(), sum));
        QVERIFY2(s.imported, qPrintable(s.errors.join('\n')));
        QCOMPARE(order(g.db, first).bankState, BankState::Executed);
        QCOMPARE(order(g.db, second).bankState, BankState::None);
    }

    // Orders sent to the bank are "Выгружено" with the file's date; the bank's statement made
    // from that file, with the day each was debited, makes every one of them "Исполнено".
    void roundTrip() {
        ExchangeFixture f;
        f.addVariedPayments();
        BankExport::Request request;
        request.from = QDate(2026, 1, 1);
        request.to = QDate(2026, 1, 31);
        request.account = ExchangeFixture::OwnAccount;
        request.created = QDateTime(QDate(2026, 1, 31), QTime(18, 0));
        const QString path = f.dir.filePath("to_bank.txt");
        const BankExport::Outcome exported = BankExport::run(f.db, request, path);
        QVERIFY2(exported.written, qPrintable(exported.problems.join('\n')));

        OrderFilter sent = OrderFilter::interval(request.from, request.to);
        sent.ownAccount = request.account;
        const QList<PaymentOrder> before = OrderRecords::list(f.db, sent).value();
        QCOMPARE(before.size(), 14);
        for (const PaymentOrder& o : before)
            QCOMPARE(BankStateText(o.bankState, o.bankDate), QString("Выгружено 31.01.2026"));
        OrderFilter exportedOnly;
        exportedOnly.bankState = BankState::Exported;
        QCOMPARE(OrderRecords::count(f.db, exportedOnly).value(), 14);

        ExchangeReader::Result read = ExchangeReader::readFile(path);
        QVERIFY(read.ok());
        Money out;
        for (ExchangeSection& d : read.file.documents) {
            d.add("ДатаСписано", "02.02.2026");
            out += BankOrder::fromSection(d).sum;
        }
        ExchangeSection account;
        account.add("ДатаНачала", "02.02.2026");
        account.add("ДатаКонца", "02.02.2026");
        account.add("РасчСчет", ExchangeFixture::OwnAccount);
        account.add("НачальныйОстаток", BankOrder::sumText(out));
        account.add("ВсегоПоступило", "0.00");
        account.add("ВсегоСписано", BankOrder::sumText(out));
        account.add("КонечныйОстаток", "0.00");
        read.file.accounts << account;
        const StatementImport::Outcome r = StatementImport::run(
            f.db, ExchangeReader::read(ExchangeWriter::write(read.file)).file, Today);
        QVERIFY2(r.imported, qPrintable(r.errors.join('\n')));
        QCOMPARE(r.executed, 14);
        QVERIFY(r.unmatched.isEmpty());
        for (const PaymentOrder& o : OrderRecords::list(f.db, sent).value())
            QCOMPARE(BankStateText(o.bankState, o.bankDate), QString("Исполнено 02.02.2026"));

        // "Снять отметку" forgets it again.
        QVERIFY(OrderService(f.db).clearBankState({before[0].id, before[1].id}));
        QCOMPARE(order(f.db, before[0].id).bankState, BankState::None);
        QVERIFY(!order(f.db, before[0].id).bankDate.isValid());
        QCOMPARE(order(f.db, before[2].id).bankState, BankState::Executed);
    }

    // An outgoing payment order missing from the journal is saved as an order of its own, in
    // the state "Исполнено" and linked to its document; one to a payee that is no contractor
    // is refused with the reason and nothing written.
    void savesUnmatchedAsOrder() {
        ExchangeFixture f;
        const Money sum = Money::fromKopecks(70000);
        const ExchangeSection known =
            outgoing("40", QDate(2026, 1, 8), sum, ExchangeFixture::VectorAccount);
        const ExchangeSection unknown =
            outgoing("41", QDate(2026, 1, 8), sum, "40702810100000000999");
        const StatementImport::Outcome r =
            import(f.db, statementOf(ExchangeFixture::OwnAccount, QDate(2026, 1, 8),
                                     QDate(2026, 1, 8), {known, unknown}, Money(), sum + sum));
        QVERIFY2(r.imported, qPrintable(r.errors.join('\n')));
        QCOMPARE(r.unmatched.size(), 2);
        QStringList refused;
        const DbResult<QList<qint64>> saved =
            StatementImport::saveAsOrders(f.db, r.unmatched, &refused);
        QVERIFY(saved);
        QCOMPARE(saved.value().size(), 2);
        QVERIFY(saved.value()[0] != 0);
        QCOMPARE(saved.value()[1], 0);
        QCOMPARE(refused, QStringList{"№ 41: получатель со счетом 40702810100000000999 не найден "
                                      "среди контрагентов"});
        QCOMPARE(rows(f.db, "payment"), 1);
        const PaymentOrder o = order(f.db, saved.value()[0]);
        QCOMPARE(o.number, 40);
        QCOMPARE(o.sum, sum);
        QCOMPARE(o.idOrg, f.vector);
        QCOMPARE(o.orgAccount, f.vectorAccount);
        QCOMPARE(o.myAccount, f.ownAccount);
        QCOMPARE(o.bankState, BankState::Executed);
        const QList<StatementDocRow> docs =
            StatementRecords::documentsOf(f.db, StatementRecords::statements(f.db).value()[0].id)
                .value();
        QCOMPARE(docs[0].paymentId, saved.value()[0]);
        QCOMPARE(docs[1].paymentId, 0);
    }

    // The payer of a receipt becomes a contractor with its account, its bank taken from the
    // BIK directory, and the receipts of that payer are linked to it.
    void addsPayerToContractors() {
        ExchangeFixture f;
        f.add("bic_directory", {{"bik", "044525999"},
                                {"name", "АО \"Банк Восток\""},
                                {"settlement_type", "г"},
                                {"settlement", "Москва"},
                                {"k_account", "30101810100000000999"}});
        QVERIFY(import(f.db, fixture("statement_two_accounts.txt")).imported);
        QVERIFY(import(f.db, fixture("statement_dos.txt")).imported);
        QList<StatementDocRow> receipts =
            StatementRecords::receipts(f.db, QDate(2026, 1, 1), QDate(2026, 1, 31)).value();
        QCOMPARE(receipts.size(), 3);
        QString why;
        const DbResult<ReceiptPayer::Added> added = ReceiptPayer::add(f.db, receipts[0], &why);
        QVERIFY2(added && why.isEmpty(), qPrintable(why));
        QVERIFY(added.value().fromDirectory);
        const QSqlRecord bank = *f.db.row("bank", added.value().bankId).value();
        QCOMPARE(bank.value("k_account").toString(), QString("30101810100000000999"));
        QCOMPARE(bank.value("sity").toString(), QString("г. Москва"));
        const QSqlRecord account = *f.db.row("account", added.value().accountId).value();
        QCOMPARE(account.value("r_account").toString(), QString("40702810300000000055"));
        QCOMPARE(account.value("id_org").toLongLong(), added.value().contractorId);

        receipts = StatementRecords::receipts(f.db, QDate(2026, 1, 1), QDate(2026, 1, 31)).value();
        QCOMPARE(receipts[0].contractorId, added.value().contractorId);
        QCOMPARE(receipts[0].contractorName, QString("ООО \"Альфа\""));
        QCOMPARE(receipts[2].contractorId, added.value().contractorId); // the DOS file's
        QCOMPARE(receipts[1].contractorId, 0);                          // the own transfer

        // Added once: the next try says so and adds nothing.
        const qint64 contractors = rows(f.db, "contractor");
        QVERIFY(ReceiptPayer::add(f.db, receipts[0], &why));
        QVERIFY(why.startsWith("плательщик уже есть среди контрагентов"));
        QCOMPARE(rows(f.db, "contractor"), contractors);

        // A receipt of a payer that is already a contractor is linked at the import.
        ExchangeFixture g;
        g.add("account", {{"r_account", "40702810300000000055"}, {"id_org", g.vector}});
        QVERIFY(import(g.db, fixture("statement_dos.txt")).imported);
        QCOMPARE(StatementRecords::receipts(g.db, QDate(2026, 1, 1), QDate(2026, 1, 31))
                     .value()[0]
                     .contractorId,
                 g.vector);
    }
};

QTEST_MAIN(tst_statement)
#include "tst_statement.moc"
