/*
 * Stores payment orders and serves the lookups their editors need, handing account reads to
 * AccountRecords and order reads to OrderRecords. Both writes follow one path: the search text is
 * obtained first, then added to the columns built from the order, and the row is written last.
 * Errors are passed up unchanged, while an empty optional stands for a row that was not found.
 */
#include "orders/PaymentRecords.h"

#include "books/AccountRecords.h"
#include "data/Database.h"
#include "orders/OrderRecords.h"

#include <QSqlQuery>

namespace {

// The one mapping from an order to its table columns, shared by insert() and update(), so a field
// added here is written by both. Amounts go out as reals and the flag as 1 or 0. The search_text
// column is absent because it needs a database call that can fail; each caller adds it.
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
            {QStringLiteral("auto"), o.autoText},
            {QStringLiteral("status"), o.budget.status},
            {QStringLiteral("kbk"), o.budget.kbk},
            {QStringLiteral("oktmo"), o.budget.oktmo},
            {QStringLiteral("basis"), o.budget.basis},
            {QStringLiteral("period"), o.budget.period},
            {QStringLiteral("docnumber"), o.budget.docNumber},
            {QStringLiteral("docdate"), o.budget.docDate},
            {QStringLiteral("uin"), o.budget.uin}};
}

} // namespace

DbResult<std::optional<ChosenAccount>> PaymentRecords::proposedPayerAccount(Database& db) {
    return AccountRecords::mainOwnAccount(db);
}

DbResult<std::optional<ChosenAccount>> PaymentRecords::account(Database& db, qint64 accountId) {
    return AccountRecords::withBank(db, accountId);
}

QString PaymentRecords::payerCaption(const QString& number, const QString& bankName) {
    return QStringLiteral("Расчетный счет №") + number + QStringLiteral(" в ") + bankName;
}

// Goes by the highest id and not by the largest number, so after a numbering that went 998, 999, 1
// the answer is 1.
DbResult<std::optional<qint64>> PaymentRecords::lastNumber(Database& db) {
    DbResult<QVariant> number =
        db.scalar(QStringLiteral("SELECT number FROM payment ORDER BY id DESC LIMIT 1"));
    if (!number)
        return number.error();
    // An invalid variant means the query gave no value, which is a normal result for an empty
    // table and not an error.
    if (!number.value().isValid())
        return std::optional<qint64>();
    return std::optional<qint64>(number.value().toLongLong());
}

DbResult<std::optional<PaymentOrder>> PaymentRecords::read(Database& db, qint64 id) {
    return OrderRecords::read(db, id);
}

DbResult<std::optional<QString>> PaymentRecords::contractorName(Database& db, qint64 contractorId) {
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT name FROM contractor WHERE id = ?"), {contractorId});
    if (!q)
        return q.error();
    // A missing row gives an empty optional, which the caller can tell from a contractor whose
    // name is an empty string.
    if (!q.value().next())
        return std::optional<QString>();
    return std::optional<QString>(q.value().value(0).toString());
}

DbResult<QList<ChosenContractor::Account>> PaymentRecords::contractorAccounts(Database& db,
                                                                              qint64 contractorId) {
    return AccountRecords::allOf(db, contractorId, true);
}

// The search text comes before the insert, so a failure there returns with no payment row added.
DbResult<qint64> PaymentRecords::insert(Database& db, const PaymentOrder& order) {
    const DbResult<QString> search = OrderRecords::searchTextOf(db, order);
    if (!search)
        return search.error();
    QVariantMap values = columnsOf(order);
    values.insert(QStringLiteral("search_text"), search.value());
    return db.insert(QStringLiteral("payment"), values);
}

// Rebuilds the search text along with the columns, so that it follows the edited values.
// readVersion has to be the version that came with the order when it was read; a fresher one would
// hide a change made in between.
DbResult<void> PaymentRecords::update(Database& db, qint64 id, const PaymentOrder& order,
                                      qint64 readVersion) {
    const DbResult<QString> search = OrderRecords::searchTextOf(db, order);
    if (!search)
        return search.error();
    QVariantMap values = columnsOf(order);
    values.insert(QStringLiteral("search_text"), search.value());
    return db.update(QStringLiteral("payment"), id, values, readVersion);
}
