/*
 * Reads what the registry needs from the database and reshapes it. Contractors are read with SQL
 * written here, while payment orders go through OrderRecords: listedIds first gives the ids of a
 * period, and rows later fetches the orders behind such ids. Errors are passed up to the caller
 * unreported.
 */
#include "registry/RegistryRecords.h"

#include "data/Database.h"
#include "orders/LineBreaks.h"
#include "orders/OrderRecords.h"

#include <QSqlQuery>

DbResult<QList<RegistryRecords::Organization>> RegistryRecords::organizations(Database& db) {
    // Sorting by id after name gives contractors of the same name a fixed order.
    DbResult<QSqlQuery> read = db.query(
        QStringLiteral("SELECT id, name FROM contractor WHERE isdelete <> 1 ORDER BY name, id"));
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    QList<Organization> list;
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

DbResult<QString> RegistryRecords::contractorName(Database& db, qint64 contractorId) {
    const DbResult<QVariant> name =
        db.scalar(QStringLiteral("SELECT name FROM contractor WHERE id = ? AND isdelete = 0"),
                  {contractorId});
    if (!name)
        return name.error();
    // A null value becomes an empty string here, so only a database error counts as a failure.
    return name.value().toString();
}

QString RegistryRecords::detailsText(const QString& commenting) {
    return OneLine(commenting);
}

OrderFilter RegistryRecords::filterOf(const QDate& from, const QDate& to, qint64 contractorId) {
    OrderFilter filter = OrderFilter::interval(from, to);
    filter.contractorId = contractorId;
    return filter;
}

DbResult<QList<qint64>> RegistryRecords::listedIds(Database& db, const QDate& from, const QDate& to,
                                                   qint64 contractorId) {
    return OrderRecords::ids(db, filterOf(from, to, contractorId));
}

// The result has exactly one row for each id, at the same index, and RegistrySnapshot relies on
// this to split it into chunks. It needs byIds to return its entries in the order of `ids`.
DbResult<QList<RegistryRecords::Row>> RegistryRecords::rows(Database& db,
                                                            const QList<qint64>& ids) {
    DbResult<QList<std::optional<PaymentOrder>>> orders = OrderRecords::byIds(db, ids);
    if (!orders)
        return orders.error();
    QList<Row> result;
    result.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        Row r;
        r.id = ids.at(i);
        // With no order behind the id, the row keeps `present` false and its other defaults.
        if (std::optional<PaymentOrder>& o = orders.value()[i]) {
            r.present = true;
            r.date = o->date;
            r.number = o->number;
            r.sum = o->sum;
            // The texts are moved out, which is why `orders` is not const; it is discarded on
            // return.
            r.contractor = std::move(o->payeeName);
            r.commenting = std::move(o->commenting);
        }
        result.append(std::move(r));
    }
    return result;
}
