/*
 * Answers a long list's requests by querying StatementRecords afresh for the same interval each
 * time, holding no rows between calls; the ends of one page are the places the next read goes on
 * from.
 */
#include "exchange/ReceiptPager.h"

ReceiptPager::ReceiptPager(Database& db, const QDate& from, const QDate& to)
    : m_db(db), m_from(from), m_to(to) {}

DbResult<StatementRecords::ReceiptTotals> ReceiptPager::totals() {
    return StatementRecords::receiptTotals(m_db, m_from, m_to);
}

DbResult<ReceiptPager::Page> ReceiptPager::read(const QVariant& from, bool forward, int skip,
                                                int limit) {
    DbResult<QList<StatementDocRow>> read = StatementRecords::receiptPage(
        m_db, m_from, m_to, DateKeyset::fromVariant(from), forward, skip, limit);
    if (!read)
        return read.error();
    Page page;
    page.receipts = std::move(read.value());
    DateKeyset::arrange(
        page.receipts, forward,
        [](const StatementDocRow& r) {
            return DateKeyset::Place{r.date, r.id};
        },
        page.first, page.last);
    return page;
}

DbResult<int> ReceiptPager::position(qint64 id, int count) {
    // Id 0 stands for no receipt, so it is answered without a query.
    if (id == 0)
        return -1;
    return StatementRecords::receiptPosition(m_db, m_from, m_to, id, count);
}
