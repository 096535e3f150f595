// Importing a bank statement: 100 000 documents (or the number given) of one own account, every
// other one money that came in, the rest payment orders that left it, 1 000 of which match
// orders of the journal.
//
// Measured: the program's whole path (StatementImport::runFile): the file read and decoded, every
// document checked, the balances summed, the stored documents and the orders read, the documents
// matched and stored in one transaction, the matched orders marked.
// Floor: the same file read with ExchangeReader and the same rows inserted with one bare
// prepared statement in one transaction. Both write into a fresh database made from the schema.
// Target: at most 1.5 times the floor.
#include "data/Database.h"
#include "exchange/ExchangeReader.h"
#include "exchange/ExchangeWriter.h"
#include "exchange/StatementImport.h"
#include "orders/DatabaseMaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// An odd number, so that after sorting there is a true middle value: of five results the one at
// index 2 has two on either side.
constexpr int Rounds = 5;
// Also sets the smallest usable file: the orders pair with documents 1, 3, 5 up to 1999, so fewer
// than 2000 documents could not match them all.
constexpr int MatchedOrders = 1000;
const QString Own = QStringLiteral("40702810900000000001");
const QString Payee = QStringLiteral("40702810100000000003");
// First day of the statement. Documents are dated by adding 0 to 27 days, which gives 2 to 29
// March.
const QDate Day(2026, 3, 2);

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The statement file of `count` documents over the days of March 2026.
QByteArray makeStatement(int count) {
    ExchangeFile file;
    file.addHeader(QStringLiteral("ВерсияФормата"), QStringLiteral("1.03"));
    file.addHeader(QStringLiteral("Кодировка"), QStringLiteral("Windows"));
    // Summed while the documents are made, so the totals written at the end agree with them for
    // any count.
    Money in, out;
    for (int i = 0; i < count; ++i) {
        const bool incoming = i % 2 == 0;
        const QDate day = Day.addDays(i % 28);
        // A different sum for every document: number 0 carries 100.00, number 1 carries 100.01. A
        // sum therefore points to one document only.
        const Money sum = Money::fromKopecks(10000 + i);
        ExchangeSection s;
        s.kind = Exchange::PaymentOrderKind;
        // Neighbours share a number (documents 0 and 1 both get 1, documents 2 and 3 get 2), but
        // within one direction it is unique. makeDatabase repeats this formula, so change both
        // together.
        s.add(QStringLiteral("Номер"), QString::number(i / 2 + 1));
        s.add(QStringLiteral("Дата"), dateText(day));
        s.add(QStringLiteral("Сумма"), BankOrder::sumText(sum));
        // Twelve fixed digits and the index padded to eight make a 20-digit account: document 42
        // gets 40702810100000000042. Incoming indexes are even, so none of these accounts is
        // Payee, which ends in 3.
        s.add(QStringLiteral("ПлательщикСчет"),
              incoming ? QStringLiteral("407028101000%1").arg(i, 8, 10, QLatin1Char('0')) : Own);
        s.add(QStringLiteral("ПлательщикИНН"), QStringLiteral("5001012345"));
        s.add(QStringLiteral("Плательщик1"), QStringLiteral("ООО \"Плательщик %1\"").arg(i));
        s.add(QStringLiteral("ПлательщикБИК"), QStringLiteral("044525225"));
        s.add(QStringLiteral("ПолучательСчет"), incoming ? Own : Payee);
        s.add(QStringLiteral("Получатель1"), QStringLiteral("ООО \"Вектор\""));
        // The direction decides which of the two bank dates a document has; an incoming one has no
        // debit date and an outgoing one no credit date.
        s.add(incoming ? QStringLiteral("ДатаПоступило") : QStringLiteral("ДатаСписано"),
              dateText(day));
        s.add(QStringLiteral("НазначениеПлатежа"),
              QStringLiteral("Оплата по счету № %1 от 01.03.2026, без НДС").arg(i));
        file.documents << s;
        (incoming ? in : out) += sum;
    }
    ExchangeSection a;
    a.add(QStringLiteral("ДатаНачала"), dateText(Day));
    a.add(QStringLiteral("ДатаКонца"), dateText(Day.addDays(27)));
    a.add(QStringLiteral("РасчСчет"), Own);
    // Opening with exactly what leaves keeps the arithmetic right for any count: opening + in -
    // out = in, which is the closing balance below. With two documents that is 100.01 + 100.00 -
    // 100.01 = 100.00.
    a.add(QStringLiteral("НачальныйОстаток"), BankOrder::sumText(out));
    a.add(QStringLiteral("ВсегоПоступило"), BankOrder::sumText(in));
    a.add(QStringLiteral("ВсегоСписано"), BankOrder::sumText(out));
    a.add(QStringLiteral("КонечныйОстаток"), BankOrder::sumText(in));
    file.accounts << a;
    return ExchangeWriter::write(file);
}

// A fresh database with the own account, the payee and the orders some documents match.
bool makeDatabase(Database& db, const QString& folder) {
    QDir().mkpath(folder);
    if (!DatabaseMaker::create(Database::pathIn(folder)) || !db.connect(folder))
        return false;
    const DbResult<qint64> own =
        db.insert(QStringLiteral("account"), {{QStringLiteral("r_account"), Own}});
    const DbResult<qint64> payee = db.insert(QStringLiteral("contractor"),
                                             {{QStringLiteral("name"), QStringLiteral("Вектор")}});
    // Both results must be good before value() is taken from them below.
    if (!own || !payee)
        return false;
    const DbResult<qint64> payeeAccount =
        db.insert(QStringLiteral("account"), {{QStringLiteral("r_account"), Payee},
                                              {QStringLiteral("id_org"), payee.value()}});
    // The orders are inserted in a single transaction, so they are committed once and not one by
    // one.
    if (!payeeAccount || !db.transaction())
        return false;
    for (int k = 0; k < MatchedOrders; ++k) {
        const int i = 2 * k + 1; // the outgoing documents
        // Number, date and sum follow makeStatement's formulas for document i. For k = 5, i is 11:
        // number 6, 13 March, 100.11, the same as in the file. If either side changes alone, the
        // orders stop matching and main ends the run.
        if (!db.insert(QStringLiteral("payment"),
                       {{QStringLiteral("number"), i / 2 + 1},
                        {QStringLiteral("my_account"), own.value()},
                        {QStringLiteral("id_org"), payee.value()},
                        {QStringLiteral("org_account"), payeeAccount.value()},
                        {QStringLiteral("data_plat"), Database::dateValue(Day.addDays(i % 28))},
                        {QStringLiteral("sum"), Money::fromKopecks(10000 + i).toReal()}}))
            return false;
    }
    return bool(db.commit());
}

// The floor: the file read, its documents inserted as they are with one prepared statement.
qsizetype floorImport(Database& db, const QString& path) {
    // Uses the reader directly and reports failure as -1. Since main accepts only a row count
    // equal to the document count, -1 ends the benchmark.
    const ExchangeReader::Result read = ExchangeReader::readFile(path);
    if (!read.ok() || !db.transaction())
        return -1;
    // Prepared once and executed for each document, so the SQL text is parsed a single time.
    QSqlQuery insert(db.connection());
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO statement_doc (id_statement, incoming, kind, number, doc_date, "
            "bank_date, sum, own_account, other_name, other_inn, other_kpp, other_account, "
            "other_bik, other_bank, purpose, id_org, id_payment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return -1;
    qsizetype rows = 0;
    for (const ExchangeSection& s : read.file.documents) {
        const BankOrder o = BankOrder::fromSection(s);
        // A document is incoming when the own account is the payee; the other party is then the
        // payer. Nothing else is worked out here: no balances, no search for orders.
        const bool incoming = o.payee.account == Own;
        const BankParty& other = incoming ? o.payer : o.payee;
        // The order must be that of the column list above, since the 17 marks are filled by
        // position. The document's date also serves as the bank date, as the two are equal in the
        // generated file. The last two zeros stand in the contractor and payment columns, because
        // nothing is matched.
        const QVariantList values = {1,
                                     incoming ? 1 : 0,
                                     s.kind,
                                     o.number,
                                     Database::dateValue(o.date),
                                     Database::dateValue(o.date),
                                     o.sum.toReal(),
                                     Own,
                                     other.name,
                                     other.inn,
                                     other.kpp,
                                     other.account,
                                     other.bik,
                                     other.bankName,
                                     o.purpose,
                                     0,
                                     0};
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        if (!insert.exec())
            return -1;
        ++rows;
    }
    if (!db.commit())
        return -1;
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number turns into 0 and is refused by the check below.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (count < 2 * MatchedOrders) {
        std::fprintf(stderr, "bench_statement: at least %d documents\n", 2 * MatchedOrders);
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.txt"));
    {
        // The block closes the file, and so writes out its buffer, before the first round reads
        // it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeStatement(count)) < 0)
            return 1;
    }

    QVector<double> measured, floor;
    for (int round = 0; round < Rounds; ++round) {
        // The two kinds of run alternate within each round, so a slow spell of the machine is
        // likelier to touch both than to distort one.
        for (bool isFloor : {false, true}) {
            Database db;
            // Each run has its own folder, from r00 to r41, so no run finds rows stored by an
            // earlier one.
            if (!makeDatabase(db, dir.filePath(QStringLiteral("r%1%2").arg(round).arg(isFloor)))) {
                std::fprintf(stderr, "bench_statement: cannot make a database\n");
                return 1;
            }
            // Started only now, so that making the database is not counted.
            QElapsedTimer timer;
            timer.start();
            qsizetype rows = 0;
            if (isFloor) {
                rows = floorImport(db, path);
            } else {
                // A fixed date, later than the last document's 29 March, keeps the run independent
                // of the day it is started.
                const StatementImport::Outcome r =
                    StatementImport::runFile(db, path, QDate(2026, 4, 1));
                if (!r.imported) {
                    std::fprintf(stderr, "%s\n", qPrintable(r.errors.mid(0, 5).join('\n')));
                    return 1;
                }
                // Checks that the matching really took place: with fewer matches the import would
                // have done less work and its time would mean nothing.
                if (r.executed != MatchedOrders) {
                    std::fprintf(stderr, "bench_statement: %d orders matched\n", r.executed);
                    return 1;
                }
                rows = r.added;
            }
            // Taken before the row check, so the time covers the import alone, its commit
            // included.
            const double seconds = timer.nsecsElapsed() / 1e9;
            if (rows != count) {
                std::fprintf(stderr, "bench_statement: stored %lld rows\n", qlonglong(rows));
                return 1;
            }
            (isFloor ? floor : measured) << seconds;
        }
    }
    std::sort(measured.begin(), measured.end());
    std::sort(floor.begin(), floor.end());
    // The medians: one unusually slow or fast round does not move them. The ratio is only printed
    // beside the target; the exit status is 0 whatever it is.
    const double m = measured[Rounds / 2], f = floor[Rounds / 2];
    std::printf("statement of %d documents: import %.0f ms  floor %.0f ms  ratio %.2f "
                "(target at most 1.50)\n",
                count, m * 1e3, f * 1e3, m / f);
    return 0;
}
