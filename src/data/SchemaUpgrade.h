#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Brings a database file of an older schema version up to the program's version.
//
// Each version after the first has one step, and the steps run in order from the file's version
// to the program's. What a step adds is described in schema.sql like every other table or
// column; the step only says which parts of the script an older file lacks. Before anything is
// written a copy of the file is kept beside it (my_database.mdb.v1 for a file of version 1); all
// the steps then run in one transaction, so a failed upgrade leaves the file as it was.
class SchemaUpgrade {
public:
    // A step's work on an open connection: on a file, or (server) on a PostgreSQL database
    // with the search path at the program's schema; every step is written for both.
    using Apply = std::function<bool(QSqlDatabase&, bool server, QString*)>;
    struct Step {
        int version; // the version the step brings a database to
        Apply apply;
    };

    // The steps, in version order; the last one's version is the program's.
    static const QList<Step>& steps();

    // Runs the steps after `fromVersion` on an open connection inside an open transaction and
    // sets the database's version (of a server database when `server`). On failure *error says
    // why and the caller rolls back.
    static bool apply(QSqlDatabase& db, int fromVersion, QString* error, bool server = false);

    // Keeps a copy of the file `path` of version `version` beside it: path + ".v" + version, or,
    // when that name is taken (an earlier copy is never overwritten), the first free of
    // path + ".v1.2", ".v1.3", ... The copy is readable and writable by its owner only. Returns
    // the copy's path, or an empty text with *error.
    static QString keepCopy(const QString& path, int version, QString* error);
};
