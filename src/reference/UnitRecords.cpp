/*
 * Reads and writes the units of measure through Database and passes its errors on unchanged. The
 * version that unmarked returns with each unit has to come back to update as readVersion, which
 * ties a change to the state the user saw.
 */
#include "reference/UnitRecords.h"

#include "data/Database.h"

#include <QSqlQuery>

DbResult<QList<UnitRecords::Unit>> UnitRecords::unmarked(Database& db) {
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT id, code, shortname, fullname, row_version FROM units "
                                "WHERE isdelete=0 ORDER BY id"));
    if (!q)
        return q.error();
    QList<Unit> units;
    // Values are taken by position, so the query's column list and the members of Unit must keep
    // the same order.
    while (q.value().next())
        units.append({q.value().value(0).toLongLong(), q.value().value(1).toString(),
                      q.value().value(2).toString(), q.value().value(3).toString(),
                      q.value().value(4).toLongLong()});
    return units;
}

DbResult<qint64> UnitRecords::insert(Database& db, const QString& code, const QString& shortName,
                                     const QString& fullName) {
    // The id, the deletion mark and the version are not supplied here but left to Database and the
    // table.
    return db.insert(QStringLiteral("units"), {{QStringLiteral("code"), code},
                                               {QStringLiteral("shortname"), shortName},
                                               {QStringLiteral("fullname"), fullName}});
}

DbResult<void> UnitRecords::update(Database& db, qint64 id, const QString& code,
                                   const QString& shortName, const QString& fullName,
                                   qint64 readVersion) {
    return db.update(QStringLiteral("units"), id,
                     {{QStringLiteral("code"), code},
                      {QStringLiteral("shortname"), shortName},
                      {QStringLiteral("fullname"), fullName}},
                     readVersion);
}

// Takes no version, so unlike update it does not tell Database which state of the row the caller
// had read.
DbResult<void> UnitRecords::markDeleted(Database& db, qint64 id) {
    return db.markDeleted(QStringLiteral("units"), id);
}
