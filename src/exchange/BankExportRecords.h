#pragma once

#include "data/DbResult.h"

#include "exchange/BankOrder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;
struct OrderDocumentData;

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

    // Receives each order read; false stops the read.
    using EachOrder = std::function<bool(OrderToExport&& order)>;
    // The unmarked orders dated from `from` through `to` and paid from an own account with
    // the number `accountNumber` (only those of `onlyIds` when it is not empty), by date and
    // number, each with its payer, payee and banks and the texts the older layout of the
    // printed form writes (payer and payee text, kind of payment, purpose with its tax
    // sentence), unbroken and every value on one line, handed to `each` as they are read
    // (OrderDocuments); none is kept.
    static DbResult<void> each(Database& db, const QDate& from, const QDate& to,
                               const QString& accountNumber, const QList<qint64>& onlyIds,
                               const EachOrder& each);
    // The same, all at once.
    static DbResult<QList<OrderToExport>> orders(Database& db, const QDate& from, const QDate& to,
                                                 const QString& accountNumber,
                                                 const QList<qint64>& onlyIds = {});
    // One order as the exchange file carries it.
    static OrderToExport fromDocument(const OrderDocumentData& data);
};
