#include "books/ContractorRecords.h"

#include "books/AccountRecords.h"
#include "data/Database.h"

DbResult<qint64> ContractorRecords::insert(Database& db, const QVariantMap& values) {
    return db.insert(QStringLiteral("contractor"), values);
}

DbResult<void> ContractorRecords::update(Database& db, qint64 id, const QVariantMap& values,
                                         qint64 readVersion) {
    return db.update(QStringLiteral("contractor"), id, values, readVersion);
}

DbResult<ChosenContractor> ContractorRecords::asPayee(Database& db, qint64 id,
                                                      const QString& name) {
    DbResult<QList<ChosenContractor::Account>> accounts = AccountRecords::allOf(db, id);
    if (!accounts)
        return accounts.error();
    ChosenContractor chosen;
    chosen.id = id;
    chosen.name = name;
    chosen.accounts = accounts.value();
    return chosen;
}
