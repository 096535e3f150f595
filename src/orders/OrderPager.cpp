/*
 * Hands a long list's requests to OrderRecords with the filter and sort it was built with. For the
 * default sort, pages and positions go through the date keyset; another sort uses the sorted
 * queries, whose places are lists of key values. A place from one path means nothing to the other,
 * so callers pass back only what this pager returned.
 */
#include "orders/OrderPager.h"

#include "orders/OrderRecords.h"

#include <algorithm>

OrderPager::OrderPager(Database& db, OrderFilter filter, OrderSort sort)
    : m_db(db), m_filter(std::move(filter)), m_sort(sort) {}

DbResult<int> OrderPager::count() {
    return OrderRecords::count(m_db, m_filter);
}

DbResult<OrderPager::Page> OrderPager::read(const QVariant& from, bool forward, int skip,
                                            int limit) {
    if (m_sort != OrderSort()) {
        DbResult<QList<OrderRecords::Placed>> placed =
            OrderRecords::sortedPage(m_db, m_filter, m_sort, from.toList(), forward, skip, limit);
        if (!placed)
            return placed.error();
        QList<OrderRecords::Placed>& rows = placed.value();
        // Going backward the rows arrive nearest the place first; they are turned round before the
        // keys are taken, so that first and last follow the list's order.
        if (!forward)
            std::reverse(rows.begin(), rows.end());
        Page page;
        page.orders.reserve(rows.size());
        for (OrderRecords::Placed& row : rows)
            page.orders.append(std::move(row.order));
        if (!rows.isEmpty()) {
            page.first = rows.first().key;
            page.last = rows.last().key;
        }
        return page;
    }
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
    // Id 0 stands for no order and is answered without a query.
    if (id == 0)
        return -1;
    if (m_sort != OrderSort())
        return OrderRecords::sortedPosition(m_db, m_filter, m_sort, id);
    return OrderRecords::position(m_db, m_filter, id, count);
}

DbResult<QList<PaymentOrder>> OrderPager::all() {
    return OrderRecords::list(m_db, m_filter);
}
