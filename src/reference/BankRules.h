#pragma once

#include "orders/EditorVerdict.h"

#include <QStringList>

// The checks of the bank editors. The name is required; the BIK and the correspondent account
// go through their control checks, and what those find is asked about before saving.
class BankRules {
public:
    enum Field { Name = 0, City, Bik, CorrAccount, Address, Phones, FieldCount };

    static inline const QString NameMissing =
        QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ БАНКА.");

    // `fields` are the six boxes in their order (name, location, BIK, correspondent account,
    // address, telephones). An empty BIK or correspondent account is not checked.
    static EditorVerdict check(const QStringList& fields);
};
