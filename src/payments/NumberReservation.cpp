#include "payments/NumberReservation.h"

#include "data/Database.h"
#include "payments/PaymentPreview.h"
#include "payments/PaymentRecords.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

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

// A proposal is passed over this many held numbers at most; the orders are typed by people, so
// reaching it means something else is wrong.
constexpr int MaxSkipped = 10000;
// Rounds of proposing while other editors keep saving orders under it.
constexpr int MaxRounds = 20;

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
    if (server) {
        // A session lock: it stays until it is unlocked or the session ends. The class is the
        // program's own constant; the number is bound.
        const DbResult<QVariant> locked =
            m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, CAST(? AS integer))")
                            .arg(AdvisoryClass),
                        {number});
        if (!locked || !locked.value().toBool()) {
            giveBackLocal(key, number);
            if (!locked)
                return locked.error();
            return false;
        }
    }
    m_number = number;
    m_key = key;
    m_serverLock = server;
    return true;
}

void NumberReservation::release() {
    if (m_number == 0)
        return;
    if (m_serverLock && m_db.isOpen())
        // A failure leaves the lock to the end of the session, which gives it back as well.
        (void)m_db.scalar(
            QStringLiteral("SELECT pg_advisory_unlock(%1, CAST(? AS integer))").arg(AdvisoryClass),
            {m_number});
    giveBackLocal(m_key, m_number);
    m_number = 0;
    m_key.clear();
    m_serverLock = false;
}

DbResult<NumberReservation::Proposal> NumberReservation::propose() {
    release();
    for (int round = 0;; ++round) {
        const DbResult<std::optional<qint64>> last = PaymentRecords::lastNumber(m_db);
        if (!last)
            return last.error();
        Proposal proposal;
        bool wrapped = false;
        if (last.value()) {
            proposal.number = PaymentPreview::nextNumber(*last.value(), &wrapped);
            if (wrapped)
                proposal.restartedAfter = *last.value();
        } else {
            proposal.first = true;
        }
        for (int skipped = 0;; ++skipped) {
            const DbResult<bool> held = hold(proposal.number);
            if (!held)
                return held.error();
            if (held.value())
                break;
            if (skipped >= MaxSkipped)
                return DbError{Database::StatementFailed,
                               QStringLiteral("Не удается подобрать свободный номер платежного "
                                              "поручения.")};
            const qint64 taken = proposal.number;
            proposal.number = PaymentPreview::nextNumber(taken, &wrapped);
            if (wrapped)
                proposal.restartedAfter = taken;
            proposal.first = false;
        }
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
