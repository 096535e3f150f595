#pragma once

#include "data/DbResult.h"
#include "exchange/StatementRecords.h"

#include <QString>

class Database;

// "Добавить плательщика в контрагенты": the payer of a receipt becomes a contractor with its
// account, in its bank: the bank of the book with that BIK, or else one made from the BIK
// directory when it is loaded and knows the BIK, or else one with the BIK and the name the
// statement gave. The payer's receipts are linked to the new contractor. All in one
// transaction.
class ReceiptPayer {
public:
    struct Added {
        qint64 contractorId = 0;
        qint64 accountId = 0;
        qint64 bankId = 0;
        bool bankMade = false;      // a bank was added to the book
        bool fromDirectory = false; // ... from the BIK directory
    };
    // The contractor added, or why not (`why` filled, nothing written).
    static DbResult<Added> add(Database& db, const StatementDocRow& receipt, QString* why);
};
