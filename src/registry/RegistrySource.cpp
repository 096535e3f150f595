#include "registry/RegistrySource.h"

#include "data/RowKey.h"

RegistrySource::RegistrySource(Database& db, const QDate& from, const QDate& to,
                               qint64 contractorId)
    : m_snapshot(db, from, to, contractorId) {}

DbResult<int> RegistrySource::count() {
    if (const DbResult<void> taken = m_snapshot.take(); !taken)
        return taken.error();
    return m_snapshot.count();
}

DbResult<ListSource::Page> RegistrySource::read(const QVariant& from, bool forward, int skip,
                                                int limit) {
    DbResult<RegistrySnapshot::Page> orders = m_snapshot.read(from, forward, skip, limit);
    if (!orders)
        return orders.error();
    Page page;
    page.rows.reserve(orders.value().rows.size());
    RegistrySnapshot::RowTexts texts;
    for (const RegistryRecords::Row& order : orders.value().rows) {
        RegistryRow r = texts(order, QString());
        page.rows.append(
            ListRow(RowKey::fromId(order.id),
                    {QString(), std::move(r.DateText), std::move(r.DocType), std::move(r.DocNumber),
                     std::move(r.SumText), std::move(r.Contractor), std::move(r.Details)}));
    }
    page.first = std::move(orders.value().first);
    page.last = std::move(orders.value().last);
    return page;
}

DbResult<int> RegistrySource::position(const QString& key, int) {
    return m_snapshot.position(RowKey::toId(key));
}
