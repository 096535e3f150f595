#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Puts a backup in place of the program's database.
//
// The backup is copied to a new file beside the database and checked there as the program
// checks its database at start (an SQLite file with the program's tables, passing the
// integrity check, a schema version the program can open). Only then is the current database
// kept in the backup folder as day_month_year-before-restore-hhmmss.backup and the new file
// renamed over it. A failure at any point leaves the database byte for byte as it was. The
// database is opened again in every case.
//
// The restore holds the database's lock (DatabaseFileLock) exclusively from before the copy
// until the new file is in place: while another program has the database open it is refused
// as busy, and no program opens the file meanwhile.
//
// A database on a PostgreSQL server is restored from a .dump file of the backup folder
// (ServerBackup::restore): in one transaction the schema "zelvano" is renamed to
// zelvano_replaced_yyyymmdd_hhmmss, which stays on the server as the file restore keeps the
// replaced file, and the dump makes the schema anew; it is checked before the commit, and any
// failure leaves the old schema as it was.
class DatabaseRestore {
public:
    struct Outcome {
        bool restored = false;
        bool refused = false; // the backup failed its check
        QString error;        // why nothing was restored
        QString keptAs;       // where the replaced database was kept
        QString keptSchema;   // the server schema the replaced database was renamed to
        QString reopenError;  // why the database did not open again, if it did not
    };

    static Outcome restore(Database& db, const QString& programFolder,
                           const QString& backupFileName, const QDateTime& now);
};
