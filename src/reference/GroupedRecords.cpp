/*
 * Builds the queries that list groups and their elements, and passes single-row reads and all
 * writes on to Database. SQL cannot bind a table name as a parameter, so groups and elements check
 * the name against known tables before putting it into the text. Errors are returned to the caller
 * unchanged, and nothing is shown to the user here.
 */
#include "reference/GroupedRecords.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace {

// The columns each book's list shows, after the id.
QString listColumnsOf(const QString& elementTable) {
    // The book window looks these columns up by name, so a column dropped here would show as empty
    // text in its list.
    if (elementTable == QLatin1String("bank"))
        return QStringLiteral("name, sity, bik, k_account");
    if (elementTable == QLatin1String("contractor"))
        return QStringLiteral("name, inn, post_address");
    // Any other table gives all its columns; the id then occurs twice in the row, with the same
    // value.
    return QStringLiteral("*");
}

bool isGroupTable(const QString& table) {
    return table == QLatin1String("fieldsbank") || table == QLatin1String("fieldscontractor") ||
           table == QLatin1String("fieldsnomenclature");
}

} // namespace

DbResult<QList<GroupedRecords::Group>> GroupedRecords::groups(Database& db,
                                                              const QString& groupTable) {
    Q_ASSERT(isGroupTable(groupTable));
    // Repeats the assertion because Q_ASSERT does nothing in a release build, where the caller
    // gets an error instead.
    if (!isGroupTable(groupTable))
        return DbError{Database::UnknownTableOrColumn,
                       QStringLiteral("Таблица '%1' не является таблицей групп.").arg(groupTable)};
    DbResult<QSqlQuery> q = db.query(
        QStringLiteral("SELECT id, name FROM %1 WHERE isdelete=0 ORDER BY id").arg(groupTable));
    if (!q)
        return q.error();
    QList<Group> list;
    while (q.value().next())
        list.append({q.value().value(0).toLongLong(), q.value().value(1).toString()});
    return list;
}

DbResult<QList<QSqlRecord>> GroupedRecords::elements(Database& db, const QString& elementTable,
                                                     qint64 group) {
    Q_ASSERT(Database::isTable(elementTable));
    if (!Database::isTable(elementTable))
        return DbError{Database::UnknownTableOrColumn,
                       QStringLiteral("Неизвестная таблица '%1'.").arg(elementTable)};
    // For bank this becomes SELECT id, name, sity, bik, k_account FROM bank, with the group bound
    // to the question mark. Group 0 needs no special case: it matches the rows whose id_field is
    // 0.
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT id, %1 FROM %2 WHERE id_field=? AND isdelete=0 "
                                "ORDER BY id")
                     .arg(listColumnsOf(elementTable), elementTable),
                 {group});
    if (!q)
        return q.error();
    QList<QSqlRecord> rows;
    // record() returns a copy of the current row, so the list stays valid after the query has
    // moved on or is gone.
    while (q.value().next())
        rows.append(q.value().record());
    return rows;
}

DbResult<std::optional<QSqlRecord>>
GroupedRecords::element(Database& db, const QString& elementTable, qint64 id) {
    return db.row(elementTable, id);
}

DbResult<qint64> GroupedRecords::addGroup(Database& db, const QString& groupTable,
                                          const QString& name) {
    // Only the name is supplied; the new group's id comes back from the insert.
    return db.insert(groupTable, {{QStringLiteral("name"), name}});
}

DbResult<void> GroupedRecords::markElementDeleted(Database& db, const QString& elementTable,
                                                  qint64 id) {
    return db.markDeleted(elementTable, id);
}

DbResult<void> GroupedRecords::markGroupDeleted(Database& db, const QString& groupTable,
                                                qint64 id) {
    return db.markGroupDeleted(groupTable, id);
}

DbResult<qint64> GroupedRecords::insertElement(Database& db, const QString& elementTable,
                                               const QVariantMap& values) {
    return db.insert(elementTable, values);
}

DbResult<void> GroupedRecords::updateElement(Database& db, const QString& elementTable, qint64 id,
                                             const QVariantMap& values, qint64 readVersion) {
    return db.update(elementTable, id, values, readVersion);
}
