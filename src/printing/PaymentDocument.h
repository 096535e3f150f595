#pragma once

#include <QString>
#include <QtGlobal>

// Every variable text of one printed payment order (form 0401060), already formatted and,
// where a box of the form needs it, already broken into lines (CR LF between lines).

struct BankDetails {
    QString NameCity;    // bank name + " " + city, wrapped to the party width
    QString Bik;         // BIK
    QString CorrAccount; // correspondent account
};

struct PartyDetails {
    QString Name;
    QString Inn;
    QString Kpp;     // payer only, and only when the order asks for it
    QString Account; // settlement account number
    BankDetails Bank;
};

struct PaymentDocument {
    qint64 Number = 0;   // printed in full, whatever its size
    QString PaymentDate; // "dd.MM.yyyy"
    QString PaymentKind; // "Электронно", "Почтой", "Телеграфом" or empty
    QString SumFigures;  // kopeck-dash notation: "1 234-50", "1 200="
    QString SumWords;    // amount in words, capitalised, wrapped
    PartyDetails Payer;
    QString PayerText; // "ИНН … КПП … name", wrapped
    PartyDetails Payee;
    QString PayeeText; // "ИНН … full name", wrapped
    QString Queue;     // payment priority
    QString Purpose;   // purpose text wrapped, with the tax sentence as its last line
    QString OperationKind = QStringLiteral("01");
};
