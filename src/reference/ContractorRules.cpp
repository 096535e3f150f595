#include "reference/ContractorRules.h"

EditorVerdict ContractorRules::check(const QString& name) {
    EditorVerdict verdict;
    if (name.isEmpty()) {
        verdict.field = 0;
        verdict.error = NameMissing;
    }
    return verdict;
}

QString ContractorRules::accountText(const QString& name, const QString& number) {
    return name + QStringLiteral(" №") + number;
}
