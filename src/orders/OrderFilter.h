#pragma once

#include "data/Database.h"
#include "data/Money.h"
#include "orders/PaymentOrder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

// Which payment orders a list, the registry, printing or the export reads: every field left
// as it is lets every order through. Turned into SQL and bound parameters here, for both
// engines; nothing a user typed becomes SQL text.
struct OrderFilter {
    enum class Marks { Unmarked, Marked, Any };

    // The interval of order dates, both days included; an invalid date leaves that end open.
    QDate from;
    QDate to;
    // The number (r_account) of the own account the orders are paid from.
    QString ownAccount;
    // The payee (contractor.id); 0 for every payee.
    qint64 contractorId = 0;
    // Only these orders; an empty list lets none through.
    std::optional<QList<qint64>> ids;
    std::optional<qint64> number;
    // The amount range, both ends included.
    std::optional<Money> sumFrom;
    std::optional<Money> sumTo;
    // A part of the purpose (commenting), exactly as typed; empty for any purpose.
    QString purpose;
    // The journal's search box as typed: every word must be found in the order's number, its
    // payee's name or INN, or its purpose, in any case, "ё" as "е" (see SearchText). A word
    // shorter than three characters is a prefix of the number or the INN, or, beside longer
    // words, a part of the text of the orders they found. Empty for any order.
    QString search;
    Marks marks = Marks::Unmarked;
    // Only orders in this state with the bank; every state when not set.
    std::optional<BankState> bankState;
    // Only orders whose payee row is there (the journal lists no others).
    bool payeeListed = false;
    // The order statuses the bank reported go here when the journal filters by them.

    bool operator==(const OrderFilter&) const = default;

    // The unmarked orders of an interval.
    static OrderFilter interval(const QDate& from, const QDate& to);

    // The condition on the table `payment` (and `contractor` when payeeListed), without
    // "WHERE", its parameters appended to `params`.
    // `inDateOrder`: tested on each order as the date index gives them, no other index used
    // (the search's words looked for in the text itself): for a read of the orders next to
    // a place, where the first ones found are the answer.
    QString condition(Database::Backend backend, QVariantList& params,
                      bool inDateOrder = false) const;
    // Whether a field is set whose index costs as much as the orders it matches, so that a page
    // is best looked for next to its place first: on a file a payee or a search word of three
    // characters or more (SQLite reads the index whenever it can); on a server a word the gram
    // index finds, whose grams the server would otherwise make for every order it steps past
    // (its planner weighs a payee and a shorter word itself).
    bool narrowsByIndex(Database::Backend backend) const;
    // The join of the payee's row: INNER when payeeListed, else LEFT.
    QString payeeJoin() const;
    // "FROM payment" with the payee's row joined: INNER when payeeListed, else LEFT (an order
    // whose payee row is missing is read with an empty name).
    QString tables() const;
    // "FROM payment", joined to the payee's row only when payeeListed needs it: what a count
    // reads.
    QString countedTables() const;
};
