#pragma once

#include "data/DbResult.h"
#include "data/Money.h"
#include "orders/OrderFilter.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The reads of the registry: the contractors it can be restricted to, the ids of the payment
// orders of a period in the registry's order, and those orders' rows with the names of their
// payees, read by id. A failed read gives its error.
class RegistryRecords {
public:
    struct Organization {
        qint64 id = 0;
        QString name;
    };
    // A listed payment order as read: its purpose as stored, line breaks and all. An order
    // whose row is gone (a restore took it away) keeps its id and nothing else.
    struct Row {
        qint64 id = 0;
        bool present = false;
        QDate date;
        qint64 number = 0;
        Money sum;
        QString contractor;
        QString commenting;
    };

    // What every listed order's type column reads.
    static inline const QString DocType = QStringLiteral("Плат.п.");

    // The contractors not marked for deletion, by name.
    static DbResult<QList<Organization>> organizations(Database& db);
    // The name of a contractor not marked for deletion; an empty name when there is none.
    static DbResult<QString> contractorName(Database& db, qint64 contractorId);

    // The registry's orders: the unmarked ones dated from `from` through `to`, of the
    // contractor `contractorId` (0: of every contractor).
    static OrderFilter filterOf(const QDate& from, const QDate& to, qint64 contractorId);
    // The ids of the unmarked payment orders dated from `from` through `to`, of the contractor
    // `contractorId` (0: of every contractor), in date order and by id within a day. One
    // statement reads them all, so they are the orders of one moment however the database
    // changes while they are read.
    static DbResult<QList<qint64>> listedIds(Database& db, const QDate& from, const QDate& to,
                                             qint64 contractorId);
    // The rows of the orders `ids`, in the order of `ids`, whatever their mark is now; the
    // payee's name is read by its id whatever its mark, and is empty when the payee row is
    // missing. Read by OrderRecords in batches of its IdsPerRead.
    static DbResult<QList<Row>> rows(Database& db, const QList<qint64>& ids);

    // A purpose of payment on one line: every line break a space, blanks at both ends removed.
    static QString detailsText(const QString& commenting);
};
