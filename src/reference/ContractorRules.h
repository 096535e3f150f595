#pragma once

#include "orders/EditorVerdict.h"

#include <QString>
#include <QStringList>

// What the contractor editors check and the texts they show: a contractor is an organisation
// or an individual entrepreneur (type 0 or 1); only an entrepreneur has passport data; "Ok" and
// adding an account demand a name.
class ContractorRules {
public:
    enum Type { Organisation = 0, Entrepreneur = 1 };

    static inline const QString OrganisationText = QStringLiteral("Организация");
    static inline const QString EntrepreneurText = QStringLiteral("Предприниматель");
    static inline const QString NewName = QStringLiteral("Новая организация");
    static inline const QString NameMissing =
        QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ организации.");
    static inline const QString WriteFirst = QStringLiteral(
        "Перед добавлением счета нужно записать организацию в базу данных! Записать?");

    // The type stored for a type column's value: 0 is an organisation, anything else an
    // entrepreneur.
    static Type typeOf(int stored) { return stored == 0 ? Organisation : Entrepreneur; }

    // The name is required (field 0).
    static EditorVerdict check(const QString& name);

    // What the control checks of the INN and the KPP find (empty numbers are not checked).
    static QStringList numberProblems(const QString& inn, const QString& kpp = {});

    // The text of a row of the contractor's accounts: "name №number".
    static QString accountText(const QString& name, const QString& number);
};
