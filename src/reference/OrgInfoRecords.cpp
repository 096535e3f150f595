/*
 * Loads and stores the organisation's details as a single org_info row, and moves the main-account
 * flag along with them. The text columns are found by position, not by name, so both directions
 * depend on the table's column order. The row version that read puts into OrgInfo has to come back
 * with save, which opens the transaction, leaves the statements to write and then commits or rolls
 * back.
 */
#include "reference/OrgInfoRecords.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Table = QStringLiteral("org_info");

// The names of the text columns, by their ordinal positions.
DbResult<QStringList> textColumns(Database& db) {
    DbResult<QStringList> columns = db.columns(Table);
    if (!columns)
        return columns;
    // At least 2 + 13 = 15 columns are needed; with fewer, mid would return a short list and the
    // at(i) in write would run past its end.
    if (columns.value().size() < OrgInfoRules::FirstTextColumn + OrgInfoRules::TextCount)
        return DbError{Database::MissingColumn,
                       QStringLiteral("В таблице '%1' недостаточно столбцов.").arg(Table)};
    return columns.value().mid(OrgInfoRules::FirstTextColumn, OrgInfoRules::TextCount);
}

// Has to run inside the transaction save opens: it returns at the first error and leaves undoing
// the earlier statements to the caller.
DbResult<void> write(Database& db, const OrgInfo& info, qint64 mainAccountId) {
    DbResult<QStringList> columns = textColumns(db);
    if (!columns)
        return columns.error();
    QVariantMap values;
    values.insert(QStringLiteral("reg_date"), Database::dateValue(info.regDate));
    for (int i = 0; i < OrgInfoRules::TextCount; ++i)
        values.insert(columns.value().at(i), info.texts[i]);

    // Picks the row as read does, the lowest id, so the version in `info` is compared with the row
    // it came from.
    DbResult<QVariant> existing =
        db.scalar(QStringLiteral("SELECT id FROM org_info ORDER BY id LIMIT 1"));
    if (!existing)
        return existing.error();
    // An invalid value means the table has no row; the details are then inserted and
    // info.rowVersion is not looked at.
    if (existing.value().isValid()) {
        // Details read from an empty table are not written over the row another user added.
        if (!info.rowVersion)
            return DbError{Database::ChangedByOther, Database::ChangedByOtherText};
        if (auto updated =
                db.update(Table, existing.value().toLongLong(), values, *info.rowVersion);
            !updated)
            return updated;
    } else if (auto inserted = db.insert(Table, values); !inserted) {
        return inserted.error();
    }
    // An id of 0 or less leaves the flags alone. With account 3 flagged and 7 chosen, the first
    // statement clears 3 and the second sets 7; choosing 3 again touches neither row nor its
    // version.
    if (mainAccountId > 0) {
        // Only the accounts whose flag changes count as changed.
        if (auto cleared = db.execute(QStringLiteral("UPDATE account SET isdefault=0, "
                                                     "row_version=row_version+1 WHERE id_org=0 "
                                                     "AND isdefault<>0 AND id<>?"),
                                      {mainAccountId});
            !cleared)
            return cleared;
        if (auto flagged = db.execute(QStringLiteral("UPDATE account SET isdefault=1, "
                                                     "row_version=row_version+1 WHERE id=? AND "
                                                     "id_org=0 AND isdefault<>1"),
                                      {mainAccountId});
            !flagged)
            return flagged;
        // Reached even when neither statement changed a row.
        return db.noteChange(QStringLiteral("account"), 0, DataChanges::Kind::Updated);
    }
    return {};
}

} // namespace

// Index 5 is the box that OrgInfoRules::isDigitBox marks as inn, read from column 5 + 2 = 7; kpp
// follows at 6.
QString OrgInfo::inn() const {
    return texts[5];
}

QString OrgInfo::kpp() const {
    return texts[6];
}

DbResult<std::optional<OrgInfo>> OrgInfoRecords::read(Database& db) {
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT * FROM org_info ORDER BY id LIMIT 1"));
    if (!q)
        return q.error();
    // An empty table is a success holding nothing, distinct from the error above.
    if (!q.value().next())
        return std::optional<OrgInfo>();
    const QSqlRecord record = q.value().record();
    // QSqlRecord::value gives an invalid QVariant for a position out of range, so without this
    // check missing columns would be read as empty texts.
    if (record.count() < OrgInfoRules::FirstTextColumn + OrgInfoRules::TextCount)
        return DbError{Database::MissingColumn,
                       QStringLiteral("В таблице '%1' недостаточно столбцов.").arg(Table)};
    OrgInfo info;
    info.regDate = Database::toDate(record.value(QStringLiteral("reg_date")));
    // Column 2 goes to texts[0] and column 14 to texts[12], the same order in which write stores
    // them. A null becomes an empty string.
    for (int i = 0; i < OrgInfoRules::TextCount; ++i)
        info.texts[i] = record.value(OrgInfoRules::FirstTextColumn + i).toString();
    info.rowVersion = record.value(Database::RowVersion).toLongLong();
    return std::optional<OrgInfo>(info);
}

DbResult<void> OrgInfoRecords::save(Database& db, const OrgInfo& info, qint64 mainAccountId) {
    if (auto begun = db.transaction(Database::Lock::Immediate); !begun)
        return begun;
    DbResult<void> written = write(db, info, mainAccountId);
    // A failed commit ends in the rollback below as well. The rollback's own result is dropped, so
    // the caller gets the error that caused it.
    if (written)
        written = db.commit();
    if (!written)
        (void)db.rollback();
    return written;
}
