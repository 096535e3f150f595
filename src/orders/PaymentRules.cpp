/*
 * Checks the payer, the payee and then the payee's accounts, stopping at the first failure; a
 * default verdict is returned when none fails.
 */
#include "orders/PaymentRules.h"

EditorVerdict PaymentRules::check(bool payerChosen, bool payeeChosen, int payeeAccounts,
                                  bool accountChosen) {
    if (!payerChosen)
        return {PayerAccount, PayerMissing, {}, {}};
    if (!payeeChosen)
        return {Payee, PayeeMissing, {}, {}};
    if (payeeAccounts == 0)
        return {PayeeHasNoAccount, PayeeWithoutAccount, {}, {}};
    if (!accountChosen)
        return {PayeeAccount, PayeeAccountMissing, {}, {}};
    return {};
}
