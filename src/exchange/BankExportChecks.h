#pragma once

#include "exchange/BankExportRecords.h"

#include <QStringList>

// What a bank refuses in a payment order, checked before the exchange file is written. Each
// problem names the order: "Платежное поручение N 12 от 08.01.2026: не указан ИНН получателя".
class BankExportChecks {
public:
    // The longest purpose a bank takes, with its tax sentence.
    static constexpr int PurposeLimit = 210;

    // Every problem of one order; empty when the bank will take it.
    static QStringList problems(const OrderToExport& order);
    // The same for an order whose document section (order.order.toSection()) is made already.
    static QStringList problems(const OrderToExport& order, const ExchangeSection& section);

    // A payment to the budget: the payee's account is a treasury account (03…, or the old
    // 40101…), where the payee's INN is required.
    static bool isBudgetAccount(const QString& account);
};
