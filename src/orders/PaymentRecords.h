#pragma once

#include "books/Choosers.h"
#include "data/DbResult.h"
#include "orders/PaymentOrder.h"

#include <QList>
#include <optional>

class Database;

// The reads and writes of the payment editors: the payer account they propose, the next number,
// one payment order with what its editor shows besides the ids (payer account, payee and the
// payee's accounts), and storing an order.
class PaymentRecords {
public:
    // The organisation's main account, or else its first own account, with its bank; nothing
    // when the organisation has no (unmarked) own account.
    static DbResult<std::optional<ChosenAccount>> proposedPayerAccount(Database& db);
    // An account with its bank, by id (marked ones included: existing orders still show them).
    static DbResult<std::optional<ChosenAccount>> account(Database& db, qint64 accountId);
    // "Расчетный счет №" + number + " в " + bank name.
    static QString payerCaption(const QString& number, const QString& bankName);

    // The number of the order added last (marked ones included), or nothing when there is none.
    static DbResult<std::optional<qint64>> lastNumber(Database& db);

    static DbResult<std::optional<PaymentOrder>> read(Database& db, qint64 id);
    // A contractor's name, or nothing when the row is missing.
    static DbResult<std::optional<QString>> contractorName(Database& db, qint64 contractorId);
    // Every account of a contractor that has its bank, marked ones included, in the order they
    // were added.
    static DbResult<QList<ChosenContractor::Account>> contractorAccounts(Database& db,
                                                                         qint64 contractorId);

    // Appends an order; its new id.
    static DbResult<qint64> insert(Database& db, const PaymentOrder& order);
    // Writes every column of the order `id` while it still has the version `readVersion`;
    // Database::ChangedByOther when another user changed or marked it since it was read.
    static DbResult<void> update(Database& db, qint64 id, const PaymentOrder& order,
                                 qint64 readVersion);
};
