/*
 * Turns a bank statement into stored rows and marks the payment orders it shows as paid. run()
 * takes the lock, loads its lookups into memory, then walks the entries once: those already stored
 * are dropped, incoming ones look for a contractor, outgoing ones for an order. Documents are
 * written before the orders change state, and a single commit closes it all, so a failed step
 * undoes the ones before it. Outgoing rows without an order go back to the caller, who can pass
 * them to saveAsOrders(); it creates the orders in a transaction of its own and links them to the
 * stored documents.
 */
#include "exchange/StatementImport.h"

#include "data/Database.h"
#include "exchange/ExchangeReader.h"
#include "orders/OrderRecords.h"
#include "orders/OrderService.h"

#include <QHash>
#include <QMap>

namespace {

// In Qt's format MM is the month; mm would be minutes.
const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// Puts the number and the text of a database error on one line, so `errors` reads alike whether a
// query, a write or the commit failed.
QString failure(const DbError& error) {
    return QStringLiteral("Ошибка при работе с базой данных: ") + QString::number(error.number) +
           QStringLiteral(" ") + error.description;
}

// What an order and a document are matched by: own account, number, date and sum.
QString matchKey(const QString& account, qint64 number, const QDate& date, Money sum) {
    // The number is joined as an integer and the sum in kopecks, so a document numbered "007" for
    // 1000.00 still finds order 7 of that sum: both give "|7|" and "|100000". Orders and documents
    // must both get their key here, or they would not meet.
    return account + u'|' + QString::number(number) + u'|' + Database::isoDate(date) + u'|' +
           QString::number(sum.kopecks());
}

// The document of an entry as it is stored.
StatementDocRow rowOf(const BankStatement& st, const StatementEntry& e) {
    // The other side is the payer when money came in and the payee when it left; the bank's day is
    // likewise the credited or the debited one. Numbers are trimmed because StatementDocRow::key()
    // and the contractor lookups compare them exactly.
    const StatementDocument& d = st.documents[e.document];
    const BankParty& other = e.incoming ? d.order.payer : d.order.payee;
    StatementDocRow r;
    r.incoming = e.incoming;
    r.kind = d.kind;
    r.number = d.order.number.trimmed();
    r.date = d.order.date;
    r.bankDate = e.incoming ? d.credited : d.debited;
    r.sum = d.order.sum;
    r.ownAccount = st.accounts[e.account].account;
    // A party without a separate name is shown by its text instead.
    r.otherName = !other.name.isEmpty() ? other.name : other.text;
    r.otherInn = other.inn.trimmed();
    r.otherKpp = other.kpp.trimmed();
    r.otherAccount = other.account.trimmed();
    r.otherBik = other.bik.trimmed();
    r.otherBank = other.bankName;
    r.purpose = d.order.purpose;
    return r;
}

// The lookups of one import, read under its lock. `keys` and `statements` also take what the
// import itself adds, so a repeat inside the same file is recognised too.
struct Stored {
    QSet<QString> own;
    QSet<QString> keys;
    QHash<QString, qint64> statements;
    // Account id to account number, for the organisation and the contractors alike.
    QHash<qint64, QString> accounts;
    QHash<QString, qint64> byAccount;
    QHash<QString, qint64> byInn;
};

} // namespace

QString StatementImport::Outcome::summary() const {
    QString text = QStringLiteral("Загружено документов: %1 (поступлений: %2), исполнено "
                                  "платежных поручений: %3.")
                       .arg(added)
                       .arg(receipts)
                       .arg(executed);
    // The two tails appear only when they count something: with 2 repeats and nothing unmatched
    // the text ends after "Уже были загружены раньше: 2."
    if (already > 0)
        text += QStringLiteral(" Уже были загружены раньше: %1.").arg(already);
    if (!unmatched.isEmpty())
        text += QStringLiteral(" Не найдено в журнале: %1.").arg(unmatched.size());
    return text;
}

QString StatementImport::unmatchedText(const StatementDocRow& r) {
    return r.kind + QStringLiteral(" № ") + r.number + QStringLiteral(" от ") +
           r.date.toString(DateFormat) + QStringLiteral(" на сумму ") + r.sum.toScreen() +
           QStringLiteral(" руб., получатель ") + r.otherName + QStringLiteral(" (счет ") +
           r.otherAccount + QStringLiteral("): не найдено в журнале");
}

StatementImport::Outcome StatementImport::runFile(Database& db, const QString& path,
                                                  const QDate& today, const Progress& progress) {
    // The file is read before any transaction begins, so the database is not locked meanwhile and
    // a refused file never touches it.
    const ExchangeReader::Result read = ExchangeReader::readFile(path);
    if (!read.ok()) {
        Outcome refused;
        refused.errors = read.errors;
        return refused;
    }
    return run(db, read.file, today, progress);
}

StatementImport::Outcome StatementImport::run(Database& db, const ExchangeFile& file,
                                              const QDate& today, const Progress& progress) {
    Outcome out;
    // Immediate: what is read to find the stored documents and the orders cannot change
    // before the writes that rely on it.
    if (const DbResult<void> begun = db.transaction(Database::Lock::Immediate); !begun) {
        out.errors << failure(begun.error());
        return out;
    }
    // The way out for database failures once the transaction is open. The outcome is wiped as
    // well, so that counts gathered so far do not describe rows that were rolled back.
    const auto fail = [&](const DbError& error) {
        (void)db.rollback();
        out = Outcome();
        out.errors << failure(error);
        return out;
    };

    Stored stored;
    {
        DbResult<QSet<QString>> own = StatementRecords::ownAccounts(db);
        if (!own)
            return fail(own.error());
        stored.own = own.value();
    }
    const BankStatement st = BankStatement::fromFile(file, stored.own, &out.errors);
    // A refused statement returns its faults together, before anything is written; the rollback
    // only ends the transaction.
    if (!out.errors.isEmpty()) {
        (void)db.rollback();
        return out;
    }

    QDate first, last;
    QSet<QString> accounts;
    for (const StatementAccount& a : st.accounts)
        accounts.insert(a.account);
    // The span of the documents' own dates, not of the sections' periods: documents of 04.03,
    // 28.02 and 06.03 give 28.02 to 06.03. rowOf() stores this same date, so an earlier copy of a
    // document cannot lie outside the span read below. Without documents both dates stay invalid,
    // and neither keys nor orders are read.
    for (const StatementDocument& d : st.documents) {
        if (!first.isValid() || d.order.date < first)
            first = d.order.date;
        if (!last.isValid() || d.order.date > last)
            last = d.order.date;
    }
    {
        DbResult<QSet<QString>> keys = StatementRecords::storedKeys(db, accounts, first, last);
        if (!keys)
            return fail(keys.error());
        stored.keys = keys.value();
        DbResult<QHash<QString, qint64>> statements = StatementRecords::storedStatements(db);
        if (!statements)
            return fail(statements.error());
        stored.statements = statements.value();
        DbResult<QHash<qint64, QString>> numbers = StatementRecords::accountNumbers(db);
        if (!numbers)
            return fail(numbers.error());
        stored.accounts = numbers.value();
        DbResult<QHash<QString, qint64>> byAccount = StatementRecords::contractorsByAccount(db);
        if (!byAccount)
            return fail(byAccount.error());
        stored.byAccount = byAccount.value();
        DbResult<QHash<QString, qint64>> byInn = StatementRecords::contractorsByInn(db);
        if (!byInn)
            return fail(byInn.error());
        stored.byInn = byInn.value();
    }

    // The orders of the statement's days, by what a document matches them with.
    QMultiHash<QString, qint64> orders;
    QHash<qint64, QString> payeeAccount;
    if (first.isValid()) {
        DbResult<QList<PaymentOrder>> read =
            OrderRecords::list(db, OrderFilter::interval(first, last));
        if (!read)
            return fail(read.error());
        for (const PaymentOrder& o : read.value()) {
            const QString own = stored.accounts.value(o.myAccount);
            // An order paid from an account that the statement does not cover cannot match.
            if (!accounts.contains(own))
                continue;
            orders.insert(matchKey(own, o.number, o.date, o.sum), o.id);
            payeeAccount.insert(o.id, stored.accounts.value(o.orgAccount));
        }
    }

    // The statements of the sections, new ones stored.
    QList<qint64> statementIds;
    for (const StatementAccount& a : st.accounts) {
        const QString key = StatementRecords::statementKey(a.account, a.from, a.to);
        // Gives 0 for an unknown key. A section stored before with the same account and period
        // keeps its row and balances as they are; only its id is used.
        qint64 id = stored.statements.value(key);
        if (id == 0) {
            StatementRow row{0,          a.account,  a.from,    a.to,  a.opening,
                             a.incoming, a.outgoing, a.closing, today, 0};
            const DbResult<qint64> inserted = StatementRecords::insertStatement(db, row);
            if (!inserted)
                return fail(inserted.error());
            id = inserted.value();
            // The same section met again in this file then shares the row.
            stored.statements.insert(key, id);
            ++out.statements;
        }
        // One id for each section in the order of st.accounts, because e.account indexes both
        // lists.
        statementIds << id;
    }

    QList<StatementDocRow> rows;
    rows.reserve(st.entries.size());
    QSet<qint64> matched;
    QMap<QDate, QList<qint64>> executed; // the orders by the day the bank debited them
    for (const StatementEntry& e : st.entries) {
        StatementDocRow r = rowOf(st, e);
        const QString key = r.key();
        // Catches a document of an earlier import and a repeat within this file, as each new key
        // is added below. It has to come before the matching, or a repeat could claim a second
        // order.
        if (stored.keys.contains(key)) {
            ++out.already;
            continue;
        }
        stored.keys.insert(key);
        r.statementId = statementIds[e.account];
        if (e.incoming) {
            // The account decides first and the INN only when no contractor has that account. With
            // neither found the id stays 0, which is what linkReceipts() looks for later.
            r.contractorId = stored.byAccount.value(r.otherAccount);
            if (r.contractorId == 0 && !r.otherInn.isEmpty())
                r.contractorId = stored.byInn.value(r.otherInn);
            ++out.receipts;
        } else {
            bool numbered = false;
            // A number with letters does not convert. Then, as for a document of another kind, no
            // order is looked for and the row ends in `unmatched`.
            const qint64 number = r.number.toLongLong(&numbered);
            if (numbered && r.kind == Exchange::PaymentOrderKind) {
                const QList<qint64> candidates =
                    orders.values(matchKey(r.ownAccount, number, r.date, r.sum));
                // The earliest order added that is not matched yet and, when the document
                // names the payee's account, is paid to it.
                qint64 best = 0;
                // values() does not sort by id, so the lowest is found by comparison. With
                // candidates 12, 9 and 7, where 7 is already matched, best becomes 12, then 9, and
                // 9 is taken. `matched` keeps two documents from settling the same order.
                for (const qint64 id : candidates)
                    if (!matched.contains(id) &&
                        (r.otherAccount.isEmpty() || payeeAccount.value(id) == r.otherAccount) &&
                        (best == 0 || id < best))
                        best = id;
                if (best != 0) {
                    matched.insert(best);
                    r.paymentId = best;
                    // Grouped by day, since one setBankState() call sets a single day for a whole
                    // list of orders.
                    executed[r.bankDate].append(best);
                }
            }
            if (r.paymentId == 0)
                out.unmatched << r;
        }
        // The row is moved away here, so its links and its copy in `unmatched` have to be made
        // above.
        rows.append(std::move(r));
    }

    const int total = int(rows.size());
    // Without a callback the writing just goes on. A callback that answers false comes back as an
    // error, so a cancelled import is rolled back and reported in `errors`.
    const DbResult<void> written = StatementRecords::insertDocuments(
        db, rows, [&](int done) { return !progress || progress(done, total); });
    if (!written)
        return fail(written.error());
    for (auto it = executed.cbegin(); it != executed.cend(); ++it) {
        if (const DbResult<void> set =
                OrderRecords::setBankState(db, it.value(), BankState::Executed, it.key());
            !set)
            return fail(set.error());
        out.executed += int(it.value().size());
    }
    if (const DbResult<void> committed = db.commit(); !committed)
        return fail(committed.error());
    out.added = total;
    out.imported = true;
    // insertDocuments() reports at multiples of 256, so 600 rows give 256 and 512, and this call
    // adds 600. It follows the commit, so its answer no longer stops anything. A file with nothing
    // new reports 0 of 0.
    if (progress)
        progress(total, total);
    return out;
}

DbResult<QList<qint64>> StatementImport::saveAsOrders(Database& db,
                                                      const QList<StatementDocRow>& rows,
                                                      QStringList* refused) {
    // One transaction for the whole list: a refused row is passed over, while a failed write
    // undoes the orders saved before it.
    if (const DbResult<void> begun = db.transaction(Database::Lock::Immediate); !begun)
        return begun.error();
    const auto failed = [&db](const DbError& error) {
        (void)db.rollback();
        return DbResult<QList<qint64>>(error);
    };
    DbResult<QHash<QString, qint64>> byAccount = StatementRecords::contractorsByAccount(db);
    if (!byAccount)
        return failed(byAccount.error());
    DbResult<QHash<qint64, QString>> numbers = StatementRecords::accountNumbers(db);
    if (!numbers)
        return failed(numbers.error());
    // The first account of each owner (0: the organisation) and number.
    QHash<QPair<qint64, QString>, qint64> contractorAccount;
    DbResult<QHash<qint64, qint64>> owners = StatementRecords::accountOwners(db);
    if (!owners)
        return failed(owners.error());
    // A hash has no useful order, so the lowest id is kept by comparison: accounts 7 and 4 of one
    // owner with the same number give 4. Both hashes come from the same table under one lock, so
    // every id here has its owner.
    for (auto it = numbers.value().cbegin(); it != numbers.value().cend(); ++it) {
        const qint64 owner = owners.value().value(it.key());
        const QPair<qint64, QString> key{owner, it.value()};
        if (!contractorAccount.contains(key) || it.key() < contractorAccount.value(key))
            contractorAccount.insert(key, it.key());
    }

    QList<qint64> ids;
    OrderService service(db);
    for (const StatementDocRow& r : rows) {
        // Puts 0 in the row's place. Each row adds exactly one id, here or at the end of the loop,
        // which keeps `ids` in step with `rows`. `refused` must not be null.
        const auto refuse = [&](const QString& why) {
            *refused << QStringLiteral("№ ") + r.number + QStringLiteral(": ") + why;
            ids << 0;
        };
        const qint64 contractor = byAccount.value().value(r.otherAccount);
        const qint64 own = contractorAccount.value({0, r.ownAccount});
        // With contractor 0 this searches the organisation's own accounts, so the test below has
        // to check `contractor` as well as `payee`.
        const qint64 payee = contractorAccount.value({contractor, r.otherAccount});
        bool numbered = false;
        const qint64 number = r.number.toLongLong(&numbered);
        // byAccount holds contractors only, so a transfer to another own account is refused here
        // unless a contractor has that number too.
        if (contractor == 0 || payee == 0) {
            refuse(QStringLiteral("получатель со счетом ") + r.otherAccount +
                   QStringLiteral(" не найден среди контрагентов"));
            continue;
        }
        // Text such as "12a", or a number too long for 64 bits, leaves `numbered` false; 0 and
        // negative numbers convert but are refused as well.
        if (!numbered || number <= 0 || number > MaxOrderNumber) {
            refuse(QStringLiteral("номер документа «") + r.number +
                   QStringLiteral("» не годится для платежного поручения"));
            continue;
        }
        OrderService::Draft draft;
        draft.order.number = number;
        draft.order.myAccount = own;
        draft.order.idOrg = contractor;
        draft.order.orgAccount = payee;
        draft.order.date = r.date;
        draft.order.aspect = QStringLiteral("Электронно");
        draft.order.commenting = r.purpose;
        draft.order.sum = r.sum;
        draft.order.nds = 0;
        draft.order.autoText = PaymentChoices::TextOnly;
        // An own account that was not found is not refused in this loop; save() is told that no
        // payer was chosen.
        draft.payerChosen = own != 0;
        draft.payeeChosen = true;
        draft.payeeAccounts = 1;
        draft.payeeAccountChosen = true;
        // The bank has executed it already: the doubts about a new order do not stop it.
        const OrderService::Result saved =
            service.save(draft, [](const QStringList&) { return true; });
        // A database failure ends the whole call, while a draft that save() turns down costs only
        // its own row.
        if (saved.outcome == OrderService::Result::Outcome::Failed)
            return failed(saved.failure);
        if (!saved.saved()) {
            refuse(saved.error);
            continue;
        }
        if (const DbResult<void> set =
                OrderRecords::setBankState(db, {saved.id}, BankState::Executed, r.bankDate);
            !set)
            return failed(set.error());
        // The document is found by its fields, because the rows in an import's `unmatched` were
        // copied before they were stored and carry no id.
        if (const DbResult<void> linked = StatementRecords::linkPayment(db, r, saved.id); !linked)
            return failed(linked.error());
        ids << saved.id;
    }
    if (const DbResult<void> committed = db.commit(); !committed)
        return failed(committed.error());
    return ids;
}
