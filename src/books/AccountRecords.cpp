/*
 * Reads and writes rows of the account table, for the most part joined with their banks. The
 * joined reads share one SELECT text and one row converter, which have to agree on the column
 * order. The functions keep no state and begin no transaction: the caller supplies the database,
 * and query errors are handed back to it. A row that is not found is no error but an empty
 * optional, list or string.
 */
#include "books/AccountRecords.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The inner join drops an account whose id_bank matches no bank. The text ends in "AND ", so a
// condition must always be appended.
const QString AccountWithBank = QStringLiteral(
    "SELECT account.id, account.name, account.r_account, bank.id, bank.name, bank.sity, "
    "bank.bik, bank.k_account, account.row_version FROM account, bank WHERE account.id_bank = "
    "bank.id AND ");

// Reads by index, 0 to 8 in the order of the AccountWithBank columns; a column inserted there
// shifts the indexes here. The query must already stand on a row.
ChosenAccount accountOf(const QSqlQuery& q) {
    ChosenAccount a;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    a.number = q.value(2).toString();
    a.bankId = q.value(3).toLongLong();
    a.bankName = q.value(4).toString();
    a.bankCity = q.value(5).toString();
    a.bik = q.value(6).toString();
    a.corrAccount = q.value(7).toString();
    a.rowVersion = q.value(8).toLongLong();
    return a;
}

// Has three outcomes: an error, an empty optional when no row matches, or the first matching row.
// When several can match, the condition has to bring its own ORDER BY to settle which is first. It
// becomes part of the SQL text, so values belong in `params`.
DbResult<std::optional<ChosenAccount>> firstAccount(Database& db, const QString& condition,
                                                    const QVariantList& params = {}) {
    DbResult<QSqlQuery> q = db.query(AccountWithBank + condition, params);
    if (!q)
        return q.error();
    if (!q.value().next())
        return std::optional<ChosenAccount>();
    return std::optional<ChosenAccount>(accountOf(q.value()));
}

// The trailing space lets callers append "AND" or "ORDER BY" directly.
const QString OwnUnmarked = QStringLiteral("account.id_org = 0 AND account.isdelete = 0 ");

} // namespace

DbResult<QList<ChosenAccount>> AccountRecords::ownAccounts(Database& db) {
    DbResult<QSqlQuery> q = db.query(AccountWithBank + OwnUnmarked + "ORDER BY account.id");
    if (!q)
        return q.error();
    QList<ChosenAccount> accounts;
    while (q.value().next())
        accounts.append(accountOf(q.value()));
    return accounts;
}

DbResult<std::optional<ChosenAccount>> AccountRecords::withBank(Database& db, qint64 accountId) {
    return firstAccount(db, QStringLiteral("account.id = ?"), {accountId});
}

DbResult<std::optional<ChosenAccount>> AccountRecords::mainOwnAccount(Database& db) {
    auto main = firstAccount(db, OwnUnmarked + "AND account.isdefault = 1 ORDER BY account.id");
    // An error is returned just like a found account; only a successful but empty read goes on to
    // the fallback. With own accounts 4 and 7, a flag on 7 gives 7, and no flag gives 4. A flagged
    // account whose bank is missing is not found by the join either, so the fallback applies.
    if (!main || main.value())
        return main;
    return firstAccount(db, OwnUnmarked + "ORDER BY account.id");
}

DbResult<QList<AccountRecords::ContractorAccount>> AccountRecords::unmarkedOf(Database& db,
                                                                              qint64 contractorId) {
    // Reads the account table alone, so accounts whose bank row is missing are listed too.
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT id, name, r_account FROM account WHERE id_org=? AND "
                                "isdelete=0 ORDER BY id"),
                 {contractorId});
    if (!q)
        return q.error();
    QList<ContractorAccount> accounts;
    while (q.value().next())
        accounts.append({q.value().value(0).toLongLong(), q.value().value(1).toString(),
                         q.value().value(2).toString()});
    return accounts;
}

DbResult<QList<ChosenContractor::Account>> AccountRecords::allOf(Database& db, qint64 contractorId,
                                                                 bool withBankOnly) {
    // Both tables have id and name, so the joined form must qualify its columns. Both forms return
    // id and name in the same order, which the loop below relies on.
    const QString sql =
        withBankOnly ? QStringLiteral("SELECT account.id, account.name FROM account, bank "
                                      "WHERE account.id_bank = bank.id AND account.id_org = ? "
                                      "ORDER BY account.id")
                     : QStringLiteral("SELECT id, name FROM account WHERE id_org=? ORDER BY id");
    DbResult<QSqlQuery> q = db.query(sql, {contractorId});
    if (!q)
        return q.error();
    QList<ChosenContractor::Account> accounts;
    while (q.value().next())
        accounts.append({q.value().value(0).toLongLong(), q.value().value(1).toString()});
    return accounts;
}

DbResult<qint64> AccountRecords::insert(Database& db, const QVariantMap& values) {
    return db.insert(QStringLiteral("account"), values);
}

DbResult<void> AccountRecords::update(Database& db, qint64 id, const QVariantMap& values,
                                      qint64 readVersion) {
    return db.update(QStringLiteral("account"), id, values, readVersion);
}

DbResult<void> AccountRecords::markDeleted(Database& db, qint64 id) {
    // No read version is passed, unlike in update().
    return db.markDeleted(QStringLiteral("account"), id);
}

DbResult<QString> AccountRecords::bikOfBank(Database& db, qint64 bankId) {
    const DbResult<std::optional<QSqlRecord>> bank = db.row(QStringLiteral("bank"), bankId);
    if (!bank)
        return bank.error();
    // A missing bank and a bank with an empty bik look the same to the caller; a failed read is
    // still reported as an error.
    return bank.value() ? bank.value()->value(QStringLiteral("bik")).toString() : QString();
}
