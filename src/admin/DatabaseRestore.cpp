#include "admin/DatabaseRestore.h"

#include "admin/BackupFiles.h"
#include "admin/BackupFolder.h"
#include "admin/ServerBackup.h"
#include "admin/StaleTemporaries.h"
#include "data/Database.h"
#include "data/DatabaseFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Steps that may fail before the database is replaced; the new file goes when they do.
DatabaseRestore::Outcome replace(const QString& programFolder, const QString& backupFileName,
                                 const QDateTime& now) {
    DatabaseRestore::Outcome out;
    const QString databasePath = Database::pathIn(programFolder);
    const QString folder = BackupFolder::pathIn(programFolder);
    const QString backupPath = folder + QLatin1Char('/') + backupFileName;

    // The name comes from the listing of the backup folder: a bare file name of the backup
    // patterns, never a path that leads elsewhere.
    if (QFileInfo(backupFileName).fileName() != backupFileName ||
        !BackupFolder::entryFor(backupFileName)) {
        out.error = QStringLiteral("'%1' не является файлом резервной копии.").arg(backupFileName);
        return out;
    }
    // No other program may have the database open while it is replaced (its later writes
    // would go to the replaced file, which SQLite then calls read-only), and none opens it
    // until the new file is in place.
    DatabaseFileLock lock;
    switch (lock.take(databasePath, DatabaseFileLock::Kind::Exclusive, 0, &out.error)) {
    case DatabaseFileLock::Outcome::Held:
        break;
    case DatabaseFileLock::Outcome::Busy:
        out.error = Database::BusyText;
        return out;
    case DatabaseFileLock::Outcome::Failed:
        return out;
    }
    if (BackupFiles::hasJournal(databasePath)) {
        out.error = QStringLiteral("Рядом с базой данных '%1' лежит ее журнал: ею пользуется "
                                   "другая программа, или запись в нее была прервана.")
                        .arg(QDir::toNativeSeparators(databasePath));
        return out;
    }
    // The replaced database is kept in the backup folder: a link in its place is refused
    // before anything is written.
    if (!BackupFiles::prepareFolder(folder, &out.error))
        return out;
    const QDateTime started = StaleTemporaries::processStart();
    StaleTemporaries::removeFromProgramFolder(programFolder, started);
    StaleTemporaries::removeFromBackupFolder(folder, started);

    const QString fresh = BackupFiles::newFileBeside(databasePath, &out.error);
    if (fresh.isEmpty())
        return out;
    // The check of the copy opens it as a database, which makes a lock file beside it too.
    const QString freshLock = DatabaseFileLock::pathFor(fresh);
    auto discard = [&fresh, &freshLock] {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        QFile::remove(freshLock);
    };
    if (!BackupFiles::copyInto(backupPath, fresh, &out.error) ||
        !BackupFiles::sync(fresh, &out.error)) {
        discard();
        return out;
    }

    // The same checks as at start, on the copy; a backup of an older schema is upgraded here
    // as any older database is when it is opened.
    {
        Database probe;
        if (const DbResult<void> opened = probe.connectFile(fresh); !opened) {
            discard();
            out.refused = true;
            out.error =
                QString(opened.error().description)
                    .replace(QDir::toNativeSeparators(fresh), QDir::toNativeSeparators(backupPath));
            return out;
        }
        probe.disconnect();
        QFile::remove(freshLock);
    }

    // The database being replaced is kept as it is, readable or not: it may be the only copy
    // of the latest work.
    if (QFileInfo(databasePath).isFile()) {
        const QString kept = folder + QLatin1Char('/') + BackupFolder::beforeRestoreName(now);
        if (!BackupFiles::keep(databasePath, kept, &out.error)) {
            discard();
            return out;
        }
        out.keptAs = kept;
    }
    if (!BackupFiles::rename(fresh, databasePath, BackupFiles::Replace::Existing, &out.error)) {
        discard();
        if (!out.keptAs.isEmpty())
            QFile::remove(out.keptAs);
        out.keptAs.clear();
        return out;
    }
    out.restored = true;
    return out;
}

DatabaseRestore::Outcome restoreOnServer(Database& db, const QString& programFolder,
                                         const QString& backupFileName, const QDateTime& now) {
    DatabaseRestore::Outcome out;
    const ServerConnection server = db.server();
    const QString kept = Database::ServerSchema + QStringLiteral("_replaced_") +
                         now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    db.disconnect();
    if (QFileInfo(backupFileName).fileName() != backupFileName ||
        !BackupFolder::entryFor(backupFileName, BackupFolder::Kind::Server)) {
        out.error = QStringLiteral("'%1' не является файлом резервной копии базы данных на "
                                   "сервере.")
                        .arg(backupFileName);
    } else {
        const QString folder = BackupFolder::pathIn(programFolder);
        StaleTemporaries::removeFromBackupFolder(folder, StaleTemporaries::processStart());
        const QString path = folder + QLatin1Char('/') + backupFileName;
        out.restored = ServerBackup::restore(server, path, kept, &out.refused, &out.error);
    }
    if (const DbResult<void> opened = db.connectServer(server); !opened) {
        out.reopenError = opened.error().description;
    } else if (out.restored) {
        // A server whose schema was missing had nothing to keep.
        const DbResult<QVariant> present = db.scalar(
            QStringLiteral("SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname = ?"),
            {kept});
        if (present && present.value().toInt() > 0)
            out.keptSchema = kept;
    }
    return out;
}

} // namespace

DatabaseRestore::Outcome DatabaseRestore::restore(Database& db, const QString& programFolder,
                                                  const QString& backupFileName,
                                                  const QDateTime& now) {
    Outcome out;
    if (db.backend() == Database::Backend::PostgreSQL) {
        out = restoreOnServer(db, programFolder, backupFileName, now);
    } else {
        db.disconnect();
        out = replace(programFolder, backupFileName, now);
        if (const DbResult<void> opened = db.connect(programFolder); !opened)
            out.reopenError = opened.error().description;
    }
    // Every table may hold other rows now: the open lists read theirs anew.
    if (out.restored && db.isOpen())
        db.changes().announce({});
    return out;
}
