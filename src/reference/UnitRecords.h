#pragma once

#include "data/DbResult.h"

#include <QList>
#include <QString>

class Database;

// The reads and writes of the book of units of measure (table units).
class UnitRecords {
public:
    struct Unit {
        qint64 id = 0;
        QString code;      // the classifier's code
        QString shortName; // shortname
        QString fullName;  // fullname
        qint64 rowVersion = 0;
    };
    // The unmarked units, in the order they were added.
    static DbResult<QList<Unit>> unmarked(Database& db);
    // Stores a new unit; its id.
    static DbResult<qint64> insert(Database& db, const QString& code, const QString& shortName,
                                   const QString& fullName);
    // Writes the row while it still has the version `readVersion` it had when it was read;
    // Database::ChangedByOther when another user changed or marked it since.
    static DbResult<void> update(Database& db, qint64 id, const QString& code,
                                 const QString& shortName, const QString& fullName,
                                 qint64 readVersion);
    static DbResult<void> markDeleted(Database& db, qint64 id);
};
