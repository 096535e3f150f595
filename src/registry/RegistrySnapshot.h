#pragma once

#include "data/DbResult.h"
#include "orders/OrderPager.h"
#include "orders/RegistryRow.h"
#include "registry/RegistryRecords.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>
#include <optional>

class Database;

// A registry as it was listed: the ids of the payment orders of a period, read once by one
// statement, and the orders of those ids whatever their mark, paged by an OrderPager. An order
// added meanwhile (here, in the journal, or by another user) does not join the list, and one
// marked meanwhile does not leave it. A row once read is kept as it was read: a row changed
// afterwards shows and prints as it was first shown. The registry window shows these rows and
// prints exactly them.
class RegistrySnapshot {
public:
    // The texts of rows as the registry shows and prints them; one date text serves the orders
    // of one day that follow each other.
    class RowTexts {
    public:
        RegistryRow operator()(const RegistryRecords::Row& row, const QString& ordinal);

    private:
        QDate m_date;
        QString m_dateText;
    };

    // Rows in the list's order, with the places of the first and the last one (OrderPager's).
    struct Page {
        QList<RegistryRecords::Row> rows;
        QVariant first;
        QVariant last;
    };

    // The orders dated from `from` through `to`, of the contractor `contractorId` (0: of every
    // contractor). Nothing is read before take().
    RegistrySnapshot(Database& db, const QDate& from, const QDate& to, qint64 contractorId);

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    qint64 contractorId() const { return m_contractorId; }

    // Lists the period anew: its orders' ids are read, the rows read before are dropped. A
    // failed read leaves the list empty.
    DbResult<void> take();
    int count() const { return static_cast<int>(ids().size()); }
    const QList<qint64>& ids() const;
    // Up to `limit` rows after `skip` passed over, next to the place `from` either way, as
    // OrderPager::read() gives them.
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit);
    // The place of order `id` in the list (0 for the first), or -1 when it is not listed.
    DbResult<int> position(qint64 id);
    // Every listed row as printed, in list order and numbered from 1, read in a few batches.
    DbResult<QVector<RegistryRow>> printRows();

private:
    // The row of `order` as first read: kept from an earlier read, or made of it and kept.
    const RegistryRecords::Row& kept(PaymentOrder&& order);

    Database& m_db;
    QDate m_from;
    QDate m_to;
    qint64 m_contractorId;
    // The listed ids as the filter of the pager; none before take().
    std::optional<OrderPager> m_pager;
    // The rows read so far, by id.
    QHash<qint64, RegistryRecords::Row> m_read;
};
