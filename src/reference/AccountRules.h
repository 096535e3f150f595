#pragma once

#include "reference/EditorVerdict.h"

#include <QString>

// The checks of the account editors: a name and a bank are required; an account number that is
// not 20 characters long is only a warning, and an empty one is accepted.
class AccountRules {
public:
    enum Field { Name = 0, Number, Bank };

    static constexpr int MaxLength = 50;
    static constexpr int NumberLength = 20;

    static inline const QString NameMissing =
        QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ расчетного счета.");
    static inline const QString NumberLength20 =
        QStringLiteral("Возможно, что расчетный счет введен неверно.");
    static inline const QString BankMissing =
        QStringLiteral("Необходимо выбрать банк, в котором открыт расчетный счет.");

    // `bankId` is the id of the chosen bank, 0 while none is chosen.
    static EditorVerdict check(const QString& name, const QString& number, const QString& bankName,
                               qint64 bankId);
};
