#pragma once

#include "data/DbResult.h"
#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The journal of payment orders: the unmarked orders of an interval with their payee's name, in
// date order and then in the order they were added (the keyset of date and id). The journal
// reads them a page at a time: the number of orders, the pages next to a known order, and the
// position of one order.
class JournalRecords {
public:
    struct Row {
        qint64 id = 0;
        qint64 number = 0;
        QDate date;
        Money sum;
        QString contractor;
        QString purpose;
    };
    // A place in the journal's order: an order's date and id.
    struct Key {
        QDate date;
        qint64 id = 0;
    };
    // The unmarked orders dated from `start` to `end`, both days included, in date order and
    // then in the order they were added; an order whose payee row is missing is not listed.
    static DbResult<QList<Row>> read(Database& db, const QDate& start, const QDate& end);
    // How many orders read() lists.
    static DbResult<int> count(Database& db, const QDate& start, const QDate& end);
    // Up to `limit` orders of the interval, after `skip` passed over: going forward, those after
    // `from` (from the first when there is none) in the journal's order; going backward, those
    // before `from` (from the last) nearest first.
    static DbResult<QList<Row>> page(Database& db, const QDate& start, const QDate& end,
                                     const std::optional<Key>& from, bool forward, int skip,
                                     int limit);
    // The position of order `id` among the listed ones, or -1 when it is not listed. With the
    // `count` of listed orders known it is counted from the nearer end of the interval.
    static DbResult<int> position(Database& db, const QDate& start, const QDate& end, qint64 id,
                                  int count = -1);
    // Creates the index that lets the count read only an index, when the file lacks it.
    static DbResult<void> ensureCountIndex(Database& db);

    static DbResult<void> markDeleted(Database& db, qint64 paymentId);
};
