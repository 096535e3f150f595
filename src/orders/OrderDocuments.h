#pragma once

#include "data/DbResult.h"
#include "orders/OrderFilter.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentOrder.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// An account row with its bank as a document shows it; empty texts where a row is missing.
struct DocumentAccount {
    QString number; // r_account
    bool hasBank = false;
    QString bankName;
    QString bankCity; // bank.sity
    QString bik;
    QString corrAccount; // bank.k_account
};

// The organisation's own details (the first org_info row); empty when there is none.
struct DocumentOwnDetails {
    bool present = false;
    QString name;
    QString inn;
    QString kpp;
};

// The payee's row as a document shows it; empty texts when it is missing.
struct DocumentPayee {
    QString inn;
    QString fullName;
    QString kpp;
};

// Everything a printed form or the bank file needs of one order: the order, the payer (the
// organisation and its own account with the bank), the payee and the payee's account with the
// bank. Rows marked for deletion are read all the same.
struct OrderDocumentData {
    PaymentOrder order;
    DocumentOwnDetails organisation;
    DocumentAccount payerAccount;
    DocumentPayee payee;
    DocumentAccount payeeAccount;
};

// The batched read of OrderDocumentData: the orders of a filter joined with their accounts,
// banks and payees in one statement, and the own details in one more, whatever the number of
// orders.
class OrderDocuments {
public:
    // Receives each order read; false stops the read.
    using EachDocument = std::function<bool(OrderDocumentData&& data)>;

    // The orders of the filter in the order `sort`, handed to `each` as they are read; none is
    // kept.
    static DbResult<void> each(Database& db, const OrderFilter& filter, OrderRecords::Sort sort,
                               const EachDocument& each);
    // The same, all at once.
    static DbResult<QList<OrderDocumentData>> list(Database& db, const OrderFilter& filter,
                                                   OrderRecords::Sort sort);
    // The order `id` whatever its mark; nothing when there is none.
    static DbResult<std::optional<OrderDocumentData>> read(Database& db, qint64 id);
};
