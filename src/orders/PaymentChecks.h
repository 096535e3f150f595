#pragma once

#include "data/DbResult.h"

#include "orders/PaymentOrder.h"

#include <QStringList>

class Database;

// The control checks a payment order goes through before it is saved: the payer's and the
// payee's accounts against their banks' BIKs, and the payer's (the organisation's) and the
// payee's INNs. Empty numbers are not checked. A read that fails leaves the database's error
// pending and checks nothing more.
class PaymentChecks {
public:
    // Each problem names whose number it is: "Счет получателя 40702...: номер счета ...".
    static DbResult<QStringList> problems(Database& db, const PaymentOrder& order);
};
