/*
 * Reads the payment journal in order of date and then id, whole or one page at a time, and finds
 * the place of an order in that sequence. Its queries share one join and one interval condition,
 * so totals, pages and places refer to the same rows. A page can continue from the date and id of
 * a known row, and position() can count from the nearer end when the caller supplies the total.
 */
#include "payments/JournalRecords.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QSqlQuery>

namespace {

const QString Columns = QStringLiteral(
    "SELECT payment.id, payment.number, payment.data_plat, payment.sum, contractor.name, "
    "payment.commenting FROM payment INNER JOIN contractor ON payment.id_org = contractor.id ");
// Both ends are included. The two placeholders come first in each query that uses this, so their
// values must lead the parameters.
const QString Interval = QStringLiteral("WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND "
                                        "payment.data_plat <= ? ");

// The column numbers follow the order in Columns, so the two change together. A failed query is
// passed through as its error.
DbResult<QList<JournalRecords::Row>> readRows(DbResult<QSqlQuery> q) {
    if (!q)
        return q.error();
    QList<JournalRecords::Row> rows;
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

} // namespace

DbResult<QList<JournalRecords::Row>> JournalRecords::read(Database& db, const QDate& start,
                                                          const QDate& end) {
    return readRows(db.query(Columns + Interval + "ORDER BY payment.data_plat, payment.id",
                             {Database::isoDate(start), Database::isoDate(end)}));
}

// Keeps the contractor join although no contractor column is read: an order without its contractor
// row is not listed and must not be counted.
DbResult<int> JournalRecords::count(Database& db, const QDate& start, const QDate& end) {
    DbResult<QVariant> n = db.scalar(
        QStringLiteral("SELECT count(*) FROM payment INNER JOIN contractor ON payment.id_org = "
                       "contractor.id ") +
            Interval,
        {Database::isoDate(start), Database::isoDate(end)});
    if (!n)
        return n.error();
    return n.value().toInt();
}

// Without a key the page starts at an end of the interval; with one it starts just past that row.
// For a key of 5 May and id 7, going forward gives the orders of 5 May with ids above 7, then all
// of later days. Going backward returns rows nearest first, so in descending order, and the caller
// has to turn them round to show them in journal order.
DbResult<QList<JournalRecords::Row>> JournalRecords::page(Database& db, const QDate& start,
                                                          const QDate& end,
                                                          const std::optional<Key>& from,
                                                          bool forward, int skip, int limit) {
    // The place narrows the interval's range on the date index itself, so a page next to it
    // reads at most the other orders of its day before its own rows.
    QDate first = start;
    QDate last = end;
    QString sql = Columns + Interval;
    QVariantList params;
    if (from) {
        if (forward) {
            first = qMax(start, from->date);
            // The id test alone is enough for the second half, because the narrowed range has
            // already shut out the days before the key's; without that range, older orders with
            // higher ids would slip in.
            sql += QStringLiteral("AND (payment.data_plat > ? OR payment.id > ?) ");
        } else {
            last = qMin(end, from->date);
            sql += QStringLiteral("AND (payment.data_plat < ? OR payment.id < ?) ");
        }
        params << Database::isoDate(from->date) << from->id;
    }
    // Prepended last bound first, so the list ends up as first, last, then the key's date and id,
    // matching the placeholders.
    params.prepend(Database::isoDate(last));
    params.prepend(Database::isoDate(first));
    sql += forward ? QStringLiteral("ORDER BY payment.data_plat, payment.id ")
                   : QStringLiteral("ORDER BY payment.data_plat DESC, payment.id DESC ");
    sql += QStringLiteral("LIMIT ? OFFSET ?");
    // Negative values become 0: a negative limit gives no rows and a negative skip starts at the
    // first.
    params << qMax(0, limit) << qMax(0, skip);
    return readRows(db.query(sql, params));
}

DbResult<int> JournalRecords::position(Database& db, const QDate& start, const QDate& end,
                                       qint64 id, int count) {
    // The order itself must be listed; then the listed orders on its nearer side give its place.
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT payment.data_plat FROM payment INNER JOIN contractor ON "
                                "payment.id_org = contractor.id ") +
                     Interval + QStringLiteral("AND payment.id = ?"),
                 {Database::isoDate(start), Database::isoDate(end), id});
    if (!q)
        return q.error();
    // -1 means the order is not in the listing: outside the interval, marked deleted, or without
    // its contractor row.
    if (!q.value().next())
        return -1;
    const QDate date = Database::toDate(q.value().value(0));
    // Counting on the shorter side reads fewer rows. Over 1 January to 31 December, an order of 20
    // December is 11 days from the end and is counted from there. A negative count means the total
    // is unknown, which leaves only the start.
    const bool fromEnd = count >= 0 && start.daysTo(date) > date.daysTo(end);
    const QString counted =
        QStringLiteral("SELECT count(*) FROM payment INNER JOIN contractor ON payment.id_org = "
                       "contractor.id ") +
        Interval +
        (fromEnd ? QStringLiteral("AND (payment.data_plat > ? OR payment.id > ?)")
                 : QStringLiteral("AND (payment.data_plat < ? OR payment.id < ?)"));
    DbResult<QVariant> n =
        db.scalar(counted, {Database::isoDate(fromEnd ? date : start),
                            Database::isoDate(fromEnd ? end : date), Database::isoDate(date), id});
    if (!n)
        return n.error();
    // Places start at 0: with 100 orders listed and 3 after this one, the place is 100 - 1 - 3 =
    // 96. The count must be the current total for the same interval, or the place shifts by the
    // difference.
    return fromEnd ? count - 1 - n.value().toInt() : n.value().toInt();
}

DbResult<void> JournalRecords::ensureCountIndex(Database& db) {
    // Looked up first, so that an open of a file that has it writes nothing.
    const DbResult<bool> found = db.hasIndex(Schema::JournalIndex);
    if (!found)
        return found.error();
    if (found.value())
        return {};
    return db.execute(Schema::journalIndexStatement(db.backend() == Database::Backend::PostgreSQL));
}

DbResult<void> JournalRecords::markDeleted(Database& db, qint64 paymentId) {
    return db.markDeleted(QStringLiteral("payment"), paymentId);
}
