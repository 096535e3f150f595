#pragma once

#include <QList>
#include <QString>

// How a reference window that chooses hands its choice back to the window waiting for it.
// The waiting window implements the interface; the chooser finds it through the window
// registry by the caller string in its tag and never touches its controls.

// A bank for the account editors ("ADDACCOUNT", "EDITACCOUNT", "ADDACCOUNTCONTRACTOR").
class BankReceiver {
public:
    virtual ~BankReceiver() = default;
    virtual void receiveBank(const QString& name, qint64 bankId) = 0;
    // The chooser has shown the waiting window again, with or without a bank, and closes: the
    // window puts the focus where the user goes on.
    virtual void bankChooserClosed() {}
};

// An own account for the payment editors ("ADDPAYMENT", "EDITPAYMENT") and the own
// organisation ("ME").
struct ChosenAccount {
    qint64 id = 0;
    QString name;   // account.name
    QString number; // account.r_account
    qint64 bankId = 0;
    QString bankName;    // bank.name
    QString bankCity;    // bank.sity
    QString bik;         // bank.bik
    QString corrAccount; // bank.k_account
};
class AccountReceiver {
public:
    virtual ~AccountReceiver() = default;
    virtual void receiveAccount(const ChosenAccount& account) = 0;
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
class ContractorReceiver {
public:
    virtual ~ContractorReceiver() = default;
    virtual void receiveContractor(const ChosenContractor& contractor) = 0;
    // The chooser has shown the waiting window again, with or without a payee, and closes: the
    // window puts the focus where the user goes on (its account box).
    virtual void contractorChooserClosed() {}
};

// The contractor editor that opened frmAddAccountContractor ("ADDCONTRACTOR",
// "EDITCONTRACTOR"; its tag holds the contractor's id): the account just stored for that
// contractor, with the text its list of accounts shows ("name №number").
class ContractorAccountReceiver {
public:
    virtual ~ContractorAccountReceiver() = default;
    virtual void receiveNewAccount(qint64 accountId, const QString& text) = 0;
};

// A unit of measure for the nomenclature editors.
class UnitReceiver {
public:
    virtual ~UnitReceiver() = default;
    virtual void receiveUnit(const QString& fullName, qint64 unitId) = 0;
};
