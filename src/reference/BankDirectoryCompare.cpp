/*
 * Compares the bank book with the loaded directory of BIKs and copies directory values into the
 * banks chosen from that comparison. differences() reads the whole directory into a hash and walks
 * the banks once, keeping those that disagree. update() takes such a list and looks each bank up
 * again inside one transaction. The row version read by the first step travels in Difference to
 * the second, which hands it to the database with the write.
 */
#include "reference/BankDirectoryCompare.h"

#include "data/Database.h"
#include "reference/BicDirectoryRecords.h"

#include <QSqlQuery>

// Gives, for example, "отличается: наименование, кор.счет" when the name and the account differ.
// An unknown BIK has no fields to list, so it gets its own text.
QString BankDirectoryCompare::Difference::summary() const {
    if (!known)
        return QStringLiteral("БИК нет в справочнике");
    return QStringLiteral("отличается: ") + fields.join(QStringLiteral(", "));
}

DbResult<QList<BankDirectoryCompare::Difference>> BankDirectoryCompare::differences(Database& db) {
    const DbResult<QHash<QString, BicEntry>> read = BicDirectoryRecords::all(db);
    if (!read)
        return read.error();
    const QHash<QString, BicEntry>& directory = read.value();
    DbResult<QSqlQuery> banks =
        db.query(QStringLiteral("SELECT id, name, sity, bik, k_account, row_version FROM bank "
                                "WHERE isdelete=0 AND bik<>'' ORDER BY id"));
    if (!banks)
        return banks.error();
    QSqlQuery& q = banks.value();
    QList<Difference> result;
    while (q.next()) {
        Difference d;
        d.bankId = q.value(0).toLongLong();
        d.name = q.value(1).toString();
        d.bik = q.value(3).toString();
        d.rowVersion = q.value(5).toLongLong();
        const auto entry = directory.constFind(d.bik);
        // A bank whose BIK is missing from the directory is listed with an empty `fields`; only
        // `known` tells it apart.
        if (entry == directory.constEnd()) {
            d.known = false;
        } else {
            if (entry->name != d.name)
                d.fields << QStringLiteral("наименование");
            // update() writes the same city() text that is compared here; if the two drifted
            // apart, an updated bank would be listed again.
            if (entry->city() != q.value(2).toString())
                d.fields << QStringLiteral("местонахождение");
            if (entry->corrAccount != q.value(4).toString())
                d.fields << QStringLiteral("кор.счет");
            if (d.fields.isEmpty())
                continue;
        }
        result << d;
    }
    return result;
}

DbResult<void> BankDirectoryCompare::update(Database& db, const QList<Difference>& banks) {
    if (const DbResult<void> begun = db.transaction(); !begun)
        return begun;
    // The result of the rollback is dropped so that the caller gets the error that stopped the
    // update.
    const auto undo = [&db](const DbError& error) -> DbResult<void> {
        (void)db.rollback();
        return error;
    };
    for (const Difference& bank : banks) {
        const qint64 id = bank.bankId;
        // The BIK is read afresh from the row, so the entry follows what the bank holds now and
        // not the BIK in the list.
        const DbResult<QVariant> bik =
            db.scalar(QStringLiteral("SELECT bik FROM bank WHERE id=?"), {id});
        if (!bik)
            return undo(bik.error());
        if (bik.value().toString().isEmpty())
            continue;
        const DbResult<std::optional<BicEntry>> entry =
            BicDirectoryRecords::find(db, bik.value().toString());
        if (!entry)
            return undo(entry.error());
        // A BIK the directory lacks gives nothing to copy; the bank is passed over and the others
        // still go through.
        if (!entry.value())
            continue;
        const BicEntry& e = *entry.value();
        if (const DbResult<void> written = db.update(QStringLiteral("bank"), id,
                                                     {{QStringLiteral("name"), e.name},
                                                      {QStringLiteral("sity"), e.city()},
                                                      {QStringLiteral("k_account"), e.corrAccount}},
                                                     bank.rowVersion);
            !written)
            return undo(written.error());
    }
    return db.commit();
}
