#pragma once

#include "data/DbResult.h"
#include "printing/RegistryRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The reads of the registry: the contractors it can be restricted to, and the payment orders
// of a period with the names of their payees, formatted as the registry lists them. A failed
// read gives nothing (false) and leaves the database's error pending.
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
    // Hands the unmarked payment orders dated from `from` through `to`, of the contractor
    // `contractorId` (0: of every contractor), to `each` in date order, numbered from 1. The
    // payee's name is read by its id whatever its mark; an order whose payee row is missing is
    // listed with an empty name.
    static DbResult<void> payments(Database& db, const QDate& from, const QDate& to,
                                   qint64 contractorId, const EachPayment& each);

    // A purpose of payment on one line: every line break a space, blanks at both ends removed.
    static QString detailsText(const QString& commenting);
};
