/*
 * Reads and writes goods items in the nomenclature table, joining units for the short unit name.
 * Both reads share one column list and one row converter, and database errors go back to the
 * caller in the DbResult.
 */
#include "reference/NomenclatureRecords.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace {

// itemOf() reads these columns by position, from id at 0 to row_version at 12, so both must change
// together. The trailing space separates the list from the FROM that is appended.
const QString ItemColumns = QStringLiteral(
    "SELECT nomenclature.id, nomenclature.name, nomenclature.unit, units.shortname, "
    "nomenclature.price, nomenclature.country, nomenclature.isnds, nomenclature.nds, "
    "nomenclature.ndsin, nomenclature.isnsp, nomenclature.nsp, nomenclature.nspin, "
    "nomenclature.row_version ");

// The query must stand on a row. Price and rates stay QVariant, so a NULL remains distinct from 0.
NomenclatureRecords::Item itemOf(const QSqlQuery& q) {
    NomenclatureRecords::Item item;
    item.id = q.value(0).toLongLong();
    item.name = q.value(1).toString();
    item.unitId = q.value(2).toLongLong();
    item.unitShortName = q.value(3).toString();
    item.price = q.value(4);
    item.country = q.value(5).toString();
    item.isNds = q.value(6).toInt() == 1;
    item.nds = q.value(7);
    item.ndsIn = q.value(8).toInt() != 0;
    item.isNsp = q.value(9).toInt() == 1;
    item.nsp = q.value(10);
    item.nspIn = q.value(11).toInt() != 0;
    item.rowVersion = q.value(12).toLongLong();
    return item;
}

} // namespace

// The inner join drops items whose unit has no row in units. An empty group gives an empty list,
// not an error.
DbResult<QList<NomenclatureRecords::Item>> NomenclatureRecords::inGroup(Database& db,
                                                                        qint64 group) {
    DbResult<QSqlQuery> q =
        db.query(ItemColumns + QStringLiteral("FROM nomenclature, units WHERE nomenclature.unit = "
                                              "units.id AND nomenclature.id_field=? AND "
                                              "nomenclature.isdelete=0 ORDER BY nomenclature.id"),
                 {group});
    if (!q)
        return q.error();
    QList<Item> items;
    while (q.value().next())
        items.append(itemOf(q.value()));
    return items;
}

// Unlike inGroup(), this finds items marked as deleted, and the left join keeps one whose unit is
// missing, with an empty short name. An unknown id gives an empty optional.
DbResult<std::optional<NomenclatureRecords::Item>> NomenclatureRecords::item(Database& db,
                                                                             qint64 id) {
    DbResult<QSqlQuery> q = db.query(
        ItemColumns + QStringLiteral("FROM nomenclature LEFT JOIN units ON nomenclature.unit = "
                                     "units.id WHERE nomenclature.id=?"),
        {id});
    if (!q)
        return q.error();
    if (!q.value().next())
        return std::optional<Item>();
    return std::optional<Item>(itemOf(q.value()));
}

DbResult<qint64> NomenclatureRecords::insert(Database& db, const QVariantMap& values) {
    return db.insert(QStringLiteral("nomenclature"), values);
}

// readVersion is the row version the caller last read.
DbResult<void> NomenclatureRecords::update(Database& db, qint64 id, const QVariantMap& values,
                                           qint64 readVersion) {
    return db.update(QStringLiteral("nomenclature"), id, values, readVersion);
}
