#pragma once

#include <QString>

// One row of a printed registry: the seven texts of a row of the registry window's list, in
// the order of its columns.
struct RegistryRow {
    QString Ordinal;    // running number "1", "2", ...
    QString DateText;   // date of the order, "dd.MM.yyyy"
    QString DocType;    // "Плат.п."
    QString DocNumber;  // number of the order
    QString SumText;    // amount as on screen, "1 234,50"
    QString Contractor; // name of the payee
    QString Details;    // purpose of payment on one line
};
