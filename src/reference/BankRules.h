#pragma once

#include "reference/EditorVerdict.h"

#include <QStringList>

// The checks of the bank editors. The name is required; the correspondent account is compared
// with the BIK, and what that finds is only a warning.
class BankRules {
public:
    enum Field { Name = 0, City, Bik, CorrAccount, Address, Phones, FieldCount };

    static inline const QString NameMissing =
        QStringLiteral("Необходимо ввести НАИМЕНОВАНИЕ БАНКА.");
    static inline const QString CorrAccountLength =
        QStringLiteral("Возможно, что кор.счет введен неверно.");
    static inline const QString CorrAccountOrBik =
        QStringLiteral("Возможно, что кор.счет или БИК введены неверно.");

    // `fields` are the six boxes in their order (name, location, BIK, correspondent account,
    // address, telephones).
    static EditorVerdict check(const QStringList& fields);

    // The warning left in the status line for this BIK and correspondent account, or empty.
    // Both are looked at only when each is longer than 3 characters; a mismatch of their last
    // three characters outweighs a wrong length.
    static QString corrAccountWarning(const QString& bik, const QString& corrAccount);
};
