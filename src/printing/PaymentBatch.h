#pragma once

#include "data/DbResult.h"
#include "orders/FormLayout.h"
#include "orders/OrderFilter.h"
#include "printing/PaymentDocument.h"

#include <QList>
#include <QString>

class Database;
struct OrderDocumentData;

// The documents of many payment orders printed, previewed or saved together: the orders of a
// filter (the rows selected in the journal, or every order a filter shows), read through
// OrderDocuments in the journal's order (date, then the order they were added in) and
// assembled as the single print assembles them. An order that cannot be printed is kept aside
// with the reason, so that the user hears of it before anything is printed.
class PaymentBatch {
public:
    struct Refusal {
        qint64 id = 0;
        qint64 number = 0; // 0 when the order is gone
        QString date;      // "dd.MM.yyyy", empty when the order is gone
        QString reason; // "поле \"Назначение платежа\" не помещается ..."
    };

    // The printable documents, in the journal's order.
    QList<PaymentDocument> documents;
    // The orders refused, in the same order; the ids of a filter by ids that are not in the
    // database last.
    QList<Refusal> refused;

    // Reads and assembles the orders of `filter` in the layout `chosen` (an order to the budget
    // on today's form). The database's failure when the read failed.
    static DbResult<PaymentBatch> assemble(Database& db, const OrderFilter& filter,
                                           FormLayout chosen);
    // The orders `ids` whatever their mark: what the journal's selection prints.
    static OrderFilter ofIds(const QList<qint64>& ids);

    // Why the order cannot be printed; empty when it can: a text that does not fit its box even
    // in the smallest size, the organisation's own details (its name or INN) or the payer's
    // own account missing.
    static QString refusalReason(const OrderDocumentData& data, const PaymentDocument& doc);
    // The list of refused orders for a message, one a line ("N 17 от 03.02.2026: ..."); beyond
    // `shown` lines the rest are counted.
    static QString refusalList(const QList<Refusal>& refused, int shown = 15);
};
