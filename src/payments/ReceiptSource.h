#pragma once

#include "app/ListSource.h"
#include "exchange/ReceiptPager.h"

#include <QDate>

class Database;

// The rows of "Поступления" for its list, read a page at a time by a ReceiptPager: the
// receipts of one interval in date order, each as the window shows it (date, number, amount,
// payer, INN, payer's account, contractor, purpose in one line with the whole purpose as its
// tool tip) under its key "id17". The count comes with the receipts' sum, by one aggregate.
class ReceiptSource : public ListSource {
public:
    ReceiptSource(Database& db, const QDate& from, const QDate& to);

    QDate from() const { return m_pager.from(); }
    QDate to() const { return m_pager.to(); }
    // The count and sum read by the last count().
    const StatementRecords::ReceiptTotals& totals() const { return m_totals; }

    DbResult<int> count() override;
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit) override;
    DbResult<int> position(const QString& key, int count) override;

    // The column of the purpose, whose tool tip is the whole purpose.
    static constexpr int PurposeColumn = 7;

private:
    ReceiptPager m_pager;
    StatementRecords::ReceiptTotals m_totals;
};
