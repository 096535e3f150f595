#pragma once

#include "data/ServerConnection.h"

#include <QList>
#include <QString>
#include <functional>

class Database;

// Moves the program's database onto a PostgreSQL server: every row of every table of the users'
// data (Database::tableNames()) is copied with its id into the server database, in one
// transaction on the server. The numbers that editors hold on the file (number_hold) stay
// behind: they belong to the programs running on the file, and a server holds its numbers in
// advisory locks; its number_hold is left empty.
//
// The server database either has no program tables yet (they are made inside the copy's
// transaction, as makedb --server makes them) or has them at the program's schema version with
// every table empty; anything else is refused before a row is written. Dates (ISO text in the
// file) become dates and money (REAL roubles) becomes numeric(17,2), rounded to the kopeck as
// Money rounds it. A value the server's column cannot hold as it is (a date text that cannot be
// read, a word in an amount, a text or a fraction in a whole number) is refused, naming its
// table, id and column; nothing is ever dropped or cut. After the rows, each table's id sequence is
// set so that the next row gets max(id) + 1. Before the commit the server's rows are checked
// against the file: the rows and max(id) of every table and the money sums in kopecks; any
// difference rolls everything back. A failure of any kind leaves the server database as it was (no
// schema made, no row kept).
//
// The file is read inside one read transaction, so a program saving into it meanwhile waits and
// the copy sees one state of it.
class ServerCopy {
public:
    struct TableRows {
        QString table;
        qint64 rows = 0;
    };
    struct Result {
        bool ok = false;
        // The summary ("Перенесено: payment 200, ...") or why nothing was copied.
        QString message;
        // The rows copied per table, in the order of Database::tableNames().
        QList<TableRows> tables;
    };

    // Told the rows copied so far and the rows to copy, about every ProgressStep rows.
    using Progress = std::function<void(qint64 copied, qint64 total)>;
    static constexpr qint64 ProgressStep = 100'000;

    // Copies the open database `source` into the server database `target`.
    static Result run(Database& source, const ServerConnection& target,
                      const Progress& progress = {});

    // "Перенесено: payment 200, contractor 30, ... (всего 250 строк) в базу данных ..."
    static QString summary(const QList<TableRows>& tables, const ServerConnection& target);
};
