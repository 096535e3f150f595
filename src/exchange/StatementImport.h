#pragma once

#include "data/DbResult.h"
#include "exchange/BankStatement.h"
#include "exchange/ExchangeFile.h"
#include "exchange/StatementRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// The import of a bank statement: the file is read and checked as a whole first (BankStatement),
// and only a file without a fault is stored, in one transaction: its account sections as
// statements, its documents once each (one already stored, from this file or an overlapping
// statement, is counted and passed over), the money that came in as receipts linked to the
// contractor whose account or INN is the payer's, and the money that left matched to the
// organisation's payment orders by own account, number, date and sum (and the payee's account
// when the document gives one): each order matched gets the state "Исполнено" with the day the
// bank debited it. The lists learn of it through the change signal.
class StatementImport {
public:
    struct Outcome {
        bool imported = false;
        QStringList errors; // every reason the file was refused, or why the writing failed
        int added = 0;      // documents stored
        int already = 0;    // documents that were stored already
        int receipts = 0;   // of those added, money that came in
        int executed = 0;   // orders that got the state "Исполнено"
        int statements = 0; // account sections stored as new statements
        // The money that left an own account and matched no order of the journal.
        QList<StatementDocRow> unmatched;

        // "Загружено документов: 5 (поступлений: 2), исполнено платежных поручений: 3."
        QString summary() const;
    };

    // Told how many documents are written of how many; false stops the import, which then
    // stores nothing.
    using Progress = std::function<bool(int done, int total)>;

    // Imports the statement that was read; `today` is the day it is imported on.
    static Outcome run(Database& db, const ExchangeFile& file, const QDate& today,
                       const Progress& progress = {});
    // The same for a file: a file that cannot be read, or is no sound exchange file, is refused
    // with the reader's faults.
    static Outcome runFile(Database& db, const QString& path, const QDate& today,
                           const Progress& progress = {});

    // "Платежное поручение № 5 от 06.03.2026 на сумму 1 000,00 руб., получатель ООО «Вектор»
    // (счет 4070...): не найдено в журнале".
    static QString unmatchedText(const StatementDocRow& row);

    // Saves documents that left an own account and matched no order as payment orders of the
    // journal, in the state "Исполнено" and linked to their documents: each one's payee must be
    // a contractor with that account. What is looked up is read once for all of them. The ids
    // of the new orders in the order of `rows`, 0 for one that could not be saved, with its
    // reason in `refused` ("№ 8: ..."); a failed write keeps none of them.
    static DbResult<QList<qint64>> saveAsOrders(Database& db, const QList<StatementDocRow>& rows,
                                                QStringList* refused);
};
