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
class DatabaseRestore {
public:
    struct Outcome {
        bool restored = false;
        bool refused = false; // the backup failed its check
        QString error;        // why nothing was restored
        QString keptAs;       // where the replaced database was kept
        QString reopenError;  // why the database did not open again, if it did not
    };

    static Outcome restore(Database& db, const QString& programFolder,
                           const QString& backupFileName, const QDateTime& now);
};
