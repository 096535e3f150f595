#pragma once

#include "data/DbResult.h"
#include "data/Money.h"
#include "orders/OrderFilter.h"
#include "orders/PaymentOrder.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The reads of the registry: the contractors it can be restricted to, the ids of the payment
// orders of a period in the registry's order, and the filter that reads those orders again
// whatever becomes of them. A failed read gives its error.
class RegistryRecords {
public:
    struct Organization {
        qint64 id = 0;
        QString name;
    };
    // A listed payment order as read: its purpose as stored, line breaks and all.
    struct Row {
        qint64 id = 0;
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
    // The listed orders `ids` whatever their mark now (an order marked since it was listed
    // stays listed), with their payees whatever their mark.
    static OrderFilter snapshotFilter(QList<qint64> ids);
    // The row of an order: its payee's name is empty when the payee row is missing.
    static Row rowOf(PaymentOrder&& order);

    // A purpose of payment on one line: every line break a space, blanks at both ends removed.
    static QString detailsText(const QString& commenting);
};
