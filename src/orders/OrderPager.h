#pragma once

#include "data/DbResult.h"
#include "orders/OrderFilter.h"
#include "orders/OrderSort.h"
#include "orders/PaymentOrder.h"

#include <QList>
#include <QVariant>

class Database;

// The orders of one filter read a page at a time for a long list, in date order and then in
// the order they were added, or in another OrderSort: the count, the pages either way next to an
// order whose place is known, and the position of an order. A place is an opaque value the pager
// made (the order's date and id).
class OrderPager {
public:
    // Orders in the list's order, with the places of the first and the last one.
    struct Page {
        QList<PaymentOrder> orders;
        QVariant first;
        QVariant last;
    };

    OrderPager(Database& db, OrderFilter filter, OrderSort sort = {});

    const OrderFilter& filter() const { return m_filter; }
    const OrderSort& sort() const { return m_sort; }

    DbResult<int> count();
    // Up to `limit` orders after `skip` passed over: going forward, those after the place
    // `from` (from the first when it is null); going backward, those before it (from the
    // last). The page holds them in the list's order either way.
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit);
    // The position of order `id`, or -1 when the list does not hold it; `count` is the number
    // of orders as the caller knows it (-1 when it knows none).
    DbResult<int> position(qint64 id, int count = -1);
    // Every order of the list.
    DbResult<QList<PaymentOrder>> all();

private:
    Database& m_db;
    OrderFilter m_filter;
    OrderSort m_sort;
};
