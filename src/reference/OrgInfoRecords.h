#pragma once

#include "data/DbResult.h"
#include "reference/OrgInfoRules.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class Database;

// The organisation's own details: the one row of org_info.
struct OrgInfo {
    QDate regDate;
    // The text columns at the ordinal positions 2 to 14, in their order.
    std::array<QString, OrgInfoRules::TextCount> texts;
    // The row's version as it was read; nothing when there was no row yet.
    std::optional<qint64> rowVersion;
    QString name() const { return texts[0]; }
    QString inn() const;
    QString kpp() const;
};

class OrgInfoRecords {
public:
    // The stored details; nothing while the table is empty.
    static DbResult<std::optional<OrgInfo>> read(Database& db);
    // Stores the details over the one row (adding it while there is none) and, when
    // `mainAccountId` is not 0, makes that own account the only flagged one, in one
    // transaction: all of it is kept or none. The transaction takes the write lock before it
    // looks for the row, so two programs saving at once still leave one row and one main
    // account. The row must still be as it was read (info.rowVersion): details another user
    // stored since, or a row added since the table was read empty, are not written over
    // (Database::ChangedByOther).
    static DbResult<void> save(Database& db, const OrgInfo& info, qint64 mainAccountId);
};
