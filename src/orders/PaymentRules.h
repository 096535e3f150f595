#pragma once

#include "orders/EditorVerdict.h"

#include <QString>

// The checks of the payment editors before an order is stored: a payer account, a payee, a
// payee that has an account, and one of its accounts chosen. The failed field says which
// control takes the focus.
class PaymentRules {
public:
    enum Field { PayerAccount = 0, Payee, PayeeHasNoAccount, PayeeAccount };

    static inline const QString PayerMissing =
        QStringLiteral("Не указан расчетный счет плательщика! Выберите свой расчетный счет, с "
                       "которого нужно перечислить деньги.");
    static inline const QString PayeeMissing =
        QStringLiteral("Вы не выбрали организацию, которой нужно перечислить деньги!");
    static inline const QString PayeeWithoutAccount =
        QStringLiteral("Организация, которой нужно перечислить деньги, не имеет расчетного "
                       "счета! Невозможно сохраниить данные без указания расчетного счета.");
    static inline const QString PayeeAccountMissing =
        QStringLiteral("Выберите расчетный счет организации, которой нужно перечислить деньги!");

    // `payerChosen` and `payeeChosen`: whether the editor holds them; `payeeAccounts`: how many
    // accounts the payee offers; `accountChosen`: whether one of them is selected.
    static EditorVerdict check(bool payerChosen, bool payeeChosen, int payeeAccounts,
                               bool accountChosen);
};
