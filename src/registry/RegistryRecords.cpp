#include "registry/RegistryRecords.h"

#include "data/Database.h"
#include "data/Money.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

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

namespace {
bool isLineBreak(char16_t u) {
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}
} // namespace

QString RegistryRecords::detailsText(const QString& commenting) {
    // Most purposes are one line already: those are only trimmed (which copies nothing when
    // there is nothing to trim).
    const auto breakAt = std::find_if(commenting.cbegin(), commenting.cend(),
                                      [](QChar c) { return isLineBreak(c.unicode()); });
    if (breakAt == commenting.cend())
        return commenting.trimmed();
    QString text(commenting.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < commenting.size(); ++i) {
        const QChar c = commenting.at(i);
        *out++ = isLineBreak(c.unicode()) ? QChar(u' ') : c;
        // CR LF is one line break.
        if (c == u'\r' && i + 1 < commenting.size() && commenting.at(i + 1) == u'\n')
            ++i;
    }
    text.truncate(out - text.constData());
    return text.trimmed();
}

DbResult<QList<qint64>> RegistryRecords::listedIds(Database& db, const QDate& from, const QDate& to,
                                                   qint64 contractorId) {
    QVariantList params;
    const QString where = listed(from, to, contractorId, params);
    // The unary plus keeps the id out of the index choice: SQLite then reads the ids from the
    // journal's covering index and sorts each day's few by id (ten times faster on a million
    // orders than stepping the date index into the table); the order is the same.
    DbResult<QSqlQuery> read =
        db.query(QStringLiteral("SELECT payment.id FROM payment ") + where +
                     QStringLiteral(" ORDER BY payment.data_plat, +payment.id"),
                 params);
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

DbResult<QList<RegistryRecords::Row>> RegistryRecords::rows(Database& db,
                                                            const QList<qint64>& ids) {
    QList<Row> result;
    result.reserve(ids.size());
    for (qsizetype first = 0; first < ids.size(); first += RowsPerRead) {
        const qsizetype count = qMin<qsizetype>(RowsPerRead, ids.size() - first);
        // The ids are the program's own, read from the database: they are written into the
        // statement, which spares binding hundreds of values.
        QString list;
        list.reserve(count * 8);
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                list += QLatin1Char(',');
            list += QString::number(ids.at(first + i));
        }
        DbResult<QSqlQuery> read = db.query(
            QStringLiteral("SELECT payment.id, payment.data_plat, payment.number, payment.sum, "
                           "contractor.name, payment.commenting FROM payment LEFT JOIN "
                           "contractor ON contractor.id = payment.id_org WHERE payment.id IN (") +
            list + QLatin1Char(')'));
        if (!read)
            return read.error();
        // The rows come in any order: each goes to the place of its id.
        QHash<qint64, Row> found;
        found.reserve(count);
        // Orders of one day mostly follow each other: one date read serves them all.
        QString lastDay;
        QDate date;
        QSqlQuery& q = read.value();
        while (q.next()) {
            Row r;
            r.id = q.value(0).toLongLong();
            r.present = true;
            const QVariant day = q.value(1);
            if (const QString text = day.toString(); text != lastDay || !date.isValid()) {
                lastDay = text;
                date = Database::toDate(day);
            }
            r.date = date;
            r.number = q.value(2).toLongLong();
            r.sum = Money::fromReal(q.value(3).toDouble());
            r.contractor = q.value(4).toString();
            r.commenting = q.value(5).toString();
            found.insert(r.id, std::move(r));
        }
        for (qsizetype i = 0; i < count; ++i) {
            const qint64 id = ids.at(first + i);
            auto at = found.find(id);
            if (at == found.end()) {
                Row gone;
                gone.id = id;
                result.append(std::move(gone));
            } else {
                result.append(std::move(*at));
            }
        }
    }
    return result;
}
