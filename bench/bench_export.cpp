// The export to the bank of 10 000, 100 000 and 1 000 000 orders (or the counts given), each
// run in a fresh process, against its floor: one joined query writing the same bytes in
// Windows-1251 with fsync. Prints the medians, their ratio and the export's peak memory.
//
//   bench_export [orders...]
#include "BenchSupport.h"
#include "exchange/BankExport.h"
#include "exchange/Windows1251.h"
#include "orders/PurposeText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// Export and floor each run this many times per size. The medians of their times are what gets
// printed, so one slow run out of three does not move the result.
constexpr int Rounds = 3;

// The own account most demo orders are paid from, and the demo year.
struct Target {
    // Stays empty, with null dates, when no payment joins to an account or the query fails.
    QString account;
    QDate from, to;
};

// Groups the payments by account number and takes the number with the most of them. The earliest
// and latest dates of that group become the interval, so it spans all the orders paid from the
// account.
Target targetOf(Database& db) {
    DbResult<QSqlQuery> q = db.query(QStringLiteral(
        "SELECT account.r_account, min(payment.data_plat), max(payment.data_plat), count(*) "
        "FROM payment JOIN account ON account.id = payment.my_account "
        "GROUP BY account.r_account ORDER BY count(*) DESC LIMIT 1"));
    if (!q || !q.value().next())
        return {};
    return {q.value().value(0).toString(), Database::toDate(q.value().value(1)),
            Database::toDate(q.value().value(2))};
}

// Both sides build their request here. The header lines have to agree for the files to compare
// equal.
BankExport::Request requestOf(const Target& t) {
    BankExport::Request r;
    r.from = t.from;
    r.to = t.to;
    r.account = t.account;
    r.sender = QStringLiteral("Zelvano 1.0");
    // A fixed moment, not the clock's: the two files are made in different processes at different
    // times and are compared byte for byte.
    r.created = QDateTime(QDate(2026, 1, 10), QTime(9, 5, 7));
    return r;
}

// Builds the party's one-line description. INN 7701, KPP 7702 and name X give "ИНН 7701 КПП 7702
// X"; an empty KPP drops out together with its label. Without an INN the name stands alone, even
// if a KPP was passed.
QString partyText(const QString& inn, const QString& kpp, const QString& name) {
    if (inn.isEmpty())
        return name;
    return QStringLiteral("ИНН ") + inn +
           (kpp.isEmpty() ? QString() : QStringLiteral(" КПП ") + kpp) + u' ' + name;
}

// Puts a value on one line, since a line break inside it would end the key=value line early. The
// pair \r\n goes first so that it becomes one space; replacing the single characters first would
// leave two.
QString line(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The floor: one joined query, each order's lines made as the file has them, encoded and
// written in blocks, fsync.
bool floorExport(Database& db, const Target& t, const QString& path) {
    QString ownName, ownInn, ownKpp;
    {
        // The own organisation is the row with the lowest id. It is read once, before the orders,
        // because it is the same for all of them.
        DbResult<QSqlQuery> q =
            db.query(QStringLiteral("SELECT name, inn, kpp FROM org_info ORDER BY id LIMIT 1"));
        if (q && q.value().next()) {
            ownName = q.value().value(0).toString();
            ownInn = q.value().value(1).toString();
            ownKpp = q.value().value(2).toString();
        }
    }
    // The columns are read below by position, so the list and the indexes must change together:
    // 0-9 the order, 10-17 the budget fields, 18-22 the payer's account and bank, 23-27 the
    // payee's, 28-30 the contractor. The left joins keep an order whose contractor, payee account
    // or bank is missing; its values then read as empty text. The id at the end of the ordering
    // settles ties of date and number, so the sequence is repeatable.
    DbResult<QSqlQuery> read = db.query(
        QStringLiteral(
            "SELECT payment.number, payment.data_plat, payment.sum, payment.aspect, payment.iskpp, "
            "payment.queue, payment.commenting, payment.nds, payment.nds_sum, payment.auto, "
            "payment.status, payment.kbk, payment.oktmo, payment.basis, payment.period, "
            "payment.docnumber, payment.docdate, payment.uin, payer.r_account, pb.name, pb.sity, "
            "pb.bik, pb.k_account, payee.r_account, qb.name, qb.sity, qb.bik, qb.k_account, "
            "contractor.inn, contractor.full_name, contractor.kpp FROM payment "
            "LEFT JOIN contractor ON contractor.id = payment.id_org "
            "LEFT JOIN account AS payer ON payer.id = payment.my_account "
            "LEFT JOIN bank AS pb ON pb.id = payer.id_bank "
            "LEFT JOIN account AS payee ON payee.id = payment.org_account "
            "LEFT JOIN bank AS qb ON qb.id = payee.id_bank "
            "WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND payment.data_plat <= ? "
            "AND payment.my_account IN (SELECT id FROM account WHERE id_org = 0 AND "
            "r_account = ?) ORDER BY payment.data_plat, payment.number, payment.id"),
        {Database::isoDate(t.from), Database::isoDate(t.to), t.account});
    if (!read)
        return false;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString text;
    const auto add = [&text](const QString& key, const QString& value) {
        text += key;
        text += u'=';
        text += value;
        text += QStringLiteral("\r\n");
    };
    const BankExport::Request r = requestOf(t);
    text += QStringLiteral("1CClientBankExchange\r\n");
    // The header comes from the exporter's own code; the lines of the orders are what this
    // function makes for itself.
    for (const ExchangeField& f : BankExport::header(r))
        add(f.key, f.value);
    QSqlQuery& q = read.value();
    while (q.next()) {
        const Money sum = Money::fromReal(q.value(2).toDouble());
        // Filled by position: columns 10 to 17 must follow the order of the members of
        // BudgetFields.
        BudgetFields b{q.value(10).toString(), q.value(11).toString(), q.value(12).toString(),
                       q.value(13).toString(), q.value(14).toString(), q.value(15).toString(),
                       q.value(16).toString(), q.value(17).toString()};
        const bool budget = b.isBudget();
        // A budget order takes its payer KPP from BudgetRules whatever the iskpp flag says. For
        // other orders a nonzero flag gives the own KPP and zero leaves it empty.
        const QString payerKpp = budget                    ? BudgetRules::payerKpp(ownKpp)
                                 : q.value(4).toInt() != 0 ? ownKpp
                                                           : QString();
        const QString payeeKpp = q.value(30).toString().trimmed();
        add(QStringLiteral("СекцияДокумент"), Exchange::PaymentOrderKind);
        add(QStringLiteral("Номер"), q.value(0).toString());
        add(QStringLiteral("Дата"), Database::toDate(q.value(1)).toString(u"dd.MM.yyyy"));
        add(QStringLiteral("Сумма"), BankOrder::sumText(sum));
        // Writes one side of the order from the current row. The argument at is the column of the
        // account number, and the bank's name, city, BIK and correspondent account must follow it
        // directly: 18 for the payer reads 18 to 22, 23 for the payee reads 23 to 27.
        const auto party = [&](const QString& prefix, const QString& partyLine, const QString& inn,
                               const QString& kpp, const QString& name, int at) {
            add(prefix + QStringLiteral("Счет"), q.value(at).toString());
            add(prefix, line(partyLine).trimmed());
            add(prefix + QStringLiteral("ИНН"), inn);
            add(prefix + QStringLiteral("КПП"), kpp);
            add(prefix + QStringLiteral("1"), line(name));
            add(prefix + QStringLiteral("РасчСчет"), q.value(at).toString());
            add(prefix + QStringLiteral("Банк1"), line(q.value(at + 1).toString()));
            add(prefix + QStringLiteral("Банк2"), line(q.value(at + 2).toString()));
            add(prefix + QStringLiteral("БИК"), q.value(at + 3).toString());
            add(prefix + QStringLiteral("Корсчет"), q.value(at + 4).toString());
        };
        party(QStringLiteral("Плательщик"), partyText(ownInn, payerKpp, ownName), ownInn, payerKpp,
              ownName, 18);
        const QString payeeName = q.value(29).toString();
        const QString payeeInn = q.value(28).toString();
        // The payee's KPP enters the descriptive line for budget orders alone, while its separate
        // КПП field is filled in either case.
        party(QStringLiteral("Получатель"),
              partyText(payeeInn, budget ? payeeKpp : QString(), payeeName), payeeInn, payeeKpp,
              payeeName, 23);
        add(QStringLiteral("ВидПлатежа"), line(q.value(3).toString()));
        add(QStringLiteral("ВидОплаты"), QStringLiteral("01"));
        add(QStringLiteral("Очередность"), q.value(5).toString());
        if (budget) {
            add(QStringLiteral("СтатусСоставителя"), b.status);
            add(QStringLiteral("ПоказательКБК"), b.kbk);
            add(QStringLiteral("ОКАТО"), b.oktmo);
            add(QStringLiteral("ПоказательОснования"), b.basis);
            add(QStringLiteral("ПоказательПериода"), b.period);
            add(QStringLiteral("ПоказательНомера"), b.docNumber);
            add(QStringLiteral("ПоказательДаты"), b.docDate);
            // Written with an empty value, so the key is still present in a budget order.
            add(QStringLiteral("ПоказательТипа"), QString());
            add(QStringLiteral("Код"), b.uin);
        }
        const QString sentence = PurposeText::taxSentence(
            q.value(9).toString(), sum.toKopeckDash(), q.value(7).toString(),
            Money::fromReal(q.value(8).toDouble()).toKopeckDash());
        const QString commenting = q.value(6).toString();
        // The tax sentence, if there is one, follows the comment after a space. Trimming removes
        // that space again when the comment is empty.
        add(QStringLiteral("НазначениеПлатежа"),
            line(sentence.isEmpty() ? commenting : commenting + u' ' + sentence).trimmed());
        text += QStringLiteral("КонецДокумента\r\n");
        // Checked after a whole order, so the buffer exceeds 131072 characters by less than one
        // order before it is written. This keeps memory flat however many orders there are.
        if (text.size() > 128 * 1024) {
            out.write(Windows1251::encode(text));
            text.clear();
        }
    }
    // Outside the loop, so the closing line is written for an interval without orders too, along
    // with whatever is left in the buffer.
    text += QStringLiteral("КонецФайла\r\n");
    out.write(Windows1251::encode(text));
    // The order matters: flush hands QFile's own buffer to the system, and fsync then forces it to
    // disk. Syncing first would leave the last bytes out.
    return out.flush() && ::fsync(out.handle()) == 0;
}

// One measured run in this process: "--run export|floor FOLDER OUT" prints "ms peak-kB".
int child(const QString& what, const QString& folder, const QString& out) {
    Database db;
    if (!db.connect(folder)) {
        std::fprintf(stderr, "bench_export: the database does not open\n");
        return 1;
    }
    // Found before the timer starts, so this lookup and opening the database count for neither
    // side.
    const Target t = targetOf(db);
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    if (what == QLatin1String("floor")) {
        ok = floorExport(db, t, out);
    } else {
        const BankExport::Outcome outcome = BankExport::run(db, requestOf(t), out);
        ok = outcome.written;
        if (!ok)
            std::fprintf(stderr, "bench_export: %s\n",
                         qPrintable(outcome.problems.mid(0, 5).join(u'\n')));
    }
    const qint64 ms = timer.elapsed();
    if (!ok)
        return 1;
    // The parent splits this output at the space and expects exactly two figures, so nothing else
    // may go to standard output.
    std::printf("%lld %ld\n", static_cast<long long>(ms), bench::peakKb());
    return 0;
}

// Reads the file through the device instead of loading it whole, as an export of a million orders
// is large. A file that does not open gives an empty result.
QByteArray hashOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Must come before the arguments are read as counts: the parent starts this same program with
    // --run, the side, the folder and the output file, five arguments with the program's name.
    if (args.size() == 5 && args[1] == QLatin1String("--run"))
        return child(args[2], args[3], args[4]);

    QList<int> counts;
    for (int i = 1; i < args.size(); ++i)
        counts << args[i].toInt();
    if (counts.isEmpty())
        counts = {10000, 100000, 1000000};
    int failed = 0;
    for (const int n : counts) {
        // Lives for one size, so its database is deleted before the next one is made.
        QTemporaryDir dir;
        if (!bench::makeDemoDatabase("bench_export", dir.path(), n, 2026))
            return 1;
        QVector<double> exportMs, floorMs;
        long peak = 0;
        QByteArray exportHash, floorHash;
        for (int round = 0; round < Rounds; ++round) {
            // The sides alternate within a round, so a gradual change in the machine's speed falls
            // on both.
            for (const char* what : {"export", "floor"}) {
                const QString out = dir.filePath(QStringLiteral("%1.txt").arg(what));
                QProcess p;
                p.start(app.applicationFilePath(),
                        {QStringLiteral("--run"), QString::fromLatin1(what), dir.path(), out});
                // No time limit: the default of 30 seconds could cut off a large run.
                p.waitForFinished(-1);
                const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
                if (p.exitCode() != 0 || figures.size() != 2) {
                    std::fprintf(stderr, "bench_export: the %s run failed: %s\n", what,
                                 p.readAllStandardError().constData());
                    return 1;
                }
                const bool isExport = what[0] == 'e';
                (isExport ? exportMs : floorMs) << figures[0].toDouble();
                // Memory is reported for the export alone, as the highest figure of its rounds and
                // not the median.
                if (isExport)
                    peak = qMax(peak, figures[1].toLong());
                (isExport ? exportHash : floorHash) = hashOf(out);
                QFile::remove(out);
            }
        }
        const double e = bench::median(exportMs), f = bench::median(floorMs);
        // The hashes are overwritten in each round, so this compares the files of the last one.
        const bool sameBytes = exportHash == floorHash;
        std::printf("%8d orders: export %8.0f ms, floor %8.0f ms, %.2fx; peak %ld MB; %s\n", n, e,
                    f, f > 0 ? e / f : 0.0, peak / 1024, sameBytes ? "same bytes" : "BYTES DIFFER");
        // Differing bytes do not stop the run: the remaining sizes are still measured, and the
        // exit code becomes 1 at the end.
        failed += sameBytes ? 0 : 1;
    }
    return failed ? 1 : 0;
}
