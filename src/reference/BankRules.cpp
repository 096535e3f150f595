#include "reference/BankRules.h"

EditorVerdict BankRules::check(const QStringList& fields) {
    EditorVerdict verdict;
    if (fields.value(Name).isEmpty()) {
        verdict.field = Name;
        verdict.error = NameMissing;
        return verdict;
    }
    verdict.warning = corrAccountWarning(fields.value(Bik), fields.value(CorrAccount));
    return verdict;
}

QString BankRules::corrAccountWarning(const QString& bik, const QString& corrAccount) {
    if (corrAccount.size() <= 3 || bik.size() <= 3)
        return {};
    if (corrAccount.right(3) != bik.right(3))
        return CorrAccountOrBik;
    if (corrAccount.size() != 20)
        return CorrAccountLength;
    return {};
}
