/*
 * Builds the date bounds and SQL pieces that page through a list ordered by date and id, in either
 * direction from a place; beyond() relies on narrow() having set the interval first.
 */
#include "data/DateKeyset.h"

#include "data/Database.h"

DateKeyset::DateKeyset(QString dateColumn, QString idColumn)
    : m_date(std::move(dateColumn)), m_id(std::move(idColumn)) {}

QVariant DateKeyset::toVariant(const Place& place) {
    return QVariantList{place.date, place.id};
}

std::optional<DateKeyset::Place> DateKeyset::fromVariant(const QVariant& value) {
    if (!value.isValid())
        return std::nullopt;
    const QVariantList place = value.toList();
    return Place{place.value(0).toDate(), place.value(1).toLongLong()};
}

void DateKeyset::narrow(QDate& from, QDate& to, const Place& place, bool forward) {
    if (forward)
        from = from.isValid() ? qMax(from, place.date) : place.date;
    else
        to = to.isValid() ? qMin(to, place.date) : place.date;
}

// Forward from 5 May with id 7, a row of 6 May with id 3 passes by its date and one of 5 May with
// id 9 by its id; without narrow(), 4 May with id 9 would pass too.
QString DateKeyset::beyond(const Place& place, bool forward, QVariantList& params) const {
    params << Database::isoDate(place.date) << place.id;
    const QString sign = forward ? QStringLiteral(" > ") : QStringLiteral(" < ");
    return QStringLiteral(" AND (") + m_date + sign + QStringLiteral("? OR ") + m_id + sign +
           QStringLiteral("?)");
}

QString DateKeyset::orderBy(bool forward) const {
    return forward ? QStringLiteral("ORDER BY ") + m_date + QStringLiteral(", ") + m_id
                   : QStringLiteral("ORDER BY ") + m_date + QStringLiteral(" DESC, ") + m_id +
                         QStringLiteral(" DESC");
}

// From 1 to 31 May, the 20th is 19 days from the start and 11 from the end, so the answer is true;
// a tie or a negative count gives false.
bool DateKeyset::countFromEnd(const QDate& from, const QDate& to, const QDate& date, int count) {
    return count >= 0 && from.isValid() && to.isValid() && from.daysTo(date) > date.daysTo(to);
}
