/*
 * Sorts the orders of a filter into documents ready to print and refusals with a reason.
 * OrderDocuments::each hands over one order at a time; it is assembled in its own printed layout,
 * and an empty refusal text is what lets it into the printable list. Requested ids that the
 * reading never produced are added to the refusals afterwards, and a separate step turns the
 * refusals into message text.
 */
#include "printing/PaymentBatch.h"

#include "orders/OrderDocuments.h"
#include "printing/LoadPaymentDocument.h"

#include <QSet>

QString PaymentBatch::refusalReason(const OrderDocumentData& data, const PaymentDocument& doc) {
    QStringList reasons;
    if (!doc.Unfit.isEmpty())
        reasons << UnfitReason(doc);
    if (!data.organisation.present || data.organisation.name.trimmed().isEmpty() ||
        data.organisation.inn.trimmed().isEmpty())
        reasons << QStringLiteral("не заполнены реквизиты организации (наименование, ИНН)");
    if (data.payerAccount.number.trimmed().isEmpty())
        reasons << QStringLiteral("не найден счет плательщика");
    return reasons.join(QStringLiteral("; "));
}

OrderFilter PaymentBatch::ofIds(const QList<qint64>& ids) {
    OrderFilter filter;
    filter.ids = ids;
    filter.marks = OrderFilter::Marks::Any;
    return filter;
}

DbResult<PaymentBatch> PaymentBatch::assemble(Database& db, const OrderFilter& filter,
                                              FormLayout chosen) {
    PaymentBatch batch;
    QSet<qint64> found;
    const DbResult<void> read =
        OrderDocuments::each(db, filter, OrderRecords::Sort::DateAndId, [&](OrderDocumentData&& d) {
            // Noted before the order is judged, so a refused order is not listed a second time as
            // gone.
            found.insert(d.order.id);
            PaymentDocument doc = AssemblePaymentDocument(d, PrintedLayout(chosen, d.order.budget));
            const QString reason = refusalReason(d, doc);
            if (reason.isEmpty())
                batch.documents.append(std::move(doc));
            else
                batch.refused.append({d.order.id, doc.Number, doc.PaymentDate, reason});
            return true;
        });
    // A failure part way drops the orders already gathered: the caller gets either a full batch or
    // the error.
    if (!read)
        return read.error();
    if (filter.ids) {
        for (const qint64 id : *filter.ids)
            if (!found.contains(id)) {
                // An id that the filter repeats is reported once: 5, 5 with no such row gives one
                // refusal.
                found.insert(id);
                batch.refused.append(
                    {id, 0, QString(), QStringLiteral("нет в базе данных (удалено)")});
            }
    }
    return batch;
}

QString PaymentBatch::refusalList(const QList<Refusal>& refused, int shown) {
    QStringList lines;
    for (qsizetype i = 0; i < refused.size() && i < shown; ++i) {
        const Refusal& r = refused.at(i);
        // Only a gone order has neither number nor date and is named by its id, "Запись 5"; a
        // dated order numbered 0 still reads "N 0 от ...".
        QString head = r.number || !r.date.isEmpty() ? QStringLiteral("N %1").arg(r.number)
                                                     : QStringLiteral("Запись %1").arg(r.id);
        if (!r.date.isEmpty())
            head += QStringLiteral(" от ") + r.date;
        lines << head + QStringLiteral(": ") + r.reason;
    }
    // With 17 refusals and `shown` 15, fifteen lines are followed by "и еще 2".
    if (refused.size() > shown)
        lines << QStringLiteral("и еще %1").arg(refused.size() - shown);
    return lines.join(u'\n');
}
