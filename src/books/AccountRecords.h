#pragma once

#include "books/Choosers.h"
#include "data/DbResult.h"

#include <QList>
#include <QVariantMap>
#include <optional>

class Database;

// The reads and writes of bank accounts with their banks: the own accounts (id_org = 0) the
// account book lists and the choosers hand out, the organisation's main account, and the
// accounts of a contractor.
class AccountRecords {
public:
    // The unmarked own accounts that have their bank, in the order they were added.
    static DbResult<QList<ChosenAccount>> ownAccounts(Database& db);
    // An account with its bank, by id (marked ones included: existing orders still show them);
    // nothing when there is no such account or its bank is missing.
    static DbResult<std::optional<ChosenAccount>> withBank(Database& db, qint64 accountId);
    // The organisation's main account (the flagged one), or else its first own account, with
    // its bank; accounts marked for deletion never stand for it. Nothing when there is none.
    static DbResult<std::optional<ChosenAccount>> mainOwnAccount(Database& db);

    // The unmarked accounts of a contractor with their numbers, for its editor's list.
    struct ContractorAccount {
        qint64 id = 0;
        QString name;
        QString number;
    };
    static DbResult<QList<ContractorAccount>> unmarkedOf(Database& db, qint64 contractorId);
    // Every account of a contractor, marked ones included (a payment may still name an account
    // marked later), in the order they were added. With `withBankOnly` only those whose bank row
    // exists.
    static DbResult<QList<ChosenContractor::Account>> allOf(Database& db, qint64 contractorId,
                                                            bool withBankOnly = false);

    // Stores a new account (id_bank, name, r_account and, for a contractor's, id_org); its id.
    static DbResult<qint64> insert(Database& db, const QVariantMap& values);
    // Writes the row while it still has the version `readVersion` it had when it was read;
    // Database::ChangedByOther when another user changed or marked it since.
    static DbResult<void> update(Database& db, qint64 id, const QVariantMap& values,
                                 qint64 readVersion);
    static DbResult<void> markDeleted(Database& db, qint64 id);

    // The BIK of the bank an account is given, for its control key; empty when there is no such
    // bank.
    static DbResult<QString> bikOfBank(Database& db, qint64 bankId);
};
