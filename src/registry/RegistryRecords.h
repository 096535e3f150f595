#pragma once

#include "data/DbResult.h"
#include "data/Money.h"
#include "orders/OrderFilter.h"
#include "orders/RegistryRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The reads of the registry: the contractors it can be restricted to, and the payment orders
// of a period with the names of their payees (through OrderRecords), formatted as the registry
// prints them. A failed read gives its error.
class RegistryRecords {
public:
    struct Organization {
        qint64 id = 0;
        QString name;
    };
    // Receives each listed payment order: its id and the texts of its row.
    using EachPayment = std::function<void(qint64 paymentId, RegistryRow&& row)>;

    // What every listed order's type column reads.
    static inline const QString DocType = QStringLiteral("Плат.п.");

    // The contractors not marked for deletion, by name.
    static DbResult<QList<Organization>> organizations(Database& db);
    // The name of a contractor not marked for deletion; an empty name when there is none.
    static DbResult<QString> contractorName(Database& db, qint64 contractorId);
    // The registry's orders: the unmarked ones dated from `from` through `to`, of the
    // contractor `contractorId` (0: of every contractor).
    static OrderFilter filterOf(const QDate& from, const QDate& to, qint64 contractorId);
    // Hands the unmarked payment orders dated from `from` through `to`, of the contractor
    // `contractorId` (0: of every contractor), to `each` in date order, numbered from 1. The
    // payee's name is read by its id whatever its mark; an order whose payee row is missing is
    // listed with an empty name.
    static DbResult<void> payments(Database& db, const QDate& from, const QDate& to,
                                   qint64 contractorId, const EachPayment& each);

    // A purpose of payment on one line: every line break a space, blanks at both ends removed.
    static QString detailsText(const QString& commenting);
};
