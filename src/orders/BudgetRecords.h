#pragma once

#include "books/Choosers.h"
#include "data/DbResult.h"
#include "orders/BudgetRules.h"

class Database;

// The reads and writes of the budget page of the payment editors: the taxpayer numbers of both
// sides, and the payee of the single tax payment, made in the reference books when missing.
class BudgetRecords {
public:
    // The organisation's INN and KPP (as stored; empty when there are no own details).
    static DbResult<TaxIds> own(Database& db);
    // A contractor's INN and KPP; empty when the row is missing.
    static DbResult<TaxIds> contractor(Database& db, qint64 contractorId);

    // The Treasury (the Federal Tax Service's payee) with its account at the Treasury's bank.
    struct SingleTaxPayee {
        ChosenContractor contractor; // with all its accounts
        qint64 accountId = 0;        // the account of the single tax payment
    };
    // Finds the payee, its account and the bank by their numbers among the unmarked rows, and
    // makes what is missing in the group "Бюджет" of the contractors' and the banks' books, all
    // in one transaction: nothing is made twice, and a failure leaves the books as they were.
    static DbResult<SingleTaxPayee> singleTaxPayee(Database& db);
};
