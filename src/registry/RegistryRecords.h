#pragma once

#include "data/DbResult.h"
#include "data/Money.h"
#include "orders/RegistryRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The reads of the registry: the contractors it can be restricted to, and the payment orders
// of a period with the names of their payees, all at once formatted as the registry prints
// them, or a page at a time for its list (the keyset of date and id). A failed read gives its
// error.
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
    // A place in the registry's order: an order's date and id.
    struct Key {
        QDate date;
        qint64 id = 0;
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

    // How many orders payments() lists.
    static DbResult<int> count(Database& db, const QDate& from, const QDate& to,
                               qint64 contractorId);
    // Up to `limit` of those orders, after `skip` passed over: going forward, those after
    // `place` (from the first when there is none) in date order; going backward, those before
    // `place` (from the last) nearest first.
    static DbResult<QList<Row>> page(Database& db, const QDate& from, const QDate& to,
                                     qint64 contractorId, const std::optional<Key>& place,
                                     bool forward, int skip, int limit);
    // The position of order `id` among the listed ones, or -1 when it is not listed. With the
    // `count` of listed orders known it is counted from the nearer end of the period.
    static DbResult<int> position(Database& db, const QDate& from, const QDate& to,
                                  qint64 contractorId, qint64 id, int count = -1);

    // A purpose of payment on one line: every line break a space, blanks at both ends removed.
    static QString detailsText(const QString& commenting);
};
