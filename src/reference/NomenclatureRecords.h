#pragma once

#include "data/DbResult.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Database;

// The reads and writes of the goods and services (table nomenclature) with their units.
class NomenclatureRecords {
public:
    // An item as the nomenclature window lists it and its information panel shows it. The
    // price and the rates stay QVariants: a null in an older file is shown as such.
    struct Item {
        qint64 id = 0;
        QString name;
        qint64 unitId = 0;
        QString unitShortName;
        QVariant price;
        QString country;
        bool isNds = false; // isnds = 1
        QVariant nds;
        bool ndsIn = false; // ndsin <> 0
        bool isNsp = false; // isnsp = 1
        QVariant nsp;
        bool nspIn = false; // nspin <> 0
        qint64 rowVersion = 0;
    };
    // The unmarked items of one group (0: no group) whose unit exists, marked units included,
    // in the order they were added.
    static DbResult<QList<Item>> inGroup(Database& db, qint64 group);
    // One item with its unit's short name (empty when the unit is gone); nothing when there is
    // no such item.
    static DbResult<std::optional<Item>> item(Database& db, qint64 id);

    // Stores a new item from its column values (id_field among them); its id.
    static DbResult<qint64> insert(Database& db, const QVariantMap& values);
    // Writes the row while it still has the version `readVersion` it had when it was read;
    // Database::ChangedByOther when another user changed or marked it since.
    static DbResult<void> update(Database& db, qint64 id, const QVariantMap& values,
                                 qint64 readVersion);
};
