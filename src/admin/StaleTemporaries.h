#pragma once

#include <QDateTime>
#include <QString>

// The new files a backup or restore writes before it renames them into place
// (BackupFiles::newFileBeside: "." + the name + "." + six letters or digits) stay behind when the
// program is killed halfway. They are removed at the next backup, restore or start: only names
// of exactly those patterns, and only files last changed before the running program started,
// so that the new file of a backup another running program is writing is never taken.
class StaleTemporaries {
public:
    // When the running program started, as the system recorded it.
    static QDateTime processStart();

    // In the backup folder: the new files of daily backups, dumps, copies kept before a restore
    // and the scripts of a server's restore. A folder that is a symbolic link is left alone.
    static void removeFromBackupFolder(const QString& folder, const QDateTime& before);
    // Beside the database of the program folder: the new database files of a restore, with
    // what SQLite and the lock made beside them while the copy was checked.
    static void removeFromProgramFolder(const QString& programFolder, const QDateTime& before);

    // At start: the backup folder's; the program folder's only while `databaseHeld` (the file
    // is open and so held, and no restore of another program is writing there).
    static void removeAtStart(const QString& programFolder, bool databaseHeld);
};
