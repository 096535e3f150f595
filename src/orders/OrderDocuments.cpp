/*
 * Reads orders with the data their documents show. each() runs the joined statement and hands rows
 * on one by one, list() gathers them, and read() is a list() of one id. When a filter names more
 * than IdsPerRead ids, each() turns to list(), which cuts the ids into batches and calls each()
 * for every batch, then sorts the whole.
 */
#include "orders/OrderDocuments.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// accountOf() reads these columns by position, so their order, its offsets and AccountColumnCount
// must change together.
const QString AccountColumns =
    QStringLiteral("%1.r_account, %2.id, %2.name, %2.sity, %2.bik, %2.k_account");
constexpr int AccountColumnCount = 6;

QString accountColumns(const char* account, const char* bank) {
    return AccountColumns.arg(QLatin1String(account), QLatin1String(bank));
}

// `first` is the column where the account's group begins. The bank's id comes from a LEFT JOIN, so
// null means that no bank row was found; the number is kept even then.
DocumentAccount accountOf(const QSqlQuery& q, int first) {
    DocumentAccount a;
    a.number = q.value(first).toString();
    a.hasBank = !q.value(first + 1).isNull();
    if (!a.hasBank)
        return a;
    a.bankName = q.value(first + 2).toString();
    a.bankCity = q.value(first + 3).toString();
    a.bik = q.value(first + 4).toString();
    a.corrAccount = q.value(first + 5).toString();
    return a;
}

// A table without rows is no error: the result then has `present` false and empty texts.
DbResult<DocumentOwnDetails> ownDetails(Database& db) {
    DbResult<QSqlQuery> read =
        db.query(QStringLiteral("SELECT name, inn, kpp FROM org_info ORDER BY id LIMIT 1"));
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    DocumentOwnDetails own;
    if (q.next())
        own = {true, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return own;
}

// The id comes last to settle ties, so the order is the same on every read. list() repeats these
// keys in its own sort, and the two must agree.
QString orderBy(OrderRecords::Sort sort) {
    return sort == OrderRecords::Sort::DateNumberAndId
               ? QStringLiteral(" ORDER BY payment.data_plat, payment.number, payment.id")
               : QStringLiteral(" ORDER BY payment.data_plat, payment.id");
}

} // namespace

DbResult<void> OrderDocuments::each(Database& db, const OrderFilter& filter,
                                    OrderRecords::Sort sort, const EachDocument& each) {
    // On this path `each` is first called after all batches are read, so a failed batch means that
    // no order is handed on. Below the limit, orders go out while the rows are being read.
    if (filter.ids && filter.ids->size() > OrderRecords::IdsPerRead) {
        // Too many ids for one statement: read in batches and handed on in the list's order.
        DbResult<QList<OrderDocumentData>> all = list(db, filter, sort);
        if (!all)
            return all.error();
        for (OrderDocumentData& d : all.value())
            if (!each(std::move(d)))
                break;
        return {};
    }
    const DbResult<DocumentOwnDetails> own = ownDetails(db);
    if (!own)
        return own.error();
    // condition() fills params with the values for the placeholders of the text it returns, so
    // both must reach the same query.
    QVariantList params;
    const QString where = filter.condition(db.backend(), params);
    // The select list runs in the order the offsets below expect: the order, the payer's account,
    // the payee's account, the contractor. The LEFT JOINs keep an order whose account or bank row
    // is missing.
    const QString sql =
        QStringLiteral("SELECT ") + OrderRecords::columns() + QStringLiteral(", ") +
        accountColumns("payer", "payer_bank") + QStringLiteral(", ") +
        accountColumns("payee", "payee_bank") +
        QStringLiteral(", contractor.inn, contractor.full_name, contractor.kpp ") +
        filter.tables() +
        QStringLiteral("LEFT JOIN account AS payer ON payer.id = payment.my_account "
                       "LEFT JOIN bank AS payer_bank ON payer_bank.id = payer.id_bank "
                       "LEFT JOIN account AS payee ON payee.id = payment.org_account "
                       "LEFT JOIN bank AS payee_bank ON payee_bank.id = payee.id_bank WHERE ") +
        where + orderBy(sort);
    DbResult<QSqlQuery> read = db.query(sql, params);
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    OrderRecords::RowReader order;
    // Each group starts where the one before it ends: the payee's account 6 columns after the
    // payer's, the contractor 12 after it.
    constexpr int Payer = OrderRecords::ColumnCount;
    constexpr int Payee = Payer + AccountColumnCount;
    constexpr int Contractor = Payee + AccountColumnCount;
    while (q.next()) {
        OrderDocumentData d;
        d.order = order(q);
        d.organisation = own.value();
        d.payerAccount = accountOf(q, Payer);
        d.payeeAccount = accountOf(q, Payee);
        d.payee = {q.value(Contractor).toString(), q.value(Contractor + 1).toString(),
                   q.value(Contractor + 2).toString()};
        // A stop asked for by the callback still returns success, so a caller that must tell it
        // from a full read has to remember it.
        if (!each(std::move(d)))
            break;
    }
    return {};
}

DbResult<QList<OrderDocumentData>> OrderDocuments::list(Database& db, const OrderFilter& filter,
                                                        OrderRecords::Sort sort) {
    QList<OrderDocumentData> all;
    const auto keep = [&all](OrderDocumentData&& d) {
        all.append(std::move(d));
        return true;
    };
    // This limit must match the test in each(); otherwise the two could call each other without
    // end.
    if (!filter.ids || filter.ids->size() <= OrderRecords::IdsPerRead) {
        if (const DbResult<void> read = each(db, filter, sort, keep); !read)
            return read.error();
        return all;
    }
    // With a limit of 500, for example, 1200 ids would be read as 500, 500 and 200. Every batch
    // keeps the filter's other conditions and reads the own details again.
    for (qsizetype at = 0; at < filter.ids->size(); at += OrderRecords::IdsPerRead) {
        OrderFilter part = filter;
        part.ids = filter.ids->mid(at, OrderRecords::IdsPerRead);
        if (const DbResult<void> read = each(db, part, sort, keep); !read)
            return read.error();
    }
    // Each batch arrives sorted only within itself: dates 1, 5 from one and 3 from the next stand
    // as 1, 5, 3 until this sort makes them 1, 3, 5. The keys are those of orderBy().
    const bool byNumber = sort == OrderRecords::Sort::DateNumberAndId;
    std::stable_sort(all.begin(), all.end(),
                     [byNumber](const OrderDocumentData& a, const OrderDocumentData& b) {
                         if (a.order.date != b.order.date)
                             return a.order.date < b.order.date;
                         if (byNumber && a.order.number != b.order.number)
                             return a.order.number < b.order.number;
                         return a.order.id < b.order.id;
                     });
    return all;
}

DbResult<std::optional<OrderDocumentData>> OrderDocuments::read(Database& db, qint64 id) {
    OrderFilter filter;
    // Without this the filter's default marks would decide whether the order is found.
    filter.marks = OrderFilter::Marks::Any;
    filter.ids = QList<qint64>{id};
    DbResult<QList<OrderDocumentData>> read = list(db, filter, OrderRecords::Sort::DateAndId);
    if (!read)
        return read.error();
    // An empty optional is a successful read that found no such order; a failed read has returned
    // its error above.
    if (read.value().isEmpty())
        return std::optional<OrderDocumentData>();
    return std::optional<OrderDocumentData>(std::move(read.value().first()));
}
