#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <optional>

// The keyset of a long list in date order and then in the order its rows were added: a place
// is a row's date and id. A page next to a place is read in two parts: the list's interval
// narrowed to the place's side, which an index on the date (ending with the id) serves by
// itself, and within that interval the date and id compared as one pair. The record classes
// of such lists build their page and position queries from these pieces.
class DateKeyset {
public:
    struct Place {
        QDate date;
        qint64 id = 0;
    };

    DateKeyset(QString dateColumn, QString idColumn);

    // The place as the opaque value a pager hands out, and back; nothing for a null value.
    static QVariant toVariant(const Place& place);
    static std::optional<Place> fromVariant(const QVariant& value);

    // The interval from `from` through `to` narrowed to the place's side: going forward it
    // starts on the place's day, going backward it ends on it. An invalid bound is open.
    static void narrow(QDate& from, QDate& to, const Place& place, bool forward);
    // " AND (date > ? OR id > ?)" ("<" going backward) with its two values appended: the rows
    // past the place, right only within the interval narrow() gave.
    QString beyond(const Place& place, bool forward, QVariantList& params) const;
    // "ORDER BY date, id", both descending going backward.
    QString orderBy(bool forward) const;

    // Whether the position of a row dated `date` is counted from the end of the interval
    // (the rows after it, then `count` less them): when the list's `count` is known and the
    // date is nearer the end. The rows counted are those beyond() the row that way.
    static bool countFromEnd(const QDate& from, const QDate& to, const QDate& date, int count);
    // The position from the number of rows counted beyond the row.
    static int position(int beyondRows, bool fromEnd, int count) {
        return fromEnd ? count - 1 - beyondRows : beyondRows;
    }

    // A page's rows as read, nearest the place first, put in the list's order, with the
    // places of its first and its last row (null for an empty page).
    template <typename Row, typename PlaceOf>
    static void arrange(QList<Row>& rows, bool forward, const PlaceOf& placeOf, QVariant& first,
                        QVariant& last) {
        if (!forward)
            std::reverse(rows.begin(), rows.end());
        first = last = QVariant();
        if (rows.isEmpty())
            return;
        first = toVariant(placeOf(rows.first()));
        last = toVariant(placeOf(rows.last()));
    }

private:
    QString m_date;
    QString m_id;
};
