#pragma once

#include "orders/EditorVerdict.h"

#include <QString>

// The checks of the account editors: a name and a bank are required; the account number goes
// through its control check against the bank's BIK, which is asked about before saving, and an
// empty one is accepted.
class AccountRules {
public:
    enum Field { Name = 0, Number, Bank };

    static constexpr int MaxLength = 50;
    static constexpr int NumberLength = 20;

    static inline const QString NameMissing =
        QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ расчетного счета.");
    static inline const QString BankMissing =
        QStringLiteral("Необходимо выбрать банк, в котором открыт расчетный счет.");

    // `bankId` is the id of the chosen bank, 0 while none is chosen; `bik` is that bank's BIK.
    static EditorVerdict check(const QString& name, const QString& number, const QString& bankName,
                               qint64 bankId, const QString& bik);
};
