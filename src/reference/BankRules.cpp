/*
 * Stops at a missing name with an error tied to its box; otherwise the questions get the findings
 * of one check at most, the correspondent account's only when the BIK raised none.
 */
#include "reference/BankRules.h"

#include "orders/ControlChecks.h"

EditorVerdict BankRules::check(const QStringList& fields) {
    EditorVerdict verdict;
    if (fields.value(Name).isEmpty()) {
        verdict.field = Name;
        verdict.error = NameMissing;
        return verdict;
    }
    const QString bik = fields.value(Bik);
    const QString corr = fields.value(CorrAccount);
    if (!bik.isEmpty() && !ControlChecks::bik(bik).isEmpty())
        verdict.questions << ControlChecks::bik(bik);
    else if (!corr.isEmpty() && !ControlChecks::corrAccount(bik, corr).isEmpty())
        verdict.questions << ControlChecks::corrAccount(bik, corr);
    return verdict;
}
