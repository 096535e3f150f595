#pragma once

#include "exchange/BankExportRecords.h"
#include "exchange/ExchangeFile.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class Database;

// The orders of one own account and period sent to the bank as a client-bank exchange file.
// The window asks its questions between prepare() and writing; the command line runs it all
// at once with run().
class BankExport {
public:
    struct Request {
        QDate from;
        QDate to;
        QString account;       // the own account the orders are paid from, 20 digits
        QList<qint64> onlyIds; // when not empty, only these orders of the period
        QString sender = defaultSender();
        QDateTime created;     // the file's creation date and time
        QString programFolder; // the program's folder, whose backup folder is never written
    };

    struct Plan {
        int found = 0;               // orders of the period and account
        QList<OrderToExport> passed; // those the bank will take
        QStringList problems;        // every problem found, one a line
    };

    struct Outcome {
        bool written = false;
        QStringList problems;
        QString summary; // "Выгружено платежных поручений: 3, на сумму 1 234,50 руб."
    };

    // "Zelvano 1.0".
    static QString defaultSender();

    // Reads the orders of the request and checks them. A request that cannot be met (an
    // account that is not 20 digits or no own account, a period that ends before it starts)
    // and a failed read give problems and no orders.
    static Plan prepare(Database& db, const Request& request);

    // The exchange file of the orders: header, one document section each.
    static ExchangeFile file(const Request& request, const QList<OrderToExport>& orders);

    // Why the file `path` may not be written from the open database (ExportTarget): the
    // message, or empty when it may.
    static QString targetRefusal(const Database& db, const Request& request, const QString& path);

    // Writes the file of the orders to `path` (replacing an existing file, through a
    // temporary one readable by its owner only); false with the reason when it could not or
    // the target may not be written.
    static bool write(const Database& db, const QString& path, const Request& request,
                      const QList<OrderToExport>& orders, QString* error);

    static QString summary(const QList<OrderToExport>& orders);

    // The export without a window: writes `path` only when it may be written, there are orders
    // and every one of them passes the checks; otherwise the problems and nothing written.
    static Outcome run(Database& db, const Request& request, const QString& path);
};
