/*
 * Turns the receipts read by a ReceiptPager into rows of a list, passing on the pager's errors and
 * page bounds; count() must succeed before totals() holds the figures of the interval.
 */
#include "payments/ReceiptSource.h"

#include "data/RowKey.h"

ReceiptSource::ReceiptSource(Database& db, const QDate& from, const QDate& to)
    : m_pager(db, from, to) {}

DbResult<int> ReceiptSource::count() {
    DbResult<StatementRecords::ReceiptTotals> totals = m_pager.totals();
    if (!totals) {
        // Clears the sum as well, so that totals() does not show figures of an earlier count after
        // a failure.
        m_totals = {};
        return totals.error();
    }
    m_totals = totals.value();
    return m_totals.count;
}

DbResult<ListSource::Page> ReceiptSource::read(const QVariant& from, bool forward, int skip,
                                               int limit) {
    DbResult<ReceiptPager::Page> receipts = m_pager.read(from, forward, skip, limit);
    if (!receipts)
        return receipts.error();
    Page page;
    page.rows.reserve(receipts.value().receipts.size());
    for (const StatementDocRow& r : receipts.value().receipts) {
        // The cells follow the order of the columns: PurposeColumn is 7 because the purpose is the
        // eighth cell.
        ListRow row(RowKey::fromId(r.id),
                    {r.date.toString(QStringLiteral("dd.MM.yyyy")), r.number, r.sum.toScreen(),
                     r.otherName, r.otherInn, r.otherAccount, r.contractorName, r.purpose});
        row.setToolTip(PurposeColumn, ListModel::oneLine(r.purpose));
        page.rows.append(std::move(row));
    }
    page.first = receipts.value().first;
    page.last = receipts.value().last;
    return page;
}

DbResult<int> ReceiptSource::position(const QString& key, int count) {
    return m_pager.position(RowKey::toId(key), count);
}
