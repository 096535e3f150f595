#pragma once

#include "data/DbResult.h"

#include "exchange/BankOrder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An own account the orders can be paid from.
struct OwnAccount {
    qint64 id = 0;
    QString name;
    QString number;
    QString bankName;
    bool isMain = false;
};

// A stored payment order ready for the exchange file, with what the checks need besides it.
struct OrderToExport {
    qint64 paymentId = 0;
    QString ownPurpose; // the purpose as typed, without the tax sentence
    BankOrder order;
};

// The reads of the export to the bank.
class BankExportRecords {
public:
    // The own accounts not marked for deletion, the main one first.
    static DbResult<QList<OwnAccount>> ownAccounts(Database& db);
    // Whether an own account (marked ones included) has this number.
    static DbResult<bool> isOwnAccount(Database& db, const QString& number);

    // The unmarked orders dated from `from` through `to` and paid from an own account with
    // the number `accountNumber`, by date and number, each with its payer, payee and banks and
    // the texts as the printed form shows them (payer and payee text, kind of payment, purpose
    // with its tax sentence), every value on one line.
    static DbResult<QList<OrderToExport>> orders(Database& db, const QDate& from, const QDate& to,
                                                 const QString& accountNumber);
};
