#pragma once

#include "app/ListSource.h"
#include "orders/OrderPager.h"

#include <QDate>

class Database;

// The registry's rows for its list, read a page at a time by an OrderPager: the orders of a
// period (of one contractor, or all when `contractorId` is 0) in date order, each row with the
// registry's seven columns under its key "id17". The first column, the running number, is left
// empty: the list numbers its rows itself.
class RegistrySource : public ListSource {
public:
    RegistrySource(Database& db, const QDate& from, const QDate& to, qint64 contractorId);

    QDate from() const { return m_pager.filter().from; }
    QDate to() const { return m_pager.filter().to; }
    qint64 contractorId() const { return m_pager.filter().contractorId; }

    DbResult<int> count() override;
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit) override;
    DbResult<int> position(const QString& key, int count) override;

private:
    OrderPager m_pager;
};
