/*
 * Checks the organisation's details and builds their summary line from plain strings, without
 * touching the database. A missing required name comes back as a verdict naming one box, whereas
 * number faults are collected in a list.
 */
#include "reference/OrgInfoRules.h"

#include "orders/ControlChecks.h"

bool OrgInfoRules::isDigitBox(int index) {
    switch (index) {
    case 5:  // inn
    case 6:  // kpp
    case 7:  // okonh
    case 8:  // okpo
    case 10: // okopf
    case 11: // okfs
        return true;
    default:
        return false;
    }
}

// The name is tested first, so with both empty only box 0 is reported.
EditorVerdict OrgInfoRules::check(const QString& name, const QString& fullTitle) {
    EditorVerdict verdict;
    if (name.isEmpty()) {
        verdict.field = 0;
        verdict.error = NameMissing;
    } else if (fullTitle.isEmpty()) {
        verdict.field = 1;
        verdict.error = FullTitleMissing;
    }
    return verdict;
}

QStringList OrgInfoRules::numberProblems(const QString& inn, const QString& kpp) {
    QStringList problems;
    // ControlChecks returns an empty text when it finds nothing. Each number is tested on its own,
    // so the list holds up to two problems, the INN's first.
    if (!inn.isEmpty() && !ControlChecks::inn(inn).isEmpty())
        problems << ControlChecks::inn(inn);
    if (!kpp.isEmpty() && !ControlChecks::kpp(kpp).isEmpty())
        problems << ControlChecks::kpp(kpp);
    return problems;
}

QString OrgInfoRules::summary(const QString& inn, const QString& kpp, const QString& name) {
    return QStringLiteral("ИНН ") + inn + QStringLiteral(" ") + QStringLiteral("КПП ") + kpp +
           QStringLiteral(" ") + name;
}
