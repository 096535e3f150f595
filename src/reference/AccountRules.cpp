#include "reference/AccountRules.h"

#include "orders/ControlChecks.h"

EditorVerdict AccountRules::check(const QString& name, const QString& number,
                                  const QString& bankName, qint64 bankId, const QString& bik) {
    EditorVerdict verdict;
    if (name.isEmpty()) {
        verdict.field = Name;
        verdict.error = NameMissing;
        return verdict;
    }
    // The bank is only ever chosen from the bank book, which gives its name and id together;
    // an account without a bank id would never be listed again.
    if (bankName.isEmpty() || bankId <= 0) {
        verdict.field = Bank;
        verdict.error = BankMissing;
        return verdict;
    }
    if (!number.isEmpty() && !ControlChecks::account(bik, number).isEmpty())
        verdict.questions << ControlChecks::account(bik, number);
    return verdict;
}
