/*
 * Turns the orders a pager reads into the rows the journal's list shows. A read hands its place,
 * direction and limits to m_pager, formats the orders that come back and passes on the pager's own
 * first and last places. Date texts are kept in m_dateTexts from one read to the next, and count
 * and position ask the same pager.
 */
#include "payments/JournalSource.h"

#include "data/RowKey.h"

#include <QLocale>

JournalSource::JournalSource(Database& db, const QDate& start, const QDate& end)
    : m_pager(db, filterOf(start, end)) {}

JournalSource::JournalSource(Database& db, const OrderFilter& filter, const OrderSort& sort)
    : m_pager(db, filter, sort) {}

bool JournalSource::countsLater() const {
    // Compares with the plain filter of the same two dates, so a condition beyond the interval
    // makes the two differ.
    return !(filter() == filterOf(start(), end()));
}

OrderFilter JournalSource::filterOf(const QDate& start, const QDate& end) {
    OrderFilter filter = OrderFilter::interval(start, end);
    filter.payeeListed = true;
    return filter;
}

DbResult<int> JournalSource::count() {
    return m_pager.count();
}

DbResult<ListSource::Page> JournalSource::read(const QVariant& from, bool forward, int skip,
                                               int limit) {
    DbResult<OrderPager::Page> orders = m_pager.read(from, forward, skip, limit);
    if (!orders)
        return orders.error();
    // One page's worth of date texts is enough to keep.
    if (m_dateTexts.size() > 4096)
        m_dateTexts.clear();
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    Page page;
    page.rows.reserve(orders.value().orders.size());
    for (const PaymentOrder& order : orders.value().orders) {
        auto date = m_dateTexts.find(order.date);
        if (date == m_dateTexts.end())
            date = m_dateTexts.insert(order.date,
                                      ru.toString(order.date, ru.dateFormat(QLocale::ShortFormat)));
        // The cells stand in column order: the purpose has to stay at index 4 and the bank's state
        // at 5, as PurposeColumn and StateColumn say.
        ListRow row(RowKey::fromId(order.id),
                    {QString::number(order.number), date.value(), order.sum.toScreen(),
                     order.payeeName, order.commenting,
                     BankStateText(order.bankState, order.bankDate)});
        row.setToolTip(PurposeColumn, ListModel::oneLine(order.commenting));
        page.rows.append(std::move(row));
    }
    page.first = orders.value().first;
    page.last = orders.value().last;
    return page;
}

DbResult<int> JournalSource::position(const QString& key, int count) {
    return m_pager.position(RowKey::toId(key), count);
}
