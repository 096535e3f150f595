/*
 * Collects the doubtful numbers of an order as sentences in one list: the payer's account, the
 * payee's account, then the two INNs. A number that fails its check adds a line and the work goes
 * on, while a query that fails ends it with the error and the list is dropped. ControlChecks
 * judges the numbers; the code here reads them and words the result.
 */
#include "orders/PaymentChecks.h"

#include "data/Database.h"
#include "orders/ControlChecks.h"

#include <QSqlQuery>

namespace {

// A sentence continued after a colon: its first word in lower case, unless it is an
// abbreviation ("ИНН").
QString lowerFirst(const QString& text) {
    // The second letter decides: "Счет" becomes "счет", while "ИНН" stays as it is.
    if (text.size() < 2 || text[1].isUpper())
        return text;
    return text.left(1).toLower() + text.mid(1);
}

// An account's number with its bank's BIK.
DbResult<void> checkAccount(Database& db, qint64 accountId, const QString& whose,
                            QStringList& problems) {
    // The LEFT JOIN keeps an account whose bank row is missing; its BIK is then checked as an
    // empty string.
    DbResult<QSqlQuery> read = db.query(QStringLiteral("SELECT account.r_account, bank.bik FROM "
                                                       "account LEFT JOIN bank ON bank.id = "
                                                       "account.id_bank WHERE account.id = ?"),
                                        {accountId});
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();
    if (!q.next())
        return {};
    const QString number = q.value(0).toString();
    const QString problem = ControlChecks::account(q.value(1).toString(), number);
    if (!number.isEmpty() && !problem.isEmpty())
        problems << QStringLiteral("%1 %2: %3").arg(whose, number, lowerFirst(problem));
    return {};
}

// A NULL from the database turns into an empty string here, so it is passed over like an INN left
// blank.
void checkInn(const QVariant& inn, const QString& whose, QStringList& problems) {
    const QString text = inn.toString();
    const QString problem = ControlChecks::inn(text);
    if (!text.isEmpty() && !problem.isEmpty())
        problems << QStringLiteral("%1: %2").arg(whose, lowerFirst(problem));
}

} // namespace

DbResult<QStringList> PaymentChecks::problems(Database& db, const PaymentOrder& order) {
    QStringList problems;
    if (auto r = checkAccount(db, order.myAccount, QStringLiteral("Счет плательщика"), problems);
        !r)
        return r.error();
    if (auto r = checkAccount(db, order.orgAccount, QStringLiteral("Счет получателя"), problems);
        !r)
        return r.error();
    // The payer's INN comes from the org_info row with the lowest id, not from the order.
    const DbResult<QVariant> own =
        db.scalar(QStringLiteral("SELECT inn FROM org_info ORDER BY id LIMIT 1"));
    if (!own)
        return own.error();
    checkInn(own.value(), QStringLiteral("ИНН плательщика"), problems);
    const DbResult<QVariant> payee =
        db.scalar(QStringLiteral("SELECT inn FROM contractor WHERE id = ?"), {order.idOrg});
    if (!payee)
        return payee.error();
    checkInn(payee.value(), QStringLiteral("ИНН получателя"), problems);
    return problems;
}
