#pragma once

#include "orders/EditorVerdict.h"

#include <QString>
#include <QStringList>

// The checks of the organisation's details and what their boxes accept. The thirteen text
// boxes txt(0) to txt(12) stand for the org_info columns at the ordinal positions 2 to 14.
class OrgInfoRules {
public:
    static constexpr int TextCount = 13;
    static constexpr int FirstTextColumn = 2;
    // The boxes of each page: 0..4 on page 1, 5..12 on page 2.
    static constexpr int LastOfFirstPage = 4;
    static constexpr int LastOfSecondPage = 12;

    static inline const QString NameMissing =
        QStringLiteral("Вы должны ввести НАЗВАНИЕ своей организации!");
    static inline const QString FullTitleMissing =
        QStringLiteral("Вы должны ввести ПОЛНОЕ НАЗВАНИЕ своей организации!");

    // INN, KPP and the statistical codes take digits only.
    static bool isDigitBox(int index);

    // The name (box 0) and the full name (box 1) are required; the failed field is the box.
    static EditorVerdict check(const QString& name, const QString& fullTitle);

    // What the control checks of the INN and the KPP find (empty ones are not checked).
    static QStringList numberProblems(const QString& inn, const QString& kpp);

    // The line under the bank page's title: "ИНН 7701 КПП 7701 Ромашка".
    static QString summary(const QString& inn, const QString& kpp, const QString& name);
};
