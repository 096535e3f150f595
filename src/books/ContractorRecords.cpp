/*
 * Writes contractor rows and assembles the payee record handed to payment editors. update() ties
 * the row and its search text together in one transaction, while asPayee() only reads, through
 * AccountRecords.
 */
#include "books/ContractorRecords.h"

#include "books/AccountRecords.h"
#include "data/Database.h"
#include "data/SearchIndex.h"

DbResult<qint64> ContractorRecords::insert(Database& db, const QVariantMap& values) {
    return db.insert(QStringLiteral("contractor"), values);
}

DbResult<void> ContractorRecords::update(Database& db, qint64 id, const QVariantMap& values,
                                         qint64 readVersion) {
    // The orders to the contractor are found by its name and INN: their search text follows
    // in the same transaction.
    if (const DbResult<void> begun = db.transaction(); !begun)
        return begun;
    DbResult<void> written = db.update(QStringLiteral("contractor"), id, values, readVersion);
    if (written)
        written = SearchIndex::writeForPayee(db, id);
    // Either failure undoes both writes. The rollback's own result is dropped so that the caller
    // gets the error that caused it.
    if (!written) {
        (void)db.rollback();
        return written;
    }
    return db.commit();
}

DbResult<ChosenContractor> ContractorRecords::asPayee(Database& db, qint64 id,
                                                      const QString& name) {
    // Only the accounts are read; id and name are taken as given, so an id without accounts yields
    // an empty list, not an error.
    DbResult<QList<ChosenContractor::Account>> accounts = AccountRecords::allOf(db, id);
    if (!accounts)
        return accounts.error();
    ChosenContractor chosen;
    chosen.id = id;
    chosen.name = name;
    chosen.accounts = accounts.value();
    return chosen;
}
