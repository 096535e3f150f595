/*
 * Serves the registry list page by page from a snapshot. count() has to run first, because it
 * takes the listing that read() and position() then work on. Places are zero-based indexes in that
 * listing, and the bounds of a page can be passed back as `from` to continue in either direction.
 */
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
    // A place is a row's number in the snapshot: the rows after it, or before it, are counted
    // from there.
    limit = qMax(0, limit);
    skip = qMax(0, skip);
    int first = 0;
    if (forward) {
        // The row at `from` itself is excluded: after place 9 the page starts at 10. Without
        // `from` it starts at the top.
        first = (from.isValid() ? from.toInt() + 1 : 0) + skip;
    } else {
        // Backwards, `end` is the place just past the page. From 40 with a limit of 15 gives
        // places 25 to 39; from 10 the start stops at 0 and the limit shrinks to 10. The rows
        // still come in list order.
        const int end = (from.isValid() ? from.toInt() : m_snapshot.count()) - skip;
        first = qMax(0, end - limit);
        limit = qMax(0, end - first);
    }
    DbResult<QList<RegistryRecords::Row>> orders = m_snapshot.rows(first, limit);
    if (!orders)
        return orders.error();
    const QList<RegistryRecords::Row>& list = orders.value();
    Page page;
    page.rows.reserve(list.size());
    RegistrySnapshot::RowTexts texts;
    for (const RegistryRecords::Row& order : list) {
        RegistryRow r = texts(order, QString());
        page.rows.append(
            ListRow(RowKey::fromId(order.id),
                    {QString(), std::move(r.DateText), std::move(r.DocType), std::move(r.DocNumber),
                     std::move(r.SumText), std::move(r.Contractor), std::move(r.Details)}));
    }
    // An empty page has no places, so its bounds keep their defaults.
    if (!list.isEmpty()) {
        page.first = first;
        page.last = first + int(list.size()) - 1;
    }
    return page;
}

DbResult<int> RegistrySource::position(const QString& key, int) {
    const qint64 id = RowKey::toId(key);
    if (id == 0)
        return -1;
    return m_snapshot.position(id);
}
