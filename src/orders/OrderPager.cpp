#include "orders/OrderPager.h"

#include "orders/OrderRecords.h"

#include <algorithm>

namespace {

QVariant placeOf(const PaymentOrder& order) {
    return QVariantList{order.date, order.id};
}

} // namespace

OrderPager::OrderPager(Database& db, OrderFilter filter) : m_db(db), m_filter(std::move(filter)) {}

DbResult<int> OrderPager::count() {
    return OrderRecords::count(m_db, m_filter);
}

DbResult<OrderPager::Page> OrderPager::read(const QVariant& from, bool forward, int skip,
                                            int limit) {
    std::optional<OrderRecords::Key> key;
    if (from.isValid()) {
        const QVariantList place = from.toList();
        key = OrderRecords::Key{place.value(0).toDate(), place.value(1).toLongLong()};
    }
    DbResult<QList<PaymentOrder>> orders =
        OrderRecords::page(m_db, m_filter, key, forward, skip, limit);
    if (!orders)
        return orders.error();
    Page page;
    page.orders = std::move(orders.value());
    if (!forward)
        std::reverse(page.orders.begin(), page.orders.end());
    if (!page.orders.isEmpty()) {
        page.first = placeOf(page.orders.first());
        page.last = placeOf(page.orders.last());
    }
    return page;
}

DbResult<int> OrderPager::position(qint64 id, int count) {
    if (id == 0)
        return -1;
    return OrderRecords::position(m_db, m_filter, id, count);
}

DbResult<QList<PaymentOrder>> OrderPager::all() {
    return OrderRecords::list(m_db, m_filter);
}
