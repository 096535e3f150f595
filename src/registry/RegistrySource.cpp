/*
 * Serves the registry list with pages of payment orders. The period and contractor given at
 * construction go into the count, page and position queries alike, so all three speak of the same
 * set of orders. A page carries the places of its first and last rows, and read takes such a place
 * back as `from` to continue next to it.
 */
#include "registry/RegistrySource.h"

#include "data/DateText.h"
#include "data/RowKey.h"
#include "registry/RegistryRecords.h"

#include <algorithm>

namespace {

// The date comes first and the id second; read unpacks the pair by these positions.
QVariant placeOf(const RegistryRecords::Row& row) {
    return QVariantList{row.date, row.id};
}

} // namespace

RegistrySource::RegistrySource(Database& db, const QDate& from, const QDate& to,
                               qint64 contractorId)
    : m_db(db), m_from(from), m_to(to), m_contractorId(contractorId) {}

DbResult<int> RegistrySource::count() {
    return RegistryRecords::count(m_db, m_from, m_to, m_contractorId);
}

DbResult<ListSource::Page> RegistrySource::read(const QVariant& from, bool forward, int skip,
                                                int limit) {
    std::optional<RegistryRecords::Key> key;
    if (from.isValid()) {
        const QVariantList place = from.toList();
        key = RegistryRecords::Key{place.value(0).toDate(), place.value(1).toLongLong()};
    }
    DbResult<QList<RegistryRecords::Row>> orders =
        RegistryRecords::page(m_db, m_from, m_to, m_contractorId, key, forward, skip, limit);
    if (!orders)
        return orders.error();
    QList<RegistryRecords::Row>& list = orders.value();
    // A backward read arrives nearest first: orders 9, 8, 7 of one day become 7, 8, 9, so the rows
    // and both places below are in list order.
    if (!forward)
        std::reverse(list.begin(), list.end());
    Page page;
    page.rows.reserve(list.size());
    // Rows come in date order, so one date text serves every order of the same day.
    QDate lastDate;
    QString dateText;
    for (RegistryRecords::Row& order : list) {
        // The empty text also catches a first order with a null date, which would equal the
        // initial lastDate.
        if (order.date != lastDate || dateText.isEmpty()) {
            lastDate = order.date;
            dateText = DateText::shortDate(order.date);
        }
        // The contractor's name is moved out of the order here; placeOf below needs only its date
        // and id.
        page.rows.append(
            ListRow(RowKey::fromId(order.id),
                    {QString(), dateText, RegistryRecords::DocType, QString::number(order.number),
                     order.sum.toScreen(), std::move(order.contractor),
                     RegistryRecords::detailsText(order.commenting)}));
    }
    if (!list.isEmpty()) {
        page.first = placeOf(list.first());
        page.last = placeOf(list.last());
    }
    return page;
}

DbResult<int> RegistrySource::position(const QString& key, int count) {
    const qint64 id = RowKey::toId(key);
    if (id == 0)
        return -1;
    return RegistryRecords::position(m_db, m_from, m_to, m_contractorId, id, count);
}
