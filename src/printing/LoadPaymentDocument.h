#pragma once

#include "data/DbResult.h"
#include "printing/PaymentDocument.h"

#include <optional>

class Database;
struct OrderDocumentData;

// Builds the printable texts of the payment order `paymentId` from the database: the order,
// the own organisation, the payer's and the payee's accounts with their banks, and the payee,
// read together by OrderDocuments. Names, account numbers and bank details are looked up anew
// each time; rows marked for
// deletion are found all the same. A referenced account, bank, contractor or own-details row
// that is missing, and a text column that is empty or NULL, leave the fields it would fill
// empty; the document is still assembled. Nothing when there is no order with that id; the
// error when the database failed.
// Every text of several lines is broken for its box of the form (FormBox) in the print font,
// set smaller where it must be; one that does not fit even so is named in Unfit.
// `layout` is the form the document is drawn on: the party texts and the boxes differ.
DbResult<std::optional<PaymentDocument>> LoadPaymentDocument(Database& db, qint64 paymentId,
                                                             FormLayout layout = FormLayout::Older);

// The printable texts of an order already read, in `layout`, broken for their boxes as
// LoadPaymentDocument breaks them.
PaymentDocument AssemblePaymentDocument(const OrderDocumentData& data, FormLayout layout);

// The layout an order is printed and shown on when the settings choose `chosen`: today's form
// for an order to the budget, whose fields 101, 104 to 109 and 22 the older layout has no place
// for; the chosen one for every other order.
FormLayout PrintedLayout(FormLayout chosen, const BudgetFields& budget);
// The document as the preview and the printer draw it: LoadPaymentDocument in
// PrintedLayout(chosen, its budget fields). What leaves the program in other forms (the bank
// exchange file) keeps to LoadPaymentDocument and its layout.
DbResult<std::optional<PaymentDocument>> LoadPrintedDocument(Database& db, qint64 paymentId,
                                                             FormLayout chosen);

// Breaks the texts of the document for their boxes and sets their sizes: SumWords, PayerText,
// PayeeText, both NameCity, and the purpose `commenting` with the tax sentence after it (on a
// line of its own) into Purpose, in the boxes of doc.Layout; on today's form also sets the size
// of each cell, breaking a text onto the lines of a cell that takes more than one. The texts
// come in unbroken, as assembled.
void FitDocumentTexts(PaymentDocument& doc, const QString& commenting, const QString& taxSentence);

// The fields that do not fit, as a message names them: "поле "Назначение платежа" не
// помещается на бланке даже шрифтом 8 пт".
QString UnfitReason(const PaymentDocument& doc);
// The message that refuses to print or show a document with fields that do not fit.
QString UnfitMessage(const PaymentDocument& doc);
