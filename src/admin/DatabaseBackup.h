#pragma once

#include "admin/BackupFolder.h"
#include "data/ServerConnection.h"

#include <QDate>
#include <QString>

class Database;

// A backup of the program's database into the backup folder, in the four steps the backup
// wizard shows one by one. Only a database that opens (and so passes its checks) is copied,
// so a damaged file never replaces a good backup; the copy is written beside the day's backup
// and renamed over it only when complete. Whatever fails, reopen() runs last.
//
// A database on a PostgreSQL server is dumped by pg_dump into the day's .dump file
// (ServerBackup::dump), the same way: the earlier dump stays until the new one is whole.
class DatabaseBackup {
public:
    DatabaseBackup(Database& db, const QString& programFolder, const QDate& today);

    // 1. Closes the database. A database that is not open is opened first, to check it.
    bool closeDatabase();
    // 2. Creates the backup folder when it is missing (a link in its place is refused),
    // removes what killed backups and restores left in it, and checks that the copy fits (for
    // a server, whose dump's size is not known before, the dump itself tells).
    bool prepareFolder();
    // 3. Copies (or dumps) the database to today's backup file, replacing the day's earlier
    // one.
    bool copy();
    // 4. Opens the database again.
    bool reopen();

    // Why the last step failed.
    const QString& error() const { return m_error; }
    QString folder() const;
    QString backupPath() const;

private:
    BackupFolder::Kind kind() const;

    Database& m_db;
    QString m_programFolder;
    QDate m_today;
    QString m_error;
    // The server of a database on one, taken when the backup begins: the steps close it.
    bool m_onServer = false;
    ServerConnection m_server;
};
