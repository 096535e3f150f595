#include "registry/RegistryRecords.h"

#include "data/Database.h"
#include "orders/LineBreaks.h"
#include "orders/OrderRecords.h"

#include <QSqlQuery>

DbResult<QList<RegistryRecords::Organization>> RegistryRecords::organizations(Database& db) {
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

OrderFilter RegistryRecords::snapshotFilter(QList<qint64> ids) {
    OrderFilter filter;
    filter.marks = OrderFilter::Marks::Any;
    filter.ids = std::move(ids);
    return filter;
}

RegistryRecords::Row RegistryRecords::rowOf(PaymentOrder&& order) {
    Row r;
    r.id = order.id;
    r.date = order.date;
    r.number = order.number;
    r.sum = order.sum;
    r.contractor = std::move(order.payeeName);
    r.commenting = std::move(order.commenting);
    return r;
}
