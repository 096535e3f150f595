#pragma once

#include "exchange/BankExportRecords.h"
#include "exchange/ExchangeFile.h"
#include "exchange/ExportSink.h"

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
        int found = 0;        // orders of the period and account
        int passed = 0;       // those the bank will take
        Money passedSum;      // their amount
        QStringList problems; // every problem found, one a line
    };

    struct Outcome {
        bool written = false;
        QStringList problems;
        QString summary; // "Выгружено платежных поручений: 3, на сумму 1 234,50 руб."
    };

    // What a write put into the file.
    struct Written {
        int orders = 0;
        Money sum;
        // Why the orders written could not be given the state "Выгружено" (the file stands);
        // empty when they were.
        QString stateError;
    };

    // "Zelvano 1.0".
    static QString defaultSender();

    // Reads the orders of the request and checks them, keeping none: nothing of the file is
    // made. A request that cannot be met (an account that is not 20 digits or no own account,
    // a period that ends before it starts) and a failed read give problems and no orders.
    static Plan prepare(Database& db, const Request& request);

    // The header of the exchange file of the request.
    static QList<ExchangeField> header(const Request& request);

    // Reads the orders of the request a second time and hands those that pass the checks to
    // `sink` as they are read: the header, their document sections, the end. False with the
    // reason when a read or the sink failed, or when `expected` is not negative and another
    // number of orders passed (they changed since the checks); the sink is then not finished.
    // Once the sink has finished, the orders written get the state "Выгружено" with the file's
    // date, in one transaction.
    static bool writeTo(Database& db, const Request& request, ExportSink& sink, int expected,
                        Written* written, QString* error);

    // Why the file `path` may not be written from the open database (ExportTarget): the
    // message, or empty when it may.
    static QString targetRefusal(const Database& db, const Request& request, const QString& path);

    // Writes the file of the orders of the request that pass the checks to `path` (replacing
    // an existing file, through a temporary one readable by its owner only, written as the
    // orders are read); false with the reason when it could not or the target may not be
    // written, `path` then left as it was.
    static bool write(Database& db, const QString& path, const Request& request, Written* written,
                      QString* error);

    static QString summary(int orders, Money sum);

    // The export without a window: checks every order first, and only when the file may be
    // written, there are orders and every one of them passes writes `path` (into `sink`, when
    // one is given instead); otherwise the problems and nothing written.
    static Outcome run(Database& db, const Request& request, const QString& path);
    static Outcome run(Database& db, const Request& request, const QString& path, ExportSink& sink);
};
