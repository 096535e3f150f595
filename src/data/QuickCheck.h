#pragma once

#include "data/DbResult.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QThread;

// A check of a database file on a worker thread, on a read-only connection of its own, so that
// the program shows its window while a large file is read through. The check itself is given
// (Database's quick_check); this class owns the thread and the connection.
class QuickCheck : public QObject {
    Q_OBJECT
public:
    // Given the connection, open or not (its lastError() then says why).
    using Check = std::function<DbResult<void>(QSqlDatabase& connection)>;

    // Starts checking `path` at once. `done` runs in the thread that made the object once the
    // check has ended, unless the object is destroyed first.
    QuickCheck(const QString& path, const QString& connectionName, Check check,
               std::function<void()> done);
    // Waits for the worker: a connection is never left to a thread that outlives its owner.
    ~QuickCheck() override;
    QuickCheck(const QuickCheck&) = delete;
    QuickCheck& operator=(const QuickCheck&) = delete;

    bool isFinished() const;
    // Blocks until the check has ended and gives its result.
    DbResult<void> wait();

private:
    // Runs on the worker thread.
    void work(const QString& path, const QString& connectionName, const Check& check);

    QThread* m_thread = nullptr;
    // Written by the worker only, read after it has ended.
    DbResult<void> m_result;
};
