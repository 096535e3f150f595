#pragma once

#include "data/Money.h"
#include "exchange/BankOrder.h"
#include "exchange/ExchangeFile.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// One account section of a bank statement: the own account, the period and its balances.
struct StatementAccount {
    int line = 0; // the line of "СекцияРасчСчет"
    QString account;
    QDate from;
    QDate to;
    Money opening;
    Money incoming;
    Money outgoing;
    Money closing;
};

// One document of a bank statement, whatever its kind, with the days the money left the payer's
// account (ДатаСписано) and came to the payee's (ДатаПоступило) where the bank gives them.
struct StatementDocument {
    int line = 0; // the line of "СекцияДокумент"
    QString kind; // "Платежное поручение", "Банковский ордер", ...
    BankOrder order;
    QDate debited;
    QDate credited;
};

// A document as one account section of the statement sees it: money that left that account
// (outgoing) or came to it. A transfer between two own accounts of the file is both.
struct StatementEntry {
    int document = 0; // index in BankStatement::documents
    int account = 0;  // index in BankStatement::accounts
    bool incoming = false;
};

// A client-bank exchange file read as a bank statement and checked as a whole: every account
// section one of the organisation's own accounts, with well-formed accounts, dates and
// amounts; its balances adding up (opening + in - out = closing, to the kopeck) and agreeing
// with the documents of that account and period; every document belonging to one of them.
struct BankStatement {
    QList<StatementAccount> accounts;
    QList<StatementDocument> documents;
    QList<StatementEntry> entries;

    // The statement of `file`; `own` holds the numbers of the organisation's accounts. Every
    // fault found goes to `errors` with its line ("Строка 8: ..."); the statement is to be
    // used only when there is none.
    static BankStatement fromFile(const ExchangeFile& file, const QSet<QString>& own,
                                  QStringList* errors);

    // Whether the text is 20 digits, as every account number of the file must be.
    static bool isAccountNumber(const QString& text);
};
