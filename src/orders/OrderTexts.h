#pragma once

#include "orders/FormLayout.h"

#include <QString>

struct OrderDocumentData;

// The texts of an order as its document writes them, unbroken: what the printed form breaks
// for its boxes and the bank file carries on one line.
class OrderTexts {
public:
    // The payer's KPP: the organisation's, when the order asks for it; for an order to the
    // budget always ("0" when the organisation has none); empty otherwise, and without own
    // details.
    static QString payerKpp(const OrderDocumentData& d);
    // The payee's KPP as stored, without blanks at its ends.
    static QString payeeKpp(const OrderDocumentData& d);
    // The payer's box: "ИНН … КПП … name" on the older layout (the name alone without an INN),
    // the name alone on today's form, which has cells of its own for the numbers.
    static QString payerText(const OrderDocumentData& d, FormLayout layout);
    // The payee's box: "ИНН … full name", with "КПП …" for an order to the budget, on the
    // older layout; the name alone without an INN or on today's form.
    static QString payeeText(const OrderDocumentData& d, FormLayout layout);
    // The sentence the order's "Включить в текст:" choice appends to its purpose; empty for
    // none.
    static QString taxSentence(const OrderDocumentData& d);
    // The purpose and, on a line of its own, the tax sentence.
    static QString purposeWhole(const OrderDocumentData& d);
};
