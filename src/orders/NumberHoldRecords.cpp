/*
 * Reads and writes the rows of number_hold. clearStale() drops rows by age first, then picks out
 * this computer's abandoned rows by holder and process id; numbers() then gives what is left, and
 * add() writes a row under the identity that thisProgram() fixes for the life of the process. No
 * method here begins or commits a transaction.
 */
#include "orders/NumberHoldRecords.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QSysInfo>
#include <QUuid>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace {

// UTC stamps in this one fixed-width form sort as text in the order of time, which the age test in
// clearStale() needs; add() must write the same form.
QString timeText(const QDateTime& utc) {
    return utc.toString(Qt::ISODate);
}

// Signal 0 asks only whether the process is there: ESRCH says it is not. Another user's process
// answers EPERM, and counts as running.
bool processGone(qint64 pid) {
#ifdef Q_OS_UNIX
    // To kill(), zero and negative values mean process groups, and a value too large for pid_t
    // would be cut to some other process's id. Such a row counts as running and goes by age alone.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

} // namespace

const NumberHoldRecords::Holder& NumberHoldRecords::thisProgram() {
    static const Holder holder{QUuid::createUuid().toString(QUuid::WithoutBraces),
                               QSysInfo::machineHostName(), QCoreApplication::applicationPid()};
    return holder;
}

DbResult<void> NumberHoldRecords::clearStale(Database& db, const QSet<qint64>& own) {
    const Holder& me = thisProgram();
    // 12 * 60 * 60 = 43200 seconds back from now; a row stamped exactly then stays.
    const QDateTime expired =
        QDateTime::currentDateTimeUtc().addSecs(-qint64(ExpiryHours) * 60 * 60);
    if (DbResult<void> done = db.execute(
            QStringLiteral("DELETE FROM number_hold WHERE held_at < ?"), {timeText(expired)});
        !done)
        return done;

    // The holds of this computer's programs (this one's among them) whose program no longer
    // holds them.
    DbResult<QSqlQuery> q = db.query(
        QStringLiteral("SELECT id, number, holder, pid FROM number_hold WHERE holder = ? OR "
                       "(host = ? AND host <> '')"),
        {me.id, me.host});
    if (!q)
        return q.error();
    // The ids are gathered first, so the table is not changed while the query is still being read.
    QStringList stale;
    while (q.value().next()) {
        const qint64 number = q.value().value(1).toLongLong();
        const QString holder = q.value().value(2).toString();
        const qint64 pid = q.value().value(3).toLongLong();
        bool gone = false;
        // This process is plainly running, so its own rows are judged by `own`: with 8 in it, a
        // row for 7 goes and a row for 8 stays.
        if (holder == me.id)
            gone = !own.contains(number);
        else
            // A program of this computer with this program's process id has ended before it.
            gone = pid == me.pid || processGone(pid);
        if (gone)
            stale << QString::number(q.value().value(0).toLongLong());
    }
    if (stale.isEmpty())
        return {};
    // The ids are the table's own.
    return db.execute(QStringLiteral("DELETE FROM number_hold WHERE id IN (%1)")
                          .arg(stale.join(QLatin1Char(','))));
}

DbResult<QSet<qint64>> NumberHoldRecords::numbers(Database& db) {
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT number FROM number_hold"));
    if (!q)
        return q.error();
    QSet<qint64> held;
    while (q.value().next())
        held.insert(q.value().value(0).toLongLong());
    return held;
}

// Does not look for an existing hold: the caller checks numbers() first, in the same transaction.
DbResult<void> NumberHoldRecords::add(Database& db, qint64 number) {
    const Holder& me = thisProgram();
    return db.execute(QStringLiteral("INSERT INTO number_hold (number, holder, host, pid, held_at) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {number, me.id, me.host, me.pid, timeText(QDateTime::currentDateTimeUtc())});
}

DbResult<void> NumberHoldRecords::remove(Database& db, qint64 number) {
    return db.execute(QStringLiteral("DELETE FROM number_hold WHERE number = ? AND holder = ?"),
                      {number, thisProgram().id});
}
