#include "reference/AccountRules.h"

EditorVerdict AccountRules::check(const QString& name, const QString& number,
                                  const QString& bankName, qint64 bankId) {
    EditorVerdict verdict;
    if (name.isEmpty()) {
        verdict.field = Name;
        verdict.error = NameMissing;
        return verdict;
    }
    if (!number.isEmpty() && number.size() != NumberLength)
        verdict.warning = NumberLength20;
    // The bank is only ever chosen from the bank book, which gives its name and id together;
    // an account without a bank id would never be listed again.
    if (bankName.isEmpty() || bankId <= 0) {
        verdict.field = Bank;
        verdict.error = BankMissing;
    }
    return verdict;
}
