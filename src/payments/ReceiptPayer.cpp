/*
 * Makes a contractor out of the payer named in a bank statement row, together with the payer's
 * bank and account where the row gives them, and then links receipts to that contractor. The order
 * of steps follows the ids: the account row needs both the bank and the contractor, and the
 * linking needs the contractor. All writes share one transaction, so a failure at any step leaves
 * none of them behind. A refusal is not an error: it returns a result with the reason in why,
 * whereas database failures come back as DbError.
 */
#include "payments/ReceiptPayer.h"

#include "books/AccountRecords.h"
#include "books/ContractorRecords.h"
#include "data/Database.h"
#include "reference/BicDirectoryRecords.h"

DbResult<ReceiptPayer::Added> ReceiptPayer::add(Database& db, const StatementDocRow& r,
                                                QString* why) {
    Added added;
    if (r.contractorId != 0) {
        *why = QStringLiteral("плательщик уже есть среди контрагентов: ") + r.contractorName;
        return added;
    }
    if (r.otherName.trimmed().isEmpty()) {
        *why = QStringLiteral("в выписке не указано наименование плательщика");
        return added;
    }
    // Both refusals come before this point, so they have nothing to roll back. The bank lookup
    // falls inside the transaction, together with the insert that depends on its answer.
    if (const DbResult<void> begun = db.transaction(Database::Lock::Immediate); !begun)
        return begun.error();
    // The rollback's own result is dropped so that the caller gets the error that stopped the
    // work.
    const auto failed = [&db](const DbError& error) {
        (void)db.rollback();
        return DbResult<Added>(error);
    };

    if (!r.otherBik.isEmpty()) {
        const DbResult<qint64> bank = StatementRecords::bankByBik(db, r.otherBik);
        if (!bank)
            return failed(bank.error());
        added.bankId = bank.value();
    }
    // A bankId of 0 here means that no bank with this BIK was found; a known bank is reused and
    // its row left unchanged.
    if (added.bankId == 0 && !r.otherBik.isEmpty()) {
        const DbResult<std::optional<BicEntry>> entry = BicDirectoryRecords::find(db, r.otherBik);
        if (!entry)
            return failed(entry.error());
        QVariantMap bank{{QStringLiteral("bik"), r.otherBik},
                         {QStringLiteral("name"), r.otherBank}};
        // A directory entry replaces the whole map, including the bank name from the statement;
        // without one, the new bank gets only the BIK and that name.
        if (entry.value()) {
            const BicEntry& e = *entry.value();
            bank = {{QStringLiteral("bik"), e.bik},
                    {QStringLiteral("name"), e.name},
                    {QStringLiteral("sity"), e.city()},
                    {QStringLiteral("k_account"), e.corrAccount},
                    {QStringLiteral("address"), e.address}};
            added.fromDirectory = true;
        }
        const DbResult<qint64> made = db.insert(QStringLiteral("bank"), bank);
        if (!made)
            return failed(made.error());
        added.bankId = made.value();
        added.bankMade = true;
    }

    const QString name = r.otherName.trimmed();
    // The short name keeps the first 50 characters and full_name the whole: a 60-character name
    // loses its last 10 only in name.
    const DbResult<qint64> contractor =
        ContractorRecords::insert(db, {{QStringLiteral("name"), name.left(50)},
                                       {QStringLiteral("full_name"), name},
                                       {QStringLiteral("inn"), r.otherInn},
                                       {QStringLiteral("kpp"), r.otherKpp}});
    if (!contractor)
        return failed(contractor.error());
    added.contractorId = contractor.value();
    // Without an account number the contractor is still made, just with no account row.
    if (!r.otherAccount.isEmpty()) {
        const DbResult<qint64> account =
            AccountRecords::insert(db, {{QStringLiteral("name"), QStringLiteral("Расчетный")},
                                        {QStringLiteral("r_account"), r.otherAccount},
                                        {QStringLiteral("id_bank"), added.bankId},
                                        {QStringLiteral("id_org"), added.contractorId}});
        if (!account)
            return failed(account.error());
        added.accountId = account.value();
    }
    if (const DbResult<void> linked =
            StatementRecords::linkReceipts(db, r.otherAccount, r.otherInn, added.contractorId);
        !linked)
        return failed(linked.error());
    if (const DbResult<void> committed = db.commit(); !committed)
        return failed(committed.error());
    return added;
}
