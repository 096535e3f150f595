/*
 * Moves payment orders between PaymentOrder and the payment table, and looks up the accounts,
 * banks and payees that an order refers to by id. The functions keep no state of their own and
 * work only through the Database passed in. Writing goes through one shared column map, while
 * reading picks the same columns out by name, so the two sides have to be changed together. The
 * lookups that build their own account or contractor query give the same empty result for a failed
 * query as for no match.
 */
#include "payments/PaymentRecords.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The text ends in "AND ", so a condition must be appended before it can run. The column order is
// fixed by the numeric indices in firstAccount. The join drops an account whose id_bank matches no
// bank row.
const QString AccountWithBank = QStringLiteral(
    "SELECT account.id, account.name, account.r_account, bank.id, bank.name, bank.sity, "
    "bank.bik, bank.k_account FROM account, bank WHERE account.id_bank = bank.id AND ");

// The condition becomes part of the SQL text, so values belong in params behind a "?". Only the
// first row is taken, which leaves an ORDER BY in the condition to decide between several matches.
std::optional<ChosenAccount> firstAccount(Database& db, const QString& condition,
                                          const QVariantList& params = {}) {
    QSqlQuery q = db.query(AccountWithBank + condition, params);
    if (!q.isActive() || !q.next())
        return std::nullopt;
    ChosenAccount a;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    a.number = q.value(2).toString();
    a.bankId = q.value(3).toLongLong();
    a.bankName = q.value(4).toString();
    a.bankCity = q.value(5).toString();
    a.bik = q.value(6).toString();
    a.corrAccount = q.value(7).toString();
    return a;
}

// The id, which update takes separately, and the deletion mark are left out, so saving an edited
// order does not touch its isdelete. A column added here reaches both insert and update, but read
// needs its own line for it.
QVariantMap columnsOf(const PaymentOrder& o) {
    return {{QStringLiteral("number"), o.number},
            {QStringLiteral("my_account"), o.myAccount},
            {QStringLiteral("id_org"), o.idOrg},
            {QStringLiteral("org_account"), o.orgAccount},
            {QStringLiteral("data_plat"), Database::dateValue(o.date)},
            {QStringLiteral("aspect"), o.aspect},
            {QStringLiteral("iskpp"), o.iskpp ? 1 : 0},
            {QStringLiteral("queue"), o.queue},
            {QStringLiteral("commenting"), o.commenting},
            {QStringLiteral("sum"), o.sum.toReal()},
            {QStringLiteral("nds"), o.nds},
            {QStringLiteral("nds_sum"), o.ndsSum.toReal()},
            {QStringLiteral("auto"), o.autoText}};
}

} // namespace

// Own accounts are those with id_org = 0. The default one wins, then the lowest id: with accounts
// 3, 5 and 8, where 5 and 8 are marked default, the answer is 5; with none marked it is 3.
std::optional<ChosenAccount> PaymentRecords::proposedPayerAccount(Database& db) {
    const QString own = QStringLiteral("account.id_org = 0 AND account.isdelete = 0 ");
    if (auto main =
            firstAccount(db, own + QStringLiteral("AND account.isdefault = 1 ORDER BY account.id")))
        return main;
    return firstAccount(db, own + QStringLiteral("ORDER BY account.id"));
}

// Unlike the proposal, this does not filter on isdelete or id_org, so an order's account is still
// found after it has been marked deleted.
std::optional<ChosenAccount> PaymentRecords::account(Database& db, qint64 accountId) {
    return firstAccount(db, QStringLiteral("account.id = ?"), {accountId});
}

QString PaymentRecords::payerCaption(const QString& number, const QString& bankName) {
    return QStringLiteral("Расчетный счет №") + number + QStringLiteral(" в ") + bankName;
}

// The number of the row with the highest id, not the highest number: if order 1 has number 40 and
// order 2 has number 7, the result is 7.
std::optional<qint64> PaymentRecords::lastNumber(Database& db) {
    const QVariant number =
        db.scalar(QStringLiteral("SELECT number FROM payment ORDER BY id DESC LIMIT 1"));
    if (!number.isValid())
        return std::nullopt;
    return number.toLongLong();
}

std::optional<PaymentOrder> PaymentRecords::read(Database& db, qint64 id) {
    const std::optional<QSqlRecord> r = db.row(QStringLiteral("payment"), id);
    if (!r)
        return std::nullopt;
    PaymentOrder o;
    o.id = r->value("id").toLongLong();
    o.number = r->value("number").toLongLong();
    o.myAccount = r->value("my_account").toLongLong();
    o.idOrg = r->value("id_org").toLongLong();
    o.orgAccount = r->value("org_account").toLongLong();
    o.date = Database::toDate(r->value("data_plat"));
    o.aspect = r->value("aspect").toString();
    o.iskpp = r->value("iskpp").toInt() != 0;
    o.queue = r->value("queue").toInt();
    o.commenting = r->value("commenting").toString();
    o.sum = Money::fromReal(r->value("sum").toDouble());
    o.nds = r->value("nds").toInt();
    o.ndsSum = Money::fromReal(r->value("nds_sum").toDouble());
    o.autoText = r->value("auto").toString();
    o.isDeleted = r->value("isdelete").toInt() != 0;
    return o;
}

std::optional<QString> PaymentRecords::contractorName(Database& db, qint64 contractorId) {
    QSqlQuery q =
        db.query(QStringLiteral("SELECT name FROM contractor WHERE id = ?"), {contractorId});
    if (!q.isActive() || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QList<ChosenContractor::Account> PaymentRecords::contractorAccounts(Database& db,
                                                                    qint64 contractorId) {
    QList<ChosenContractor::Account> accounts;
    QSqlQuery q = db.query(QStringLiteral("SELECT account.id, account.name FROM account, bank "
                                          "WHERE account.id_bank = bank.id AND account.id_org = ? "
                                          "ORDER BY account.id"),
                           {contractorId});
    // A failed query is inactive, so the loop is skipped and the list stays empty, just as for a
    // contractor without accounts.
    while (q.isActive() && q.next())
        accounts.append({q.value(0).toLongLong(), q.value(1).toString()});
    return accounts;
}

qint64 PaymentRecords::insert(Database& db, const PaymentOrder& order) {
    return db.insert(QStringLiteral("payment"), columnsOf(order));
}

bool PaymentRecords::update(Database& db, qint64 id, const PaymentOrder& order) {
    return db.update(QStringLiteral("payment"), id, columnsOf(order));
}
