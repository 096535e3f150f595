#include "reference/BankDirectoryCompare.h"

#include "data/Database.h"
#include "reference/BicDirectoryRecords.h"

#include <QSqlQuery>

QString BankDirectoryCompare::Difference::summary() const {
    if (!known)
        return QStringLiteral("БИК нет в справочнике");
    return QStringLiteral("отличается: ") + fields.join(QStringLiteral(", "));
}

QList<BankDirectoryCompare::Difference> BankDirectoryCompare::differences(Database& db) {
    QList<Difference> result;
    const QHash<QString, BicEntry> directory = BicDirectoryRecords::all(db);
    if (db.hasError())
        return result;
    QSqlQuery q = db.query(QStringLiteral("SELECT id, name, sity, bik, k_account FROM bank WHERE "
                                          "isdelete=0 AND bik<>'' ORDER BY id"));
    while (q.isActive() && q.next()) {
        Difference d;
        d.bankId = q.value(0).toLongLong();
        d.name = q.value(1).toString();
        d.bik = q.value(3).toString();
        const auto entry = directory.constFind(d.bik);
        if (entry == directory.constEnd()) {
            d.known = false;
        } else {
            if (entry->name != d.name)
                d.fields << QStringLiteral("наименование");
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

bool BankDirectoryCompare::update(Database& db, const QList<qint64>& ids) {
    if (!db.transaction())
        return false;
    for (qint64 id : ids) {
        const QString bik =
            db.scalar(QStringLiteral("SELECT bik FROM bank WHERE id=?"), {id}).toString();
        const auto entry = bik.isEmpty() ? std::nullopt : BicDirectoryRecords::find(db, bik);
        if (db.hasError())
            break;
        if (!entry)
            continue;
        if (!db.update(QStringLiteral("bank"), id,
                       {{QStringLiteral("name"), entry->name},
                        {QStringLiteral("sity"), entry->city()},
                        {QStringLiteral("k_account"), entry->corrAccount}}))
            break;
    }
    if (db.hasError()) {
        // A successful rollback leaves the failure that stopped the update pending.
        db.rollback();
        return false;
    }
    return db.commit();
}
