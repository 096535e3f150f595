#include "orders/NumberReservation.h"

#include "data/Database.h"
#include "orders/NumberHoldRecords.h"
#include "orders/PaymentPreview.h"
#include "orders/PaymentRecords.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <functional>
#include <optional>

namespace {

// The numbers this program's editors hold, per database; shared by every connection and
// thread of the program.
struct HeldNumbers {
    QMutex mutex;
    QHash<QString, QSet<qint64>> numbers;
};

HeldNumbers& heldNumbers() {
    static HeldNumbers held;
    return held;
}

bool takeLocal(const QString& key, qint64 number) {
    HeldNumbers& held = heldNumbers();
    const QMutexLocker lock(&held.mutex);
    QSet<qint64>& numbers = held.numbers[key];
    if (numbers.contains(number))
        return false;
    numbers.insert(number);
    return true;
}

void giveBackLocal(const QString& key, qint64 number) {
    HeldNumbers& held = heldNumbers();
    const QMutexLocker lock(&held.mutex);
    const auto it = held.numbers.find(key);
    if (it == held.numbers.end())
        return;
    it->remove(number);
    if (it->isEmpty())
        held.numbers.erase(it);
}

QSet<qint64> localNumbers(const QString& key) {
    HeldNumbers& held = heldNumbers();
    const QMutexLocker lock(&held.mutex);
    return held.numbers.value(key);
}

// A proposal is passed over this many held numbers at most; the orders are typed by people, so
// reaching it means something else is wrong.
constexpr int MaxSkipped = 10000;
// Rounds of proposing while other editors keep saving orders under it.
constexpr int MaxRounds = 20;

// The number after the last order's (1 when there is none, or after the largest that fits),
// passed over every number that `take` does not get; `take` holds the number it gets.
DbResult<NumberReservation::Proposal> firstFree(const std::optional<qint64>& last,
                                                const std::function<DbResult<bool>(qint64)>& take) {
    NumberReservation::Proposal proposal;
    bool wrapped = false;
    if (last) {
        proposal.number = PaymentPreview::nextNumber(*last, &wrapped);
        if (wrapped)
            proposal.restartedAfter = *last;
    } else {
        proposal.first = true;
    }
    for (int skipped = 0;; ++skipped) {
        const DbResult<bool> taken = take(proposal.number);
        if (!taken)
            return taken.error();
        if (taken.value())
            return proposal;
        if (skipped >= MaxSkipped)
            return DbError{Database::StatementFailed,
                           QStringLiteral("Не удается подобрать свободный номер платежного "
                                          "поручения.")};
        const qint64 held = proposal.number;
        proposal.number = PaymentPreview::nextNumber(held, &wrapped);
        if (wrapped)
            proposal.restartedAfter = held;
        proposal.first = false;
    }
}

} // namespace

NumberReservation::NumberReservation(Database& db) : m_db(db) {}

NumberReservation::~NumberReservation() {
    release();
}

QString NumberReservation::databaseKey() const {
    if (m_db.backend() == Database::Backend::PostgreSQL)
        return QStringLiteral("server:") + m_db.filePath();
    // One file reached by two paths is one database.
    const QFileInfo file(m_db.filePath());
    const QString canonical = file.canonicalFilePath();
    return QStringLiteral("file:") + (canonical.isEmpty() ? file.absoluteFilePath() : canonical);
}

DbResult<bool> NumberReservation::hold(qint64 number) {
    release();
    if (!m_db.isOpen())
        return DbError{Database::NotOpen, QStringLiteral("База данных не открыта.")};
    const QString key = databaseKey();
    if (!takeLocal(key, number))
        return false;
    const bool server = m_db.backend() == Database::Backend::PostgreSQL;
    const DbResult<bool> held = server ? lockOnServer(number) : holdInFile(key, number);
    if (!held || !held.value()) {
        giveBackLocal(key, number);
        return held;
    }
    m_number = number;
    m_key = key;
    m_serverLock = server;
    return true;
}

DbResult<bool> NumberReservation::lockOnServer(qint64 number) {
    // A session lock: it stays until it is unlocked or the session ends. The class is the
    // program's own constant; the number is bound.
    const DbResult<QVariant> locked = m_db.scalar(
        QStringLiteral("SELECT pg_try_advisory_lock(%1, CAST(? AS integer))").arg(AdvisoryClass),
        {number});
    if (!locked)
        return locked.error();
    return locked.value().toBool();
}

DbResult<bool> NumberReservation::holdInFile(const QString& key, qint64 number) {
    if (const DbResult<void> begun = m_db.transaction(Database::Lock::Immediate); !begun)
        return begun.error();
    const DbResult<bool> held = [&]() -> DbResult<bool> {
        if (const DbResult<void> cleared = NumberHoldRecords::clearStale(m_db, localNumbers(key));
            !cleared)
            return cleared.error();
        const DbResult<QSet<qint64>> numbers = NumberHoldRecords::numbers(m_db);
        if (!numbers)
            return numbers.error();
        if (numbers.value().contains(number))
            return false;
        if (const DbResult<void> added = NumberHoldRecords::add(m_db, number); !added)
            return added.error();
        return true;
    }();
    if (!held) {
        (void)m_db.rollback();
        return held;
    }
    if (const DbResult<void> committed = m_db.commit(); !committed) {
        (void)m_db.rollback();
        return committed.error();
    }
    return held;
}

void NumberReservation::release() {
    if (m_number == 0)
        return;
    // The hold is given back where it was taken; a failure leaves a server's lock to the end of
    // the session, and a file's row to this program's next proposal there, which clears it.
    if (m_db.isOpen() && databaseKey() == m_key) {
        if (m_serverLock)
            (void)m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(%1, CAST(? AS integer))")
                                  .arg(AdvisoryClass),
                              {m_number});
        else
            (void)NumberHoldRecords::remove(m_db, m_number);
    }
    giveBackLocal(m_key, m_number);
    m_number = 0;
    m_key.clear();
    m_serverLock = false;
}

DbResult<NumberReservation::Proposal> NumberReservation::propose() {
    release();
    if (!m_db.isOpen())
        return DbError{Database::NotOpen, QStringLiteral("База данных не открыта.")};
    return m_db.backend() == Database::Backend::PostgreSQL ? proposeOnServer() : proposeInFile();
}

DbResult<NumberReservation::Proposal> NumberReservation::proposeOnServer() {
    for (int round = 0;; ++round) {
        const DbResult<std::optional<qint64>> last = PaymentRecords::lastNumber(m_db);
        if (!last)
            return last.error();
        const DbResult<Proposal> proposal =
            firstFree(last.value(), [this](qint64 number) { return hold(number); });
        if (!proposal)
            return proposal;
        // An editor that held the number found may have saved its order and given the number
        // back after the last order was read: then the proposal starts again from that order.
        const DbResult<std::optional<qint64>> again = PaymentRecords::lastNumber(m_db);
        if (!again) {
            release();
            return again.error();
        }
        if (again.value() == last.value() || round + 1 >= MaxRounds)
            return proposal;
        release();
    }
}

DbResult<NumberReservation::Proposal> NumberReservation::proposeInFile() {
    const QString key = databaseKey();
    // Under the write lock no order is saved and no number held by anyone else between the
    // reading of the last order and the holds and the writing of this one.
    if (const DbResult<void> begun = m_db.transaction(Database::Lock::Immediate); !begun)
        return begun.error();
    qint64 taken = 0;
    const DbResult<Proposal> proposal = [&]() -> DbResult<Proposal> {
        if (const DbResult<void> cleared = NumberHoldRecords::clearStale(m_db, localNumbers(key));
            !cleared)
            return cleared.error();
        const DbResult<std::optional<qint64>> last = PaymentRecords::lastNumber(m_db);
        if (!last)
            return last.error();
        const DbResult<QSet<qint64>> held = NumberHoldRecords::numbers(m_db);
        if (!held)
            return held.error();
        const DbResult<Proposal> found =
            firstFree(last.value(), [&](qint64 number) -> DbResult<bool> {
                return !held.value().contains(number) && takeLocal(key, number);
            });
        if (!found)
            return found;
        taken = found.value().number;
        if (const DbResult<void> added = NumberHoldRecords::add(m_db, taken); !added)
            return added.error();
        return found;
    }();
    DbResult<void> ended = proposal ? m_db.commit() : DbResult<void>(proposal.error());
    if (!ended) {
        (void)m_db.rollback();
        if (taken)
            giveBackLocal(key, taken);
        return ended.error();
    }
    m_number = taken;
    m_key = key;
    m_serverLock = false;
    return proposal;
}
