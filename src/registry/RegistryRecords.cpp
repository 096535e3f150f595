#include "registry/RegistryRecords.h"

#include "data/Database.h"
#include "data/DateText.h"
#include "data/Money.h"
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

DbResult<void> RegistryRecords::payments(Database& db, const QDate& from, const QDate& to,
                                         qint64 contractorId, const EachPayment& each) {
    // Orders come in date order, so one date text serves every order of the same day.
    QDate lastDate;
    QString dateText;
    int ordinal = 0;
    return OrderRecords::each(db, filterOf(from, to, contractorId), OrderRecords::Sort::DateAndId,
                              [&](PaymentOrder&& order) {
                                  if (order.date != lastDate || dateText.isEmpty()) {
                                      lastDate = order.date;
                                      dateText = DateText::shortDate(order.date);
                                  }
                                  RegistryRow r;
                                  r.Ordinal = QString::number(++ordinal);
                                  r.DateText = dateText;
                                  r.DocType = DocType;
                                  r.DocNumber = QString::number(order.number);
                                  r.SumText = order.sum.toScreen();
                                  r.Contractor = std::move(order.payeeName);
                                  r.Details = detailsText(order.commenting);
                                  each(order.id, std::move(r));
                                  return true;
                              });
}
