#pragma once

#include "data/DatabaseFileMaker.h"
#include "data/ServerConnection.h"

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// What DatabaseMaker makes (DatabaseMaker::Options).
struct DatabaseMakerOptions {
    // Fill the new file with demo data: banks in groups, the organisation with two own
    // accounts (the first one the main account), contractors in groups with one or two
    // accounts each, a few units and goods, and `payments` payment orders.
    bool demo = false;
    // Number of demo payment orders, spread over `year`, numbered from 1 in date order and
    // from 1 again after 999 999, the most a bank takes.
    int payments = 200;
    // The same seed gives the same demo data.
    quint32 seed = 1;
    // Year of the demo payment orders; 0 means the current year.
    int year = 0;
};

// Makes a new database file from schema.sql, empty or filled with fictional demo data.
//
// A file that is already there is never touched. The new file is written under a temporary
// name in the same folder, made readable and writable by its owner only, and renamed into
// place only when it is complete, so a failure leaves nothing behind.
class DatabaseMaker {
public:
    using Options = DatabaseMakerOptions;

    using Result = DatabaseFileMaker::Result;

    // Makes the database file `path` (a file path, not a folder).
    static Result make(const QString& path, const Options& options = {}, QString* error = nullptr);
    // make() == Created. An existing file is a failure here, described in *error.
    static bool create(const QString& path, const Options& options = {}, QString* error = nullptr);

    // Makes the program's schema "zelvano" with its tables (and the demo data when asked) in the
    // existing PostgreSQL database `server`, in one transaction. A database that has the schema
    // already is left alone (Exists).
    static Result makeServer(const ServerConnection& server, const Options& options = {},
                             QString* error = nullptr);

    // Fills an open database made from the schema (and otherwise empty) with demo data in one
    // transaction.
    static bool fillDemo(QSqlDatabase& db, const Options& options, QString* error = nullptr);

private:
    // The demo rows, inside the caller's transaction.
    static bool fillDemoRows(QSqlDatabase& db, const Options& options, QString* error);
};
