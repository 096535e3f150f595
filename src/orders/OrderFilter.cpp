#include "orders/OrderFilter.h"

namespace {

// Half a kopeck: the REAL amounts of the file are compared to the kopeck whatever their
// binary fraction.
constexpr double HalfKopeck = 0.005;

} // namespace

OrderFilter OrderFilter::interval(const QDate& from, const QDate& to) {
    OrderFilter f;
    f.from = from;
    f.to = to;
    return f;
}

QString OrderFilter::condition(Database::Backend backend, QVariantList& params) const {
    QStringList parts;
    if (marks != Marks::Any)
        parts << (marks == Marks::Unmarked ? QStringLiteral("payment.isdelete = 0")
                                           : QStringLiteral("payment.isdelete <> 0"));
    if (from.isValid()) {
        parts << QStringLiteral("payment.data_plat >= ?");
        params << Database::isoDate(from);
    }
    if (to.isValid()) {
        parts << QStringLiteral("payment.data_plat <= ?");
        params << Database::isoDate(to);
    }
    if (!ownAccount.isEmpty()) {
        parts << QStringLiteral("payment.my_account IN (SELECT account.id FROM account WHERE "
                                "account.id_org = 0 AND account.r_account = ?)");
        params << ownAccount;
    }
    if (contractorId != 0) {
        parts << QStringLiteral("payment.id_org = ?");
        params << contractorId;
    }
    if (ids) {
        if (ids->isEmpty()) {
            parts << QStringLiteral("1 = 0");
        } else {
            // Ids are numbers, written into the statement as the program formats them: that
            // spares binding hundreds of values.
            QString in = QStringLiteral("payment.id IN (");
            in.reserve(in.size() + ids->size() * 8);
            for (qsizetype i = 0; i < ids->size(); ++i) {
                if (i)
                    in += u',';
                in += QString::number(ids->at(i));
            }
            parts << in + u')';
        }
    }
    if (number) {
        parts << QStringLiteral("payment.number = ?");
        params << *number;
    }
    if (sumFrom) {
        parts << QStringLiteral("payment.sum > ?");
        params << sumFrom->toReal() - HalfKopeck;
    }
    if (sumTo) {
        parts << QStringLiteral("payment.sum < ?");
        params << sumTo->toReal() + HalfKopeck;
    }
    if (!purpose.isEmpty()) {
        parts << Database::containsText(backend, QStringLiteral("payment.commenting"));
        params << purpose;
    }
    if (bankState) {
        parts << QStringLiteral("payment.bank_state = ?");
        params << int(*bankState);
    }
    if (parts.isEmpty())
        return QStringLiteral("1 = 1");
    return parts.join(QStringLiteral(" AND "));
}

QString OrderFilter::tables() const {
    return payeeListed ? QStringLiteral("FROM payment INNER JOIN contractor ON "
                                        "contractor.id = payment.id_org ")
                       : QStringLiteral("FROM payment LEFT JOIN contractor ON "
                                        "contractor.id = payment.id_org ");
}

QString OrderFilter::countedTables() const {
    // The payee is joined by its primary key, so a left join neither adds nor drops an order:
    // the orders are counted without it.
    return payeeListed ? tables() : QStringLiteral("FROM payment ");
}
