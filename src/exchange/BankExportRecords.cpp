#include "exchange/BankExportRecords.h"

#include "data/Database.h"
#include "orders/LineBreaks.h"
#include "printing/LoadPaymentDocument.h"

#include <QSqlQuery>

namespace {

// A text on one line: each line break, whatever its form, becomes one space.
QString oneLine(const QString& text) {
    return JoinedLines(text);
}

BankParty partyOf(const PartyDetails& d, const QString& text, const QString& bankName,
                  const QString& bankCity) {
    BankParty p;
    p.text = oneLine(text).trimmed();
    p.inn = oneLine(d.Inn);
    p.kpp = oneLine(d.Kpp);
    p.name = oneLine(d.Name);
    p.account = oneLine(d.Account);
    p.bankName = oneLine(bankName);
    p.bankCity = oneLine(bankCity);
    p.bik = oneLine(d.Bank.Bik);
    p.corrAccount = oneLine(d.Bank.CorrAccount);
    return p;
}

} // namespace

DbResult<QList<OwnAccount>> BankExportRecords::ownAccounts(Database& db) {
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
    return n.value().toLongLong() > 0;
}

DbResult<QList<OrderToExport>> BankExportRecords::orders(Database& db, const QDate& from,
                                                         const QDate& to,
                                                         const QString& accountNumber) {
    DbResult<QSqlQuery> read = db.query(
        QStringLiteral("SELECT payment.id, payment.sum, payment.commenting, "
                       "payer_bank.name, payer_bank.sity, payee_bank.name, payee_bank.sity "
                       "FROM payment "
                       "INNER JOIN account AS payer ON payer.id = payment.my_account "
                       "LEFT JOIN bank AS payer_bank ON payer_bank.id = payer.id_bank "
                       "LEFT JOIN account AS payee ON payee.id = payment.org_account "
                       "LEFT JOIN bank AS payee_bank ON payee_bank.id = payee.id_bank "
                       "WHERE payment.isdelete = 0 AND payment.data_plat >= ? "
                       "AND payment.data_plat <= ? AND payer.id_org = 0 AND payer.r_account = ? "
                       "ORDER BY payment.data_plat, payment.number, payment.id"),
        {Database::isoDate(from), Database::isoDate(to), accountNumber});
    if (!read)
        return read.error();
    QSqlQuery& q = read.value();

    struct Row {
        qint64 id;
        Money sum;
        QString commenting, payerBank, payerCity, payeeBank, payeeCity;
    };
    QList<Row> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), Money::fromReal(q.value(1).toDouble()),
                     q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                     q.value(5).toString(), q.value(6).toString()});

    QList<OrderToExport> orders;
    for (const Row& r : rows) {
        // The texts the printed form shows come from the document assembly itself.
        const DbResult<std::optional<PaymentDocument>> loaded = LoadPaymentDocument(db, r.id);
        if (!loaded)
            return loaded.error();
        const std::optional<PaymentDocument>& doc = loaded.value();
        if (!doc)
            continue; // marked or gone between the two reads
        OrderToExport o;
        o.paymentId = r.id;
        o.ownPurpose = r.commenting;
        BankOrder& b = o.order;
        b.number = QString::number(doc->Number);
        b.date = QDate::fromString(doc->PaymentDate, QStringLiteral("dd.MM.yyyy"));
        b.sum = r.sum;
        b.payer = partyOf(doc->Payer, doc->PayerText, r.payerBank, r.payerCity);
        b.payee = partyOf(doc->Payee, doc->PayeeText, r.payeeBank, r.payeeCity);
        b.kind = oneLine(doc->PaymentKind);
        b.operationKind = doc->OperationKind;
        b.priority = oneLine(doc->Queue);
        // The unbroken text: the form breaks a word wider than its box inside it.
        b.purpose = oneLine(doc->PurposeWhole).trimmed();
        b.budget = doc->Budget;
        orders.append(std::move(o));
    }
    return orders;
}
