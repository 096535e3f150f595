#pragma once

#include "data/DbResult.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The banks of the bank book compared with the loaded directory of BIKs: those whose name,
// location or correspondent account differ from it, or whose BIK it no longer has. Banks
// without a BIK and banks marked for deletion are left out.
class BankDirectoryCompare {
public:
    struct Difference {
        qint64 bankId = 0;
        QString name; // the bank's name in the book
        QString bik;
        bool known = true; // the directory has the BIK
        QStringList fields; // what differs: "наименование", "местонахождение", "кор.счет"
        qint64 rowVersion = 0; // the bank's version as it was compared
        QString summary() const;
    };

    // Nothing when every bank agrees.
    static DbResult<QList<Difference>> differences(Database& db);
    // Writes the directory's name, location and correspondent account into the banks of
    // `banks` (differences found before) in one transaction; nothing is changed when anything
    // fails, or when another user has changed one of the banks since it was compared
    // (Database::ChangedByOther).
    static DbResult<void> update(Database& db, const QList<Difference>& banks);
};
