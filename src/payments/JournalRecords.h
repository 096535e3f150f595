#pragma once

#include "data/DbResult.h"
#include "data/Money.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The journal of payment orders: the unmarked orders of an interval with their payee's name.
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
    // The unmarked orders dated from `start` to `end`, both days included, in date order and
    // then in the order they were added; an order whose payee row is missing is not listed.
    static DbResult<QList<Row>> read(Database& db, const QDate& start, const QDate& end);
    static DbResult<void> markDeleted(Database& db, qint64 paymentId);
};
