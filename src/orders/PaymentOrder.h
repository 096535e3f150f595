#pragma once

#include "data/Money.h"
#include "orders/BudgetRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the bank did with an order, as far as the program knows: nothing, written to an exchange
// file (with that file's date), or executed (with the statement's ДатаСписано).
enum class BankState { None = 0, Exported = 1, Executed = 2 };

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
    // What the bank did with it and when (bank_state, bank_date); the editors leave both alone.
    BankState bankState = BankState::None;
    QDate bankDate;
    // contractor.name of the payee as read; empty when its row is missing. Not stored.
    QString payeeName;
};

// "Выгружено 05.03.2026", "Исполнено 06.03.2026", or empty: the journal's column "Состояние".
inline QString BankStateText(BankState state, const QDate& date) {
    if (state == BankState::None)
        return {};
    return (state == BankState::Exported ? QStringLiteral("Выгружено ")
                                         : QStringLiteral("Исполнено ")) +
           date.toString(QStringLiteral("dd.MM.yyyy"));
}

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
