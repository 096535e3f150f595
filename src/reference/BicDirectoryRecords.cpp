/*
 * Stores a loaded directory of BIKs in the table bic_directory and reads it back by one BIK,
 * whole, or as a count and a date. Writing empties the table and fills it again inside one
 * transaction, so the new rows take the place of the old ones only at the commit. The readers hand
 * a database error on as the result's error, which keeps it apart from a BIK that was not found.
 */
#include "reference/BicDirectoryRecords.h"

#include "data/FileErrorText.h"

#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The order is shared: entryOf reads these columns by position, 0 to 7, and replace binds its
// values in the same order with directory_date added as the ninth. A column moved or inserted here
// has to move in both.
const QString Columns = QStringLiteral("bik, name, settlement_type, settlement, postal_index, "
                                       "address, k_account, status");

BicEntry entryOf(const QSqlQuery& q) {
    BicEntry e;
    e.bik = q.value(0).toString();
    e.name = q.value(1).toString();
    e.settlementType = q.value(2).toString();
    e.settlement = q.value(3).toString();
    e.postalIndex = q.value(4).toString();
    e.address = q.value(5).toString();
    e.corrAccount = q.value(6).toString();
    e.status = q.value(7).toString();
    return e;
}

} // namespace

bool BicDirectoryRecords::replace(Database& db, const QDate& date, const QList<BicEntry>& entries,
                                  QString* error, const Progress& progress) {
    const auto failed = [&](const QString& text) {
        *error = QStringLiteral("Ошибка при записи справочника БИК в базу данных: ") + text;
        return false;
    };
    if (!db.isOpen())
        return failed(QStringLiteral("база данных не открыта"));
    if (const DbResult<void> begun = db.transaction(); !begun)
        return failed(begun.error().description);
    const auto rollBack = [&](const QString& text) {
        (void)db.rollback();
        return failed(text);
    };
    if (const DbResult<void> emptied = db.execute(QStringLiteral("DELETE FROM bic_directory"));
        !emptied)
        return rollBack(emptied.error().description);
    {
        // One prepared statement for every row.
        QSqlQuery insert(db.connection());
        if (!insert.prepare(QStringLiteral("INSERT INTO bic_directory (") + Columns +
                            QStringLiteral(", directory_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            return rollBack(DatabaseErrorText(insert.lastError()));
        const QVariant dateText = Database::dateValue(date);
        const qsizetype total = entries.size();
        for (qsizetype i = 0; i < total; ++i) {
            const BicEntry& e = entries[i];
            insert.bindValue(0, e.bik);
            insert.bindValue(1, e.name);
            insert.bindValue(2, e.settlementType);
            insert.bindValue(3, e.settlement);
            insert.bindValue(4, e.postalIndex);
            insert.bindValue(5, e.address);
            insert.bindValue(6, e.corrAccount);
            insert.bindValue(7, e.status);
            insert.bindValue(8, dateText);
            if (!insert.exec())
                return rollBack(DatabaseErrorText(insert.lastError()));
            // Asked after every 256th row, so 600 entries report at 256 and 512 and the end is not
            // reported. A stop takes the same way out as a failed insert: the rows written so far
            // are rolled back.
            if (progress && (i + 1) % 256 == 0 && !progress(i + 1, total))
                return rollBack(QStringLiteral("загрузка прервана"));
        }
    }
    // The prepared statement has gone out of scope by now, before the transaction ends.
    if (const DbResult<void> committed = db.commit(); !committed)
        return rollBack(committed.error().description);
    return true;
}

DbResult<std::optional<BicEntry>> BicDirectoryRecords::find(Database& db, const QString& bik) {
    DbResult<QSqlQuery> read = db.query(QStringLiteral("SELECT ") + Columns +
                                            QStringLiteral(" FROM bic_directory WHERE bik=?"),
                                        {bik});
    if (!read)
        return read.error();
    if (read.value().next())
        return std::optional<BicEntry>(entryOf(read.value()));
    return std::optional<BicEntry>();
}

DbResult<QHash<QString, BicEntry>> BicDirectoryRecords::all(Database& db) {
    DbResult<QSqlQuery> read =
        db.query(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM bic_directory"));
    if (!read)
        return read.error();
    QHash<QString, BicEntry> result;
    while (read.value().next()) {
        BicEntry e = entryOf(read.value());
        // Should a BIK occur in two rows, the one read later replaces the earlier.
        result.insert(e.bik, e);
    }
    return result;
}

DbResult<qint64> BicDirectoryRecords::count(Database& db) {
    const DbResult<QVariant> n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM bic_directory"));
    if (!n)
        return n.error();
    return n.value().toLongLong();
}

DbResult<QDate> BicDirectoryRecords::date(Database& db) {
    // All rows of one load carry the same date, so MAX merely picks it. On an empty table it still
    // returns one row, holding NULL.
    const DbResult<QVariant> d =
        db.scalar(QStringLiteral("SELECT MAX(directory_date) FROM bic_directory"));
    if (!d)
        return d.error();
    return Database::toDate(d.value());
}
