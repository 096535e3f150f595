/*
 * Looks up the accounts and INNs an order points to and gathers a sentence for each one
 * ControlChecks objects to. The checks append to one list in a fixed order, accounts before INNs
 * and payer before payee.
 */
#include "payments/PaymentChecks.h"

#include "data/Database.h"
#include "reference/ControlChecks.h"

#include <QSqlQuery>

namespace {

// A sentence continued after a colon: its first word in lower case, unless it is an
// abbreviation ("ИНН").
QString lowerFirst(const QString& text) {
    // Looks at the second letter: "Неверный" becomes "неверный", while "ИНН" stays. A text under
    // two characters is returned as it is.
    if (text.size() < 2 || text[1].isUpper())
        return text;
    return text.left(1).toLower() + text.mid(1);
}

// An account's number with its bank's BIK.
void checkAccount(Database& db, qint64 accountId, const QString& whose, QStringList& problems) {
    // The left join keeps an account whose bank row is missing; its BIK then reads as empty text.
    QSqlQuery q = db.query(QStringLiteral("SELECT account.r_account, bank.bik FROM account LEFT "
                                          "JOIN bank ON bank.id = account.id_bank WHERE "
                                          "account.id = ?"),
                           {accountId});
    if (!q.isActive() || !q.next())
        return;
    const QString number = q.value(0).toString();
    // An empty number is not reported, whatever the check says of it.
    const QString problem = ControlChecks::account(q.value(1).toString(), number);
    if (!number.isEmpty() && !problem.isEmpty())
        problems << QStringLiteral("%1 %2: %3").arg(whose, number, lowerFirst(problem));
}

void checkInn(const QVariant& inn, const QString& whose, QStringList& problems) {
    const QString text = inn.toString();
    const QString problem = ControlChecks::inn(text);
    if (!text.isEmpty() && !problem.isEmpty())
        problems << QStringLiteral("%1: %2").arg(whose, lowerFirst(problem));
}

} // namespace

QStringList PaymentChecks::problems(Database& db, const PaymentOrder& order) {
    QStringList problems;
    checkAccount(db, order.myAccount, QStringLiteral("Счет плательщика"), problems);
    checkAccount(db, order.orgAccount, QStringLiteral("Счет получателя"), problems);
    // The payer is the organisation's first row by id, not something the order names.
    checkInn(db.scalar(QStringLiteral("SELECT inn FROM org_info ORDER BY id LIMIT 1")),
             QStringLiteral("ИНН плательщика"), problems);
    checkInn(db.scalar(QStringLiteral("SELECT inn FROM contractor WHERE id = ?"), {order.idOrg}),
             QStringLiteral("ИНН получателя"), problems);
    return problems;
}
