#pragma once

#include "data/DbResult.h"
#include "orders/RegistryRow.h"
#include "registry/RegistryRecords.h"

#include <QDate>
#include <QList>
#include <QVector>
#include <vector>

class Database;

// A registry as it was listed: the ids of the payment orders of a period, read once, and the
// row of each order as it was first read, a chunk of rows at a time. The count, the orders and
// their order stay as listed however the database changes meanwhile, and so does a row once
// read: an order added or marked meanwhile (here, in the journal, or by another user) neither
// joins nor leaves the list, and a row changed after it was read shows and prints as read. The
// registry window shows these rows and prints exactly them.
class RegistrySnapshot {
public:
    // Rows read together when one of them is wanted.
    static constexpr int ChunkRows = 128;

    // The texts of rows as the registry shows and prints them; one date text serves the orders
    // of one day that follow each other.
    class RowTexts {
    public:
        RegistryRow operator()(const RegistryRecords::Row& row, const QString& ordinal);

    private:
        QDate m_date;
        QString m_dateText;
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
    int count() const { return static_cast<int>(m_ids.size()); }
    const QList<qint64>& ids() const { return m_ids; }
    // The place of order `id` in the list (0 for the first), or -1 when it is not listed.
    int position(qint64 id) const;
    // The rows at the places `first` onwards, at most `size` of them (fewer at the list's end),
    // read for those not read yet.
    DbResult<QList<RegistryRecords::Row>> rows(int first, int size);
    // Every listed row as printed, in list order and numbered from 1; the rows not read yet are
    // read in a few batches.
    DbResult<QVector<RegistryRow>> printRows();

private:
    // Reads the chunks of `chunks` that are not read yet.
    DbResult<void> read(const QList<int>& chunks);

    Database& m_db;
    QDate m_from;
    QDate m_to;
    qint64 m_contractorId;
    QList<qint64> m_ids;
    // The rows of each chunk of the list; empty until read.
    std::vector<QList<RegistryRecords::Row>> m_chunks;
};
