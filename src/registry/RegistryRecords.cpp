#include "registry/RegistryRecords.h"

#include "data/Database.h"
#include "data/DateText.h"
#include "data/Money.h"
#include "orders/LineBreaks.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// One read for the whole registry: the orders of the period with their payee's name.
const QString Columns = QStringLiteral(
    "SELECT payment.id, payment.data_plat, payment.number, payment.sum, contractor.name, "
    "payment.commenting FROM payment LEFT JOIN contractor ON contractor.id = payment.id_org ");
const QString InDateOrder = QStringLiteral(" ORDER BY payment.data_plat, payment.id");

// The orders of the period, of one contractor or all: the WHERE clause, its parameters added to
// `params`.
QString listed(const QDate& from, const QDate& to, qint64 contractorId, QVariantList& params) {
    QString where = QStringLiteral(
        "WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND payment.data_plat <= ?");
    params << Database::isoDate(from) << Database::isoDate(to);
    if (contractorId != 0) {
        where += QStringLiteral(" AND payment.id_org = ?");
        params << contractorId;
    }
    return where;
}

DbResult<QList<RegistryRecords::Row>> readRows(DbResult<QSqlQuery> q) {
    if (!q)
        return q.error();
    QList<RegistryRecords::Row> rows;
    // Rows come in date order, so one date read serves every order of the same day.
    QString lastIso;
    QDate date;
    QSqlQuery& r = q.value();
    while (r.next()) {
        const QString iso = r.value(1).toString();
        if (iso != lastIso) {
            lastIso = iso;
            date = Database::toDate(iso);
        }
        rows.append({r.value(0).toLongLong(), date, r.value(2).toLongLong(),
                     Money::fromReal(r.value(3).toDouble()), r.value(4).toString(),
                     r.value(5).toString()});
    }
    return rows;
}

} // namespace

DbResult<QList<RegistryRecords::Organization>> RegistryRecords::organizations(Database& db) {
    DbResult<QSqlQuery> read = db.query(
        QStringLiteral("SELECT id, name FROM contractor WHERE isdelete <> 1 ORDER BY name, id"));
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    QList<Organization> list;
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

DbResult<QString> RegistryRecords::contractorName(Database& db, qint64 contractorId) {
    const DbResult<QVariant> name =
        db.scalar(QStringLiteral("SELECT name FROM contractor WHERE id = ? AND isdelete = 0"),
                  {contractorId});
    if (!name)
        return name.error();
    return name.value().toString();
}

QString RegistryRecords::detailsText(const QString& commenting) {
    return OneLine(commenting);
}

DbResult<void> RegistryRecords::payments(Database& db, const QDate& from, const QDate& to,
                                         qint64 contractorId, const EachPayment& each) {
    QVariantList params;
    const QString where = listed(from, to, contractorId, params);
    DbResult<QSqlQuery> read = db.query(Columns + where + InDateOrder, params);
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    // Rows come in date order, so one date text serves every order of the same day.
    QString lastIso;
    QString dateText;
    int ordinal = 0;
    while (q.next()) {
        const QString iso = q.value(1).toString();
        if (iso != lastIso) {
            lastIso = iso;
            dateText = DateText::shortDate(Database::toDate(iso));
        }
        RegistryRow r;
        r.Ordinal = QString::number(++ordinal);
        r.DateText = dateText;
        r.DocType = DocType;
        r.DocNumber = QString::number(q.value(2).toLongLong());
        r.SumText = Money::fromReal(q.value(3).toDouble()).toScreen();
        r.Contractor = q.value(4).toString();
        r.Details = detailsText(q.value(5).toString());
        each(q.value(0).toLongLong(), std::move(r));
    }
    return {};
}

DbResult<int> RegistryRecords::count(Database& db, const QDate& from, const QDate& to,
                                     qint64 contractorId) {
    // The payee is joined by its primary key, so the join neither adds nor drops an order: the
    // orders are counted without it.
    QVariantList params;
    const QString where = listed(from, to, contractorId, params);
    const DbResult<QVariant> n =
        db.scalar(QStringLiteral("SELECT count(*) FROM payment ") + where, params);
    if (!n)
        return n.error();
    return n.value().toInt();
}

DbResult<QList<RegistryRecords::Row>> RegistryRecords::page(Database& db, const QDate& from,
                                                            const QDate& to, qint64 contractorId,
                                                            const std::optional<Key>& place,
                                                            bool forward, int skip, int limit) {
    // The place narrows the period on the date index itself, so a page next to it reads at
    // most the other orders of its day before its own rows; within that range the date and id
    // compare as one pair.
    QDate first = from;
    QDate last = to;
    if (place) {
        if (forward)
            first = qMax(from, place->date);
        else
            last = qMin(to, place->date);
    }
    QVariantList params;
    QString sql = Columns + listed(first, last, contractorId, params);
    if (place) {
        sql += forward ? QStringLiteral(" AND (payment.data_plat > ? OR payment.id > ?)")
                       : QStringLiteral(" AND (payment.data_plat < ? OR payment.id < ?)");
        params << Database::isoDate(place->date) << place->id;
    }
    sql +=
        forward ? InDateOrder : QStringLiteral(" ORDER BY payment.data_plat DESC, payment.id DESC");
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    params << qMax(0, limit) << qMax(0, skip);
    return readRows(db.query(sql, params));
}

DbResult<int> RegistryRecords::position(Database& db, const QDate& from, const QDate& to,
                                        qint64 contractorId, qint64 id, int count) {
    // The order itself must be listed; then the listed orders on its nearer side give its place.
    QVariantList params;
    QString where = listed(from, to, contractorId, params);
    params << id;
    DbResult<QSqlQuery> q = db.query(QStringLiteral("SELECT payment.data_plat FROM payment ") +
                                         where + QStringLiteral(" AND payment.id = ?"),
                                     params);
    if (!q)
        return q.error();
    if (!q.value().next())
        return -1;
    const QDate date = Database::toDate(q.value().value(0));
    const bool fromEnd = count >= 0 && from.daysTo(date) > date.daysTo(to);
    params.clear();
    where =
        fromEnd ? listed(date, to, contractorId, params) : listed(from, date, contractorId, params);
    where += fromEnd ? QStringLiteral(" AND (payment.data_plat > ? OR payment.id > ?)")
                     : QStringLiteral(" AND (payment.data_plat < ? OR payment.id < ?)");
    params << Database::isoDate(date) << id;
    const DbResult<QVariant> n =
        db.scalar(QStringLiteral("SELECT count(*) FROM payment ") + where, params);
    if (!n)
        return n.error();
    return fromEnd ? count - 1 - n.value().toInt() : n.value().toInt();
}
