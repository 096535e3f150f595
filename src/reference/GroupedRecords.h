#pragma once

#include "data/DbResult.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

// The reads and writes of a book whose elements are kept in groups (banks in fieldsbank,
// contractors in fieldscontractor, nomenclature in fieldsnomenclature).
class GroupedRecords {
public:
    struct Group {
        qint64 id = 0;
        QString name;
    };
    // The unmarked groups of a group table, in the order they were added.
    static DbResult<QList<Group>> groups(Database& db, const QString& groupTable);
    // The unmarked elements of one group (0: no group), in the order they were added, with the
    // id and the columns the book's list shows.
    static DbResult<QList<QSqlRecord>> elements(Database& db, const QString& elementTable,
                                                qint64 group);
    // One element with all its columns; nothing when there is no such row.
    static DbResult<std::optional<QSqlRecord>> element(Database& db, const QString& elementTable,
                                                       qint64 id);

    // Stores a new element from its column values (id_field among them); its id.
    static DbResult<qint64> insertElement(Database& db, const QString& elementTable,
                                          const QVariantMap& values);
    // Writes the element while it still has the version `readVersion` it had when it was
    // read; Database::ChangedByOther when another user changed or marked it since.
    static DbResult<void> updateElement(Database& db, const QString& elementTable, qint64 id,
                                        const QVariantMap& values, qint64 readVersion);

    static DbResult<qint64> addGroup(Database& db, const QString& groupTable, const QString& name);
    static DbResult<void> markElementDeleted(Database& db, const QString& elementTable, qint64 id);
    // The group and every element of it, in one transaction.
    static DbResult<void> markGroupDeleted(Database& db, const QString& groupTable, qint64 id);
};
