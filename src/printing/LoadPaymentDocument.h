#pragma once

#include "data/DbResult.h"
#include "printing/PaymentDocument.h"

#include <optional>

class Database;

// Builds the printable texts of the payment order `paymentId` from the database: the order,
// the own organisation, the payer's and the payee's accounts with their banks, and the payee.
// Names, account numbers and bank details are looked up anew each time; rows marked for
// deletion are found all the same. A referenced account, bank, contractor or own-details row
// that is missing, and a text column that is empty or NULL, leave the fields it would fill
// empty; the document is still assembled. Nothing when there is no order with that id; the
// error when the database failed.
DbResult<std::optional<PaymentDocument>> LoadPaymentDocument(Database& db, qint64 paymentId);

// The purpose text as printed: `commenting` wrapped to the purpose width, then, by the order's
// `auto` choice, a last line with the amount and/or the VAT (never wrapped).
QString PurposeWithTaxSentence(const QString& commenting, const QString& autoMode,
                               const QString& sumFigures, const QString& rate,
                               const QString& taxFigures);
