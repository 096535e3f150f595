#include "reference/ContractorRules.h"

#include "reference/ControlChecks.h"

EditorVerdict ContractorRules::check(const QString& name) {
    EditorVerdict verdict;
    if (name.isEmpty()) {
        verdict.field = 0;
        verdict.error = NameMissing;
    }
    return verdict;
}

QStringList ContractorRules::numberProblems(const QString& inn) {
    if (inn.isEmpty() || ControlChecks::inn(inn).isEmpty())
        return {};
    return {ControlChecks::inn(inn)};
}

QString ContractorRules::accountText(const QString& name, const QString& number) {
    return name + QStringLiteral(" №") + number;
}
