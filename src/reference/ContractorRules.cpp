/*
 * Checks a contractor's name and numbers and builds the text of an account row, in functions that
 * keep no state and return their findings for the caller to show.
 */
#include "reference/ContractorRules.h"

#include "orders/ControlChecks.h"

EditorVerdict ContractorRules::check(const QString& name) {
    EditorVerdict verdict;
    if (name.isEmpty()) {
        verdict.field = 0;
        verdict.error = NameMissing;
    }
    return verdict;
}

QStringList ContractorRules::numberProblems(const QString& inn, const QString& kpp) {
    QStringList problems;
    // An empty text from ControlChecks means that the number passed.
    if (!inn.isEmpty() && !ControlChecks::inn(inn).isEmpty())
        problems << ControlChecks::inn(inn);
    if (!kpp.isEmpty() && !ControlChecks::kpp(kpp).isEmpty())
        problems << ControlChecks::kpp(kpp);
    return problems;
}

QString ContractorRules::accountText(const QString& name, const QString& number) {
    return name + QStringLiteral(" №") + number;
}
