#pragma once

#include "app/ListSource.h"
#include "orders/OrderPager.h"

#include <QDate>
#include <QHash>

class Database;

// The journal's rows for its list, read a page at a time by an OrderPager: the unmarked orders
// of one interval whose payee row is there, in date order, each row as the journal shows it
// (or those of a filter, in a sort of its own) (number, short date, amount, payee, purpose in one
// line with the whole purpose as its tool tip, and what the bank did with it) under its key
// "id17".
class JournalSource : public ListSource {
public:
    JournalSource(Database& db, const QDate& start, const QDate& end);
    // The orders of `filter` (made from filterOf()) in the order `sort`.
    JournalSource(Database& db, const OrderFilter& filter, const OrderSort& sort);

    QDate start() const { return m_pager.filter().from; }
    QDate end() const { return m_pager.filter().to; }
    const OrderFilter& filter() const { return m_pager.filter(); }
    const OrderSort& sort() const { return m_pager.sort(); }
    // A filter beyond the interval: the list shows its first page before its count, which
    // the journal reads on a worker and gives the model.
    bool countsLater() const override;
    // The journal's orders: those of the interval whose payee row is there.
    static OrderFilter filterOf(const QDate& start, const QDate& end);

    DbResult<int> count() override;
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit) override;
    DbResult<int> position(const QString& key, int count) override;

    // The column of the purpose, whose tool tip is the whole purpose.
    static constexpr int PurposeColumn = 4;
    // "Выгружено 05.03.2026", "Исполнено 06.03.2026" or empty.
    static constexpr int StateColumn = 5;

private:
    OrderPager m_pager;
    // Date texts already made: orders of one day share one.
    QHash<QDate, QString> m_dateTexts;
};
