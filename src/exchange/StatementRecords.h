#pragma once

#include "data/DbResult.h"
#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class Database;

// A stored document of a bank statement: a receipt (incoming) or money that left an own
// account, with what it was matched to.
struct StatementDocRow {
    qint64 id = 0;
    qint64 statementId = 0;
    bool incoming = false;
    QString kind;
    QString number;
    QDate date;
    QDate bankDate;
    Money sum;
    QString ownAccount;
    QString otherName;
    QString otherInn;
    QString otherKpp;
    QString otherAccount;
    QString otherBik;
    QString otherBank;
    QString purpose;
    qint64 contractorId = 0;
    qint64 paymentId = 0;
    QString contractorName;   // as read; not stored
    qint64 paymentNumber = 0; // the matched order's number, as read; not stored

    // What identifies the document: own account, direction, kind, number, date, sum and the
    // other side's account. The same document of two statements has the same key.
    QString key() const;
};

// A stored statement: one own account and period.
struct StatementRow {
    qint64 id = 0;
    QString account;
    QDate from;
    QDate to;
    Money opening;
    Money incoming;
    Money outgoing;
    Money closing;
    QDate importedOn;
    int documents = 0; // as read; not stored
};

// The reads and writes of the imported bank statements and their documents.
class StatementRecords {
public:
    // The numbers of every own account, marked ones included.
    static DbResult<QSet<QString>> ownAccounts(Database& db);
    // The keys of the stored documents of these own accounts dated from `from` through `to`.
    static DbResult<QSet<QString>> storedKeys(Database& db, const QSet<QString>& accounts,
                                              const QDate& from, const QDate& to);
    // The id of the stored statement of this account and period, 0 when there is none.
    static DbResult<QHash<QString, qint64>> storedStatements(Database& db);
    // The number of every account (account.id to r_account), and the contractor each
    // contractor's account number belongs to.
    static DbResult<QHash<qint64, QString>> accountNumbers(Database& db);
    static DbResult<QHash<QString, qint64>> contractorsByAccount(Database& db);
    // The owner of every account (account.id to id_org, 0 for an own account).
    static DbResult<QHash<qint64, qint64>> accountOwners(Database& db);
    // The unmarked contractors by INN.
    static DbResult<QHash<QString, qint64>> contractorsByInn(Database& db);

    // "account|from|to": the key storedStatements() gives.
    static QString statementKey(const QString& account, const QDate& from, const QDate& to);

    // Writes within the caller's transaction. A statement's new id.
    static DbResult<qint64> insertStatement(Database& db, const StatementRow& row);
    // Writes the documents through one prepared statement; `progress` is told every 256 rows
    // and stops the writing by giving false.
    static DbResult<void> insertDocuments(Database& db, const QList<StatementDocRow>& rows,
                                          const std::function<bool(int done)>& progress);

    // The statements, latest period first, with how many documents each brought.
    static DbResult<QList<StatementRow>> statements(Database& db);
    // The documents of a statement (those it brought first), by date.
    static DbResult<QList<StatementDocRow>> documentsOf(Database& db, qint64 statementId);
    // The receipts dated from `from` through `to`, by date and id, with the contractor's name.
    static DbResult<QList<StatementDocRow>> receipts(Database& db, const QDate& from,
                                                     const QDate& to);
    // The unmarked bank with this BIK (the first added), 0 when there is none.
    static DbResult<qint64> bankByBik(Database& db, const QString& bik);
    // Records that the stored document `row` (money that left) is the order `paymentId`.
    static DbResult<void> linkPayment(Database& db, const StatementDocRow& row, qint64 paymentId);
    // Links the receipts of a payer (its account, or its INN when given) to a contractor.
    static DbResult<void> linkReceipts(Database& db, const QString& account, const QString& inn,
                                       qint64 contractorId);
};
