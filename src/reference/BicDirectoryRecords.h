#pragma once

#include "data/DbResult.h"

#include "reference/BicEntry.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

class Database;

// The table bic_directory: the directory of BIKs last loaded, replaced whole by each load.
class BicDirectoryRecords {
public:
    // Reports how many entries are written; returning false stops the load.
    using Progress = std::function<bool(qsizetype written, qsizetype total)>;

    // Replaces the table with `entries` of the directory of `date` in one transaction: when
    // anything fails (or the progress stops it) the previous directory stays. False with *error.
    static bool replace(Database& db, const QDate& date, const QList<BicEntry>& entries,
                        QString* error, const Progress& progress = {});

    // The entry of a BIK, or nothing when the directory does not know it.
    static DbResult<std::optional<BicEntry>> find(Database& db, const QString& bik);
    // Every entry by its BIK.
    static DbResult<QHash<QString, BicEntry>> all(Database& db);
    // The number of entries and the directory's date (invalid when none is loaded).
    static DbResult<qint64> count(Database& db);
    static DbResult<QDate> date(Database& db);
};
