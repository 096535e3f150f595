#pragma once

#include <QString>
#include <QStringList>

class Database;

// The file an export is written to, and what it must never replace: the open database, the
// journal files beside it (-journal, -wal, -shm, whether there now or not), the files of the
// backup folder, any SQLite database (a file that begins "SQLite format 3\0"), anything that
// is not a regular file (a folder, a FIFO, a device) and a symbolic link, dangling or not.
// Paths are compared as the system resolves them, so another spelling of the database's path
// is the database too.
class ExportTarget {
public:
    struct Guarded {
        QString databaseFile; // empty for a database on a server
        QStringList backupFolders;
    };

    // What the export of the open database keeps away from: its file with its journals and
    // the backup folder beside it, and the backup folder of the program's folder (where the
    // backups of a database on a server are dumped).
    static Guarded guardedOf(const Database& db, const QString& programFolder);

    // Why `path` may not be written, as a whole message ("Нельзя выгрузить в файл …: это база
    // данных программы. Укажите другой файл."); empty when it may.
    static QString refusal(const QString& path, const Guarded& guarded);
};
