/*
 * Reads own accounts and stored payment orders from the database and turns each order into the
 * record that the checks and the exchange file work on. The orders come from OrderDocuments one at
 * a time; fromDocument() converts each and the result goes straight to the caller's callback,
 * whose answer decides whether the read goes on. orders() is the same read with a callback that
 * collects. Values pass through oneLine() on the way, because a line break inside a value would
 * split its line in the file.
 */
#include "exchange/BankExportRecords.h"

#include "data/Database.h"
#include "orders/LineBreaks.h"
#include "orders/OrderDocuments.h"
#include "orders/OrderTexts.h"

#include <QSqlQuery>

namespace {

// A text on one line: each line break, whatever its form, becomes one space.
QString oneLine(const QString& text) {
    return JoinedLines(text);
}

// Trims only the composed text. The other values keep their outer spaces, so the checks see them:
// an INN with a trailing space is refused for its length.
BankParty partyOf(const QString& text, const QString& inn, const QString& kpp, const QString& name,
                  const DocumentAccount& account) {
    BankParty p;
    p.text = oneLine(text).trimmed();
    p.inn = oneLine(inn);
    p.kpp = oneLine(kpp);
    p.name = oneLine(name);
    p.account = oneLine(account.number);
    p.bankName = oneLine(account.bankName);
    p.bankCity = oneLine(account.bankCity);
    p.bik = oneLine(account.bik);
    p.corrAccount = oneLine(account.corrAccount);
    return p;
}

} // namespace

DbResult<QList<OwnAccount>> BankExportRecords::ownAccounts(Database& db) {
    // The LEFT JOIN keeps an account without a bank, whose bank name then reads as empty. The loop
    // takes columns by position, so a change to the SELECT list must be matched there.
    DbResult<QSqlQuery> read = db.query(QStringLiteral(
        "SELECT account.id, account.name, account.r_account, bank.name, account.isdefault "
        "FROM account LEFT JOIN bank ON bank.id = account.id_bank "
        "WHERE account.id_org = 0 AND account.isdelete = 0 "
        "ORDER BY account.isdefault DESC, account.id"));
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    QList<OwnAccount> accounts;
    while (q.next())
        accounts.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toInt() != 0});
    return accounts;
}

DbResult<bool> BankExportRecords::isOwnAccount(Database& db, const QString& number) {
    const DbResult<QVariant> n =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM account WHERE id_org = 0 AND r_account = ?"),
                  {number});
    if (!n)
        return n.error();
    // Several accounts with the same number still count as one "yes".
    return n.value().toLongLong() > 0;
}

OrderToExport BankExportRecords::fromDocument(const OrderDocumentData& d) {
    // The bank file carries the older layout's texts, unbroken: no box of the form is fitted.
    constexpr FormLayout Layout = FormLayout::Older;
    OrderToExport o;
    o.paymentId = d.order.id;
    // Kept apart from b.purpose, which gets the tax sentence added, so that an order with nothing
    // typed can be told from one with a purpose.
    o.ownPurpose = d.order.commenting;
    BankOrder& b = o.order;
    b.number = QString::number(d.order.number);
    b.date = d.order.date;
    b.sum = d.order.sum;
    b.payer = partyOf(OrderTexts::payerText(d, Layout), d.organisation.inn, OrderTexts::payerKpp(d),
                      d.organisation.name, d.payerAccount);
    b.payee = partyOf(OrderTexts::payeeText(d, Layout), d.payee.inn, OrderTexts::payeeKpp(d),
                      d.payee.fullName, d.payeeAccount);
    b.kind = oneLine(d.order.aspect);
    b.operationKind = QStringLiteral("01");
    b.priority = QString::number(d.order.queue);
    b.purpose = oneLine(OrderTexts::purposeWhole(d)).trimmed();
    b.budget = d.order.budget;
    return o;
}

DbResult<void> BankExportRecords::each(Database& db, const QDate& from, const QDate& to,
                                       const QString& accountNumber, const QList<qint64>& onlyIds,
                                       const EachOrder& each) {
    // An empty `onlyIds` means no restriction, so the filter's ids are set only for a filled list.
    OrderFilter filter = OrderFilter::interval(from, to);
    filter.ownAccount = accountNumber;
    if (!onlyIds.isEmpty())
        filter.ids = onlyIds;
    // Inside the lambda `each` is the callback parameter, which hides the method of that name, so
    // this is no recursion. Its result is passed on, and false ends the read.
    return OrderDocuments::each(db, filter, OrderRecords::Sort::DateNumberAndId,
                                [&each](OrderDocumentData&& d) { return each(fromDocument(d)); });
}

DbResult<QList<OrderToExport>> BankExportRecords::orders(Database& db, const QDate& from,
                                                         const QDate& to,
                                                         const QString& accountNumber,
                                                         const QList<qint64>& onlyIds) {
    QList<OrderToExport> orders;
    // The callback returns true each time, so it never cuts the read short. If the read fails, the
    // orders gathered so far are dropped and only the error is returned.
    const DbResult<void> read =
        each(db, from, to, accountNumber, onlyIds, [&orders](OrderToExport&& o) {
            orders.append(std::move(o));
            return true;
        });
    if (!read)
        return read.error();
    return orders;
}
