#pragma once

#include "data/Money.h"
#include "orders/BudgetRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

// One row of the payment table: a payment order as the editors write it and the journal, the
// registry, the document assembly and the export read it (OrderRecords). Only ids are kept for
// the payer account, the payee and the payee's account, with the payee's short name as read.
struct PaymentOrder {
    qint64 id = 0;
    qint64 number = 0;
    qint64 myAccount = 0;  // account.id of the payer's own account
    qint64 idOrg = 0;      // contractor.id of the payee
    qint64 orgAccount = 0; // account.id of the payee's account
    QDate date;            // data_plat
    QString aspect;        // kind of payment
    bool iskpp = false;    // print the payer's KPP
    int queue = 5;         // priority; new orders get 5, the last group a bank takes
    QString commenting;    // purpose, line breaks included
    Money sum;
    int nds = 20;     // VAT rate, whole percent
    Money ndsSum;     // VAT included in sum
    QString autoText; // what printing appends to the purpose (column auto)
    bool isDeleted = false;
    BudgetFields budget; // empty unless the order is to the budget
    // row_version as it was read: a save of the edited order names it.
    qint64 rowVersion = 0;
    // contractor.name of the payee as read; empty when its row is missing. Not stored.
    QString payeeName;
};

// The highest number a bank takes on a payment order: six digits.
inline constexpr qint64 MaxOrderNumber = 999999;

// The choices of the editors' two drop-down lists, in their order.
namespace PaymentChoices {
// Kind of payment; the last item is empty.
inline QStringList aspects() {
    return {QStringLiteral("Электронно"), QStringLiteral("Почтой"), QStringLiteral("Телеграфом"),
            QString()};
}
// What the printed purpose text appends.
inline const QString AmountAndVat = QStringLiteral("Сумму платежа и НДС");
inline const QString AmountOnly = QStringLiteral("Только сумму платежа");
inline const QString VatOnly = QStringLiteral("Только сумму НДС");
inline const QString TextOnly = QStringLiteral("Не изменять текст");
inline QStringList autoTexts() {
    return {AmountAndVat, AmountOnly, VatOnly, TextOnly};
}
} // namespace PaymentChoices
