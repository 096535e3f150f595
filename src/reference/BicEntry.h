#pragma once

#include <QString>

// One participant of the Bank of Russia's directory of BIKs, as the program keeps it.
struct BicEntry {
    QString bik;
    QString name;           // NameP
    QString settlementType; // Tnp: "г", "пгт", ...
    QString settlement;     // Nnp
    QString postalIndex;    // Ind
    QString address;        // Adr
    // The bank's correspondent account (CRSA), or for a body of the Federal Treasury its single
    // treasury account (UTRA); empty when the participant has neither (accounts marked deleted
    // do not count).
    QString corrAccount;
    QString status; // ParticipantStatus: "PSAC" active, "PSDL" being deleted

    // The bank's location as the bank book shows it: "г. Москва" (the settlement alone when the
    // directory gives no type).
    QString city() const {
        return settlementType.isEmpty() ? settlement
                                        : settlementType + QStringLiteral(". ") + settlement;
    }
};
