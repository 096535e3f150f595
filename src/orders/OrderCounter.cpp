/*
 * Runs one worker thread that sleeps until start() leaves a request in the single slot m_next,
 * counts it on its own connection and posts the answer back to the object's thread. m_wanted holds
 * the number of the request still awaited, and the worker compares against it before counting and
 * before posting. The mutex guards the slot, m_wanted and m_stop.
 */
#include "orders/OrderCounter.h"

#include "orders/OrderRecords.h"

#include <QMutexLocker>
#include <QThread>

OrderCounter::OrderCounter(Database& db, QObject* parent) : QObject(parent), m_db(db) {
    m_thread = QThread::create([this] { work(); });
    m_thread->start();
}

// The flag is set under the lock, so the worker cannot miss the wake between its test and its
// wait. The thread must end before the members it uses are destroyed.
OrderCounter::~OrderCounter() {
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_next.reset();
        m_wake.wakeAll();
    }
    m_thread->wait();
    delete m_thread;
}

quint64 OrderCounter::start(const OrderFilter& filter) {
    QMutexLocker lock(&m_mutex);
    // The connection settings are copied here, so the worker never touches m_db.
    m_next = Request{++m_request, filter, m_db.backend(), m_db.filePath(), m_db.server()};
    m_wanted = m_request;
    m_wake.wakeAll();
    return m_request;
}

void OrderCounter::cancel() {
    QMutexLocker lock(&m_mutex);
    m_next.reset();
    // Requests are numbered from 1, so 0 matches none.
    m_wanted = 0;
}

bool OrderCounter::isLatest(quint64 number) {
    QMutexLocker lock(&m_mutex);
    return number == m_wanted && !m_stop;
}

void OrderCounter::work() {
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_next && !m_stop)
                m_wake.wait(&m_mutex);
            if (m_stop)
                return;
            request = std::move(*m_next);
            m_next.reset();
        }
        // If the request is overtaken before the count, these empty totals stay, and the next
        // isLatest() test discards them.
        DbResult<OrderTotals> totals = OrderTotals();
        {
            // A connection for each request: after a restore it reads the file there is now.
            Database reader;
            const DbResult<void> opened =
                reader.connectReader(request.backend, request.path, request.server);
            if (!opened)
                totals = opened.error();
            else if (isLatest(request.number))
                totals = OrderRecords::totals(reader, request.filter);
            reader.disconnect();
        }
        if (!isLatest(request.number))
            continue;
        const quint64 number = request.number;
        QMetaObject::invokeMethod(
            this,
            [this, number, totals] {
                // start() or cancel() may have run while this call waited in the event queue.
                if (number != m_wanted)
                    return;
                if (totals)
                    emit counted(number, totals.value());
                else
                    emit failed(number, totals.error());
            },
            Qt::QueuedConnection);
    }
}
