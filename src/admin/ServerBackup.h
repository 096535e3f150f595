#pragma once

#include "data/ServerConnection.h"

#include <QProcessEnvironment>
#include <QString>

// Backup and restore of the program's schema on a PostgreSQL server, with PostgreSQL's own
// tools: pg_dump writes a custom-format archive, pg_restore reads it back as SQL and psql runs
// that SQL in one transaction.
//
// The tools are started with an argument list, never through a shell. The connection is given
// to them in the environment (PGHOST, PGPORT, PGDATABASE, PGUSER, PGSSLMODE), never on a
// command line other users can see, and never with a password: libpq finds that in the user's
// password file or service file, as it does for the program itself. A tool never asks for a
// password.
//
// Every function returns false on failure and puts the reason, in Russian, into *error.
class ServerBackup {
public:
    // The path of a PostgreSQL client program (pg_dump, pg_restore, psql): the one on PATH,
    // else the newest under /usr/lib/postgresql/*/bin; empty when there is none.
    static QString tool(const QString& name);
    // The environment the tools run in to reach `server`.
    static QProcessEnvironment environment(const ServerConnection& server);

    // Dumps the schema "zelvano" of `server` into `target`. The archive is written to a new file
    // beside it, checked as check() does and only then renamed over `target`: whatever fails,
    // an earlier `target` stays as it was.
    static bool dump(const ServerConnection& server, const QString& target, QString* error);

    // Whether `path` is a whole archive of the program's database: its entries are those of the
    // schema "zelvano" alone, every table of the program has its data, and pg_restore reads
    // every entry to the end.
    static bool check(const QString& path, QString* error);

    // Puts the archive `path` in place of the schema "zelvano" of `server`, in one transaction:
    // the schema is renamed to `keptSchema` (when there is one), the archive makes "zelvano"
    // anew, the rights that roles had on the old schema and its tables are given on the new
    // ones, and the new schema is checked before the commit (its version, the tables and
    // columns the program needs, each table's row count as the archive holds it). Any failure
    // rolls everything back and leaves the old schema as it was. *refused says the archive
    // itself failed a check.
    static bool restore(const ServerConnection& server, const QString& path,
                        const QString& keptSchema, bool* refused, QString* error);
};
