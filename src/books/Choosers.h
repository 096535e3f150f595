#pragma once

#include <QList>
#include <QString>

// What the choosers (the reference books) hand back to a window that asked them to choose
// (see ChoiceRequest).

// A bank, for the account editors.
struct ChosenBank {
    qint64 id = 0;
    QString name;
};

// An own account with its bank, for the payment editors and the own organisation.
struct ChosenAccount {
    qint64 id = 0;
    QString name;   // account.name
    QString number; // account.r_account
    qint64 bankId = 0;
    QString bankName;    // bank.name
    QString bankCity;    // bank.sity
    QString bik;         // bank.bik
    QString corrAccount; // bank.k_account
    // account.row_version as read, which a change of the account names when it is saved.
    qint64 rowVersion = 0;
};

// A payee for the payment editors, with its accounts (marked ones included).
struct ChosenContractor {
    qint64 id = 0;
    QString name;
    struct Account {
        qint64 id = 0;
        QString name;
    };
    QList<Account> accounts;
};

// The account just stored by frmAddAccountContractor for the contractor editor that opened it,
// with the text that editor's list of accounts shows ("name №number").
struct NewContractorAccount {
    qint64 id = 0;
    QString text;
};

// A unit of measure, for the nomenclature editors: its full name and id.
struct ChosenUnit {
    qint64 id = 0;
    QString fullName;
};
