#pragma once

#include "data/Database.h"
#include "data/DbResult.h"
#include "orders/OrderFilter.h"
#include "orders/OrderTotals.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>
#include <optional>

class QThread;

// Counts the orders of a filter and adds up their amounts on a worker thread with a read-only
// connection of its own, so that a list shows its first page and goes on taking keys while a
// large interval is counted. Only the latest request is answered: a newer one makes the older
// count go unanswered (one not begun is never run).
class OrderCounter : public QObject {
    Q_OBJECT
public:
    explicit OrderCounter(Database& db, QObject* parent = nullptr);
    // Waits for a count under way: its connection never outlives the object.
    ~OrderCounter() override;
    OrderCounter(const OrderCounter&) = delete;
    OrderCounter& operator=(const OrderCounter&) = delete;

    // Counts `filter` on the database as it is open now; the number of the request, which
    // counted() names.
    quint64 start(const OrderFilter& filter);
    // No answer comes for the requests made so far.
    void cancel();
    quint64 latest() const { return m_request; }

signals:
    // In the thread that made the object, for the latest request only.
    void counted(quint64 request, const OrderTotals& totals);
    void failed(quint64 request, const DbError& error);

private:
    struct Request {
        quint64 number = 0;
        OrderFilter filter;
        Database::Backend backend = Database::Backend::SQLite;
        QString path;
        ServerConnection server;
    };
    void work();
    // Still the latest request (read under the lock).
    bool isLatest(quint64 number);

    Database& m_db;
    QThread* m_thread = nullptr;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::optional<Request> m_next;
    quint64 m_request = 0;
    quint64 m_wanted = 0;
    bool m_stop = false;
};
