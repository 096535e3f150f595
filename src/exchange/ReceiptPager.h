#pragma once

#include "data/DbResult.h"
#include "exchange/StatementRecords.h"

#include <QDate>
#include <QList>
#include <QVariant>

class Database;

// The receipts of one interval read a page at a time for a long list, in date order and then
// in the order they were stored: their totals (which give the count), the pages either way
// next to a receipt whose place is known, and the position of a receipt. A place is an opaque
// value the pager made.
class ReceiptPager {
public:
    // Receipts in the list's order, with the places of the first and the last one.
    struct Page {
        QList<StatementDocRow> receipts;
        QVariant first;
        QVariant last;
    };

    ReceiptPager(Database& db, const QDate& from, const QDate& to);

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    DbResult<StatementRecords::ReceiptTotals> totals();
    // Up to `limit` receipts after `skip` passed over: going forward, those after the place
    // `from` (from the first when it is null); going backward, those before it (from the
    // last). The page holds them in the list's order either way.
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit);
    // The position of receipt `id`, or -1 when the list does not hold it; `count` is the
    // number of receipts as the caller knows it (-1 when it knows none).
    DbResult<int> position(qint64 id, int count = -1);

private:
    Database& m_db;
    QDate m_from;
    QDate m_to;
};
