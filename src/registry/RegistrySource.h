#pragma once

#include "app/ListSource.h"
#include "registry/RegistrySnapshot.h"

#include <QDate>

class Database;

// The registry's rows for its list: a RegistrySnapshot of the orders of a period (of one
// contractor, or all when `contractorId` is 0), each row with the registry's seven columns
// under its key "id17". The count takes the snapshot, so every (re)load of the list lists the
// period anew and the pages read after it are of that one listing. A row's place is its number
// in the snapshot. The first column, the running number, is left empty: the list numbers its
// rows itself.
class RegistrySource : public ListSource {
public:
    RegistrySource(Database& db, const QDate& from, const QDate& to, qint64 contractorId);

    QDate from() const { return m_snapshot.from(); }
    QDate to() const { return m_snapshot.to(); }
    qint64 contractorId() const { return m_snapshot.contractorId(); }
    // The listed orders, for printing exactly what the list shows.
    RegistrySnapshot& snapshot() { return m_snapshot; }

    DbResult<int> count() override;
    DbResult<Page> read(const QVariant& from, bool forward, int skip, int limit) override;
    DbResult<int> position(const QString& key, int count) override;

private:
    RegistrySnapshot m_snapshot;
};
