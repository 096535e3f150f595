#pragma once

#include "orders/BudgetRules.h"
#include "orders/FormLayout.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every variable text of one printed payment order (form 0401060), already formatted and,
// where a box of the form needs it, already broken into the lines of that box (CR LF between
// lines) in the print font at the size given beside it: 11 points, or down to 8 where a text
// needed a smaller size to fit.

// The text of a cell of today's form, broken for it (a UIN may take two lines of "Код (22)"),
// and the size it fits its cell in.
struct CellText {
    QString Text;
    double Pt = 11;
};

struct BankDetails {
    QString NameCity;    // bank name + " " + city, broken for its box
    QString Bik;         // BIK
    QString CorrAccount; // correspondent account
    double NameCityPt = 11;
};

struct PartyDetails {
    QString Name;
    QString Inn;
    // The payer's only when the order asks for it or goes to the budget ("0" when the
    // organisation has none); the payee's as stored.
    QString Kpp;
    QString Account; // settlement account number
    BankDetails Bank;
};

struct PaymentDocument {
    qint64 Number = 0;   // printed in full, whatever its size
    QString PaymentDate; // "dd.MM.yyyy"
    QString PaymentKind; // "Электронно", "Почтой", "Телеграфом" or empty
    QString SumFigures;  // kopeck-dash notation: "1 234-50", "1 200="
    QString SumWords;    // amount in words, capitalised, broken for its box
    double SumWordsPt = 11;
    PartyDetails Payer;
    FormLayout Layout = FormLayout::Older;
    // "ИНН … КПП … name" on the older layout (the name alone when there is no INN), the name
    // alone on today's form; broken for its box.
    QString PayerText;
    double PayerTextPt = 11;
    PartyDetails Payee;
    // "ИНН … full name" (with "КПП …" for a budget order); the name alone without an INN or
    // on today's form.
    QString PayeeText;
    double PayeeTextPt = 11;
    QString Queue;   // payment priority
    QString Purpose; // purpose text broken for its box, the tax sentence on the last line(s)
    double PurposePt = 11;
    // The same unbroken, as composed: the order's text and the tax sentence on a line of its
    // own. What leaves the program in other forms than print is made from this.
    QString PurposeWhole;
    QString OperationKind = QStringLiteral("01");
    // Fields 101, 104 to 109 and 22 of an order to the budget, empty for any other.
    BudgetFields Budget;
    // Today's form only: the cells, by FormCell::Id (field 110 stays empty).
    CellText Cells[12];
    // The fields ("Назначение платежа", "Банк получателя", ...) whose text does not fit its box
    // even at 8 points: such a document is not printed.
    QStringList Unfit;
};
