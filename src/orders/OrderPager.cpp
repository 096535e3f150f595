#include "orders/OrderPager.h"

#include "orders/OrderRecords.h"

OrderPager::OrderPager(Database& db, OrderFilter filter) : m_db(db), m_filter(std::move(filter)) {}

DbResult<int> OrderPager::count() {
    return OrderRecords::count(m_db, m_filter);
}

DbResult<OrderPager::Page> OrderPager::read(const QVariant& from, bool forward, int skip,
                                            int limit) {
    DbResult<QList<PaymentOrder>> orders =
        OrderRecords::page(m_db, m_filter, DateKeyset::fromVariant(from), forward, skip, limit);
    if (!orders)
        return orders.error();
    Page page;
    page.orders = std::move(orders.value());
    DateKeyset::arrange(
        page.orders, forward,
        [](const PaymentOrder& o) {
            return DateKeyset::Place{o.date, o.id};
        },
        page.first, page.last);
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
