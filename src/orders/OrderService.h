#pragma once

#include "data/DbResult.h"
#include "orders/PaymentOrder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class NumberReservation;

// Saving, marking and copying a payment order: the steps every window that writes an order
// goes through. The service checks the order as its editor collected it, asks the editor's
// question about doubtful fields through a callback, writes it (a changed order only while it
// still has the version it was read with) and gives the number a new order's editor held back.
// The editor keeps its controls, its questions and its messages: what went wrong comes back in
// the result, with the check that refused it.
class OrderService {
public:
    explicit OrderService(Database& db) : m_db(db) {}

    // An order as its editor holds it.
    struct Draft {
        PaymentOrder order;
        // Whether the editor holds a payer account and a payee; how many accounts the payee
        // offers, and whether one of them is chosen.
        bool payerChosen = false;
        bool payeeChosen = false;
        int payeeAccounts = 0;
        bool payeeAccountChosen = false;
        // "Платеж в бюджет" is ticked: the budget fields are checked.
        bool toBudget = false;
        // The stored order it changes, and the version it was read with; nothing for a new one.
        std::optional<qint64> storedId;
        qint64 readVersion = 0;
    };

    // Which check refused an order.
    enum class Check {
        Parties, // PaymentRules: the field is a PaymentRules::Field
        Purpose, // the printed purpose is too long
        Budget   // BudgetRules: the field is a BudgetRules::Field
    };

    struct Result {
        enum class Outcome {
            Saved,    // written; id and rowVersion say what is stored
            Refused,  // a check refused it: check, field, error
            Declined, // the question about doubtful fields was answered "no"
            Failed    // the database failed: failure
        };
        Outcome outcome = Outcome::Failed;
        Check check = Check::Parties;
        int field = -1;
        QString error;
        DbError failure;
        qint64 id = 0;
        qint64 rowVersion = 0;

        bool saved() const { return outcome == Outcome::Saved; }
    };

    // Answers the question about the doubtful fields (their texts): true saves anyway.
    using Confirm = std::function<bool(const QStringList& problems)>;

    // Checks and writes `draft`. `number` is the number a new order's editor holds: it is given
    // back once the order is stored (the next proposal follows the stored one); may be null.
    Result save(const Draft& draft, const Confirm& confirm, NumberReservation* number = nullptr);
    // Marks the order `id` for deletion.
    DbResult<void> mark(qint64 id);
    // "Снять отметку": forgets what the bank did with the orders `ids` (their state and its
    // date), all of them or none.
    DbResult<void> clearBankState(const QList<qint64>& ids);
    // The order `id` as the fields of a new one (no id, version or mark; its number kept, as
    // the copy shows it); nullopt when there is no such order.
    DbResult<std::optional<PaymentOrder>> copy(qint64 id);

private:
    Result refused(Check check, int field, const QString& error) const;

    Database& m_db;
};
