#include "payments/JournalRecords.h"

#include "data/Database.h"

#include <QSqlQuery>

DbResult<QList<JournalRecords::Row>> JournalRecords::read(Database& db, const QDate& start,
                                                          const QDate& end) {
    DbResult<QSqlQuery> q = db.query(
        QStringLiteral("SELECT payment.id, payment.number, payment.data_plat, payment.sum, "
                       "contractor.name, payment.commenting FROM payment INNER JOIN contractor "
                       "ON payment.id_org = contractor.id WHERE payment.isdelete = 0 AND "
                       "payment.data_plat >= ? AND payment.data_plat <= ? "
                       "ORDER BY payment.data_plat, payment.id"),
        {Database::isoDate(start), Database::isoDate(end)});
    if (!q)
        return q.error();
    QList<Row> rows;
    // Rows come in date order, so one date read serves every order of the same day.
    QString lastIso;
    QDate date;
    QSqlQuery& r = q.value();
    while (r.next()) {
        const QString iso = r.value(2).toString();
        if (iso != lastIso) {
            lastIso = iso;
            date = Database::toDate(iso);
        }
        rows.append({r.value(0).toLongLong(), r.value(1).toLongLong(), date,
                     Money::fromReal(r.value(3).toDouble()), r.value(4).toString(),
                     r.value(5).toString()});
    }
    return rows;
}

DbResult<void> JournalRecords::markDeleted(Database& db, qint64 paymentId) {
    return db.markDeleted(QStringLiteral("payment"), paymentId);
}
