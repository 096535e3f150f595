#include "registry/RegistryRecords.h"

#include "data/Database.h"
#include "data/DateText.h"
#include "data/Money.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// One read for the whole registry: the orders of the period with their payee's name.
const QString PaymentsQuery = QStringLiteral(
    "SELECT payment.id, payment.data_plat, payment.number, payment.sum, contractor.name, "
    "payment.commenting FROM payment LEFT JOIN contractor ON contractor.id = payment.id_org "
    "WHERE payment.isdelete = 0 AND payment.data_plat >= ? AND payment.data_plat <= ?");
const QString OfOneContractor = QStringLiteral(" AND payment.id_org = ?");
const QString InDateOrder = QStringLiteral(" ORDER BY payment.data_plat, payment.id");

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

DbResult<void> RegistryRecords::payments(Database& db, const QDate& from, const QDate& to,
                                         qint64 contractorId, const EachPayment& each) {
    QString sql = PaymentsQuery;
    QVariantList params{Database::isoDate(from), Database::isoDate(to)};
    if (contractorId != 0) {
        sql += OfOneContractor;
        params << contractorId;
    }
    DbResult<QSqlQuery> read = db.query(sql + InDateOrder, params);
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
