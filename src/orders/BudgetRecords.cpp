/*
 * Reads the INN and KPP of the organisation or of a contractor, and finds or makes the rows the
 * single tax payment is sent to. singleTaxPayee() opens a transaction and runs findOrMake(), which
 * settles the bank, then the contractor, then the account, since the account row needs the ids of
 * the other two. Each step searches first and inserts when the search gives 0.
 */
#include "orders/BudgetRecords.h"

#include "books/ContractorRecords.h"
#include "data/Database.h"

#include <QSqlQuery>

namespace {

DbResult<TaxIds> taxIds(Database& db, const QString& sql, const QVariantList& params) {
    DbResult<QSqlQuery> q = db.query(sql, params);
    if (!q)
        return q.error();
    TaxIds ids;
    // With no row both texts stay empty, which a caller cannot tell from a row with blank numbers.
    // The query must give the INN first and the KPP second.
    if (q.value().next()) {
        ids.inn = q.value().value(0).toString().trimmed();
        ids.kpp = q.value().value(1).toString().trimmed();
    }
    return ids;
}

// The id of the first unmarked row `sql` finds, or 0.
DbResult<qint64> findId(Database& db, const QString& sql, const QVariantList& params) {
    DbResult<QVariant> id = db.scalar(sql, params);
    if (!id)
        return id.error();
    return id.value().isValid() ? id.value().toLongLong() : qint64(0);
}

// The unmarked group "Бюджет" of a grouped book, made when missing.
DbResult<qint64> budgetGroup(Database& db, const QString& table) {
    // The table is one of the program's two group tables.
    DbResult<qint64> id = findId(
        db,
        QStringLiteral("SELECT id FROM %1 WHERE name = ? AND isdelete = 0 ORDER BY id").arg(table),
        {BudgetRules::BudgetGroup});
    // Hands back a failed search as well as a group already there; the insert below is reached
    // when the search succeeded and gave 0.
    if (!id || id.value() != 0)
        return id;
    return db.insert(table, {{QStringLiteral("name"), BudgetRules::BudgetGroup}});
}

DbResult<BudgetRecords::SingleTaxPayee> findOrMake(Database& db) {
    DbResult<qint64> bank =
        findId(db, QStringLiteral("SELECT id FROM bank WHERE bik = ? AND isdelete = 0 ORDER BY id"),
               {BudgetRules::TreasuryBik});
    if (!bank)
        return bank.error();
    // After this block `bank` holds the id whether the row was found or made. The group is looked
    // up for a new bank alone, so an existing bank keeps the group it is in.
    if (bank.value() == 0) {
        const DbResult<qint64> group = budgetGroup(db, QStringLiteral("fieldsbank"));
        if (!group)
            return group.error();
        bank = db.insert(QStringLiteral("bank"),
                         {{QStringLiteral("id_field"), group.value()},
                          {QStringLiteral("name"), BudgetRules::TreasuryBankName},
                          {QStringLiteral("sity"), BudgetRules::TreasuryBankCity},
                          {QStringLiteral("bik"), BudgetRules::TreasuryBik},
                          {QStringLiteral("k_account"), BudgetRules::TreasuryCorrAccount}});
        if (!bank)
            return bank.error();
    }

    DbResult<qint64> payee = findId(
        db,
        QStringLiteral("SELECT id FROM contractor WHERE inn = ? AND kpp = ? AND isdelete = 0 "
                       "ORDER BY id"),
        {BudgetRules::TreasuryInn, BudgetRules::TreasuryKpp});
    if (!payee)
        return payee.error();
    if (payee.value() == 0) {
        const DbResult<qint64> group = budgetGroup(db, QStringLiteral("fieldscontractor"));
        if (!group)
            return group.error();
        payee =
            ContractorRecords::insert(db, {{QStringLiteral("id_field"), group.value()},
                                           {QStringLiteral("name"), BudgetRules::TreasuryName},
                                           {QStringLiteral("full_name"), BudgetRules::TreasuryName},
                                           {QStringLiteral("inn"), BudgetRules::TreasuryInn},
                                           {QStringLiteral("kpp"), BudgetRules::TreasuryKpp}});
        if (!payee)
            return payee.error();
    }

    // Owner, number and bank must match together: the same number under another bank row does not
    // count, and a new account is made beside it.
    DbResult<qint64> account =
        findId(db,
               QStringLiteral("SELECT id FROM account WHERE id_org = ? AND r_account = ? AND "
                              "id_bank = ? AND isdelete = 0 ORDER BY id"),
               {payee.value(), BudgetRules::TreasuryAccount, bank.value()});
    if (!account)
        return account.error();
    if (account.value() == 0) {
        account = db.insert(QStringLiteral("account"),
                            {{QStringLiteral("name"), QStringLiteral("Единый налоговый счет")},
                             {QStringLiteral("r_account"), BudgetRules::TreasuryAccount},
                             {QStringLiteral("id_bank"), bank.value()},
                             {QStringLiteral("id_org"), payee.value()}});
        if (!account)
            return account.error();
    }

    // Read after the account step, so that an account made just above is already there to be read
    // with the payee.
    DbResult<ChosenContractor> chosen =
        ContractorRecords::asPayee(db, payee.value(), BudgetRules::TreasuryName);
    if (!chosen)
        return chosen.error();
    return BudgetRecords::SingleTaxPayee{chosen.value(), account.value()};
}

} // namespace

DbResult<TaxIds> BudgetRecords::own(Database& db) {
    return taxIds(db, QStringLiteral("SELECT inn, kpp FROM org_info ORDER BY id LIMIT 1"), {});
}

// There is no isdelete condition here: a contractor marked as deleted still gives its numbers.
DbResult<TaxIds> BudgetRecords::contractor(Database& db, qint64 contractorId) {
    return taxIds(db, QStringLiteral("SELECT inn, kpp FROM contractor WHERE id = ?"),
                  {contractorId});
}

DbResult<BudgetRecords::SingleTaxPayee> BudgetRecords::singleTaxPayee(Database& db) {
    if (const DbResult<void> begun = db.transaction(Database::Lock::Immediate); !begun)
        return begun.error();
    DbResult<SingleTaxPayee> made = findOrMake(db);
    // If the contractor insert fails after a bank was made, the rollback takes the bank back too.
    // Its own result is dropped so that the caller gets the first error.
    if (!made) {
        (void)db.rollback();
        return made;
    }
    // Without a commit the ids in `made` would point at rows that are not kept, so the commit's
    // error is returned instead.
    if (const DbResult<void> committed = db.commit(); !committed) {
        (void)db.rollback();
        return committed.error();
    }
    return made;
}
