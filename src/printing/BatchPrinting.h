#pragma once

#include "printing/PaymentDocument.h"

#include <QList>
#include <QString>

struct AppContext;
struct OrderFilter;

// The journal's commands for many payment orders at once: the orders of a filter (the rows
// selected, PaymentBatch::ofIds, or every order a filter shows) printed in one job, shown in
// one preview that pages through them, or saved as one PDF file. Each command asks first, lists
// the orders that cannot be printed with the choice to go on without them, shows its progress
// ("Печать платежных поручений"), which cancels the whole job, and reports a failure once.

// Prints the orders on the printer of the settings, each in the copies of the settings (on a
// real port), one after another in the journal's order.
void PrintPayments(AppContext& ctx, const OrderFilter& orders);
// Shows the orders in the preview window, a page each; when the preview is already open it is
// brought to the front and keeps what it shows.
void PreviewPayments(AppContext& ctx, const OrderFilter& orders);
// Saves the orders in one PDF file that the user chooses (without copies). With one order it
// asks nothing but the file.
void SavePaymentsToPdf(AppContext& ctx, const OrderFilter& orders);
// Prints documents already assembled (the batch the preview shows) as PrintPayments does.
void PrintPaymentDocuments(AppContext& ctx, const QList<PaymentDocument>& documents);

// "Напечатать платежных поручений: 3 (копий: 2)?"
QString BatchPrintQuestion(int orders, int copies);
// The title of a batch's job (and the proposed name of its PDF file).
QString BatchJobName(int orders);
