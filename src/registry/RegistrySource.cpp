#include "registry/RegistrySource.h"

#include "data/DateText.h"
#include "data/RowKey.h"
#include "registry/RegistryRecords.h"

RegistrySource::RegistrySource(Database& db, const QDate& from, const QDate& to,
                               qint64 contractorId)
    : m_pager(db, RegistryRecords::filterOf(from, to, contractorId)) {}

DbResult<int> RegistrySource::count() {
    return m_pager.count();
}

DbResult<ListSource::Page> RegistrySource::read(const QVariant& from, bool forward, int skip,
                                                int limit) {
    DbResult<OrderPager::Page> orders = m_pager.read(from, forward, skip, limit);
    if (!orders)
        return orders.error();
    Page page;
    page.rows.reserve(orders.value().orders.size());
    // Rows come in date order, so one date text serves every order of the same day.
    QDate lastDate;
    QString dateText;
    for (PaymentOrder& order : orders.value().orders) {
        if (order.date != lastDate || dateText.isEmpty()) {
            lastDate = order.date;
            dateText = DateText::shortDate(order.date);
        }
        page.rows.append(
            ListRow(RowKey::fromId(order.id),
                    {QString(), dateText, RegistryRecords::DocType, QString::number(order.number),
                     order.sum.toScreen(), std::move(order.payeeName),
                     RegistryRecords::detailsText(order.commenting)}));
    }
    page.first = orders.value().first;
    page.last = orders.value().last;
    return page;
}

DbResult<int> RegistrySource::position(const QString& key, int count) {
    return m_pager.position(RowKey::toId(key), count);
}
