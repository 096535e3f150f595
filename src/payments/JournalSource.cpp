/*
 * Turns pages of journal orders into display rows for the list. Each page carries the places of
 * its first and last rows, and the list hands one of them back as the starting point of a
 * neighbouring read. The interval is fixed at construction, so counts, pages and positions agree
 * on it. Date texts are cached between reads, which makes read() change the object's state.
 */
#include "payments/JournalSource.h"

#include "data/RowKey.h"
#include "payments/JournalRecords.h"

#include <QLocale>
#include <algorithm>

namespace {

// The date and id must stay in this order, since read() unpacks them by index.
QVariant placeOf(const JournalRecords::Row& row) {
    return QVariantList{row.date, row.id};
}

} // namespace

JournalSource::JournalSource(Database& db, const QDate& start, const QDate& end)
    : m_db(db), m_start(start), m_end(end) {}

DbResult<int> JournalSource::count() {
    return JournalRecords::count(m_db, m_start, m_end);
}

DbResult<ListSource::Page> JournalSource::read(const QVariant& from, bool forward, int skip,
                                               int limit) {
    std::optional<JournalRecords::Key> key;
    // An invalid place leaves the key empty, and the page then starts from the interval's first or
    // last order, depending on the direction.
    if (from.isValid()) {
        const QVariantList place = from.toList();
        key = JournalRecords::Key{place.value(0).toDate(), place.value(1).toLongLong()};
    }
    DbResult<QList<JournalRecords::Row>> orders =
        JournalRecords::page(m_db, m_start, m_end, key, forward, skip, limit);
    if (!orders)
        return orders.error();
    QList<JournalRecords::Row>& list = orders.value();
    // A backward page arrives nearest first; turning it round gives the rows, and the first and
    // last places below, the journal's order.
    if (!forward)
        std::reverse(list.begin(), list.end());
    // One page's worth of date texts is enough to keep.
    if (m_dateTexts.size() > 4096)
        m_dateTexts.clear();
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    Page page;
    page.rows.reserve(list.size());
    for (const JournalRecords::Row& order : list) {
        auto date = m_dateTexts.find(order.date);
        if (date == m_dateTexts.end())
            date = m_dateTexts.insert(order.date,
                                      ru.toString(order.date, ru.dateFormat(QLocale::ShortFormat)));
        ListRow row(RowKey::fromId(order.id),
                    {QString::number(order.number), date.value(), order.sum.toScreen(),
                     order.contractor, order.purpose});
        row.setToolTip(PurposeColumn, ListModel::oneLine(order.purpose));
        page.rows.append(std::move(row));
    }
    // An empty page keeps its default places, as there is no order to take them from.
    if (!list.isEmpty()) {
        page.first = placeOf(list.first());
        page.last = placeOf(list.last());
    }
    return page;
}

DbResult<int> JournalSource::position(const QString& key, int count) {
    // An id of 0 is taken as a key that names no order, so the database is not asked.
    const qint64 id = RowKey::toId(key);
    if (id == 0)
        return -1;
    return JournalRecords::position(m_db, m_start, m_end, id, count);
}
