#pragma once

#include "books/Choosers.h"
#include "data/DbResult.h"

#include <QVariantMap>

class Database;

// The writes of the contractor editors and what the contractor book hands to a payment editor.
class ContractorRecords {
public:
    // Stores a new contractor from its column values; its id.
    static DbResult<qint64> insert(Database& db, const QVariantMap& values);
    // Writes the row while it still has the version `readVersion` it had when it was read;
    // Database::ChangedByOther when another user changed or marked it since, NoCurrentRecord
    // when the row has gone.
    static DbResult<void> update(Database& db, qint64 id, const QVariantMap& values,
                                 qint64 readVersion);
    // A contractor as a payee, with every account of it (marked ones included: a payment may
    // still name an account marked later).
    static DbResult<ChosenContractor> asPayee(Database& db, qint64 id, const QString& name);
};
