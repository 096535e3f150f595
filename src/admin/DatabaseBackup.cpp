/*
 * Runs one backup as separate calls on shared state: the backend and server are fixed at
 * construction, and each later step branches on that choice. Each step clears the common error
 * text before it works, so a caller must read the reason for a failed copy before calling
 * reopen(), which wipes it.
 */
#include "admin/DatabaseBackup.h"

#include "admin/BackupFiles.h"
#include "admin/BackupFolder.h"
#include "admin/ServerBackup.h"
#include "admin/StaleTemporaries.h"
#include "data/Database.h"

#include <QFileInfo>

DatabaseBackup::DatabaseBackup(Database& db, const QString& programFolder, const QDate& today)
    : m_db(db), m_programFolder(programFolder), m_today(today),
      m_onServer(db.backend() == Database::Backend::PostgreSQL), m_server(db.server()) {}

BackupFolder::Kind DatabaseBackup::kind() const {
    return m_onServer ? BackupFolder::Kind::Server : BackupFolder::Kind::File;
}

QString DatabaseBackup::folder() const {
    return BackupFolder::pathIn(m_programFolder);
}

// The date is the one given at construction, so the path stays the same even if the steps run past
// midnight.
QString DatabaseBackup::backupPath() const {
    return folder() + QLatin1Char('/') + BackupFolder::dailyName(m_today, kind());
}

bool DatabaseBackup::closeDatabase() {
    m_error.clear();
    // A database that is already open skips this trial opening and is just disconnected.
    if (!m_db.isOpen()) {
        if (const DbResult<void> opened =
                m_onServer ? m_db.connectServer(m_server) : m_db.connect(m_programFolder);
            !opened) {
            m_error = opened.error().description;
            return false;
        }
    }
    m_db.disconnect();
    return true;
}

bool DatabaseBackup::prepareFolder() {
    m_error.clear();
    if (!BackupFiles::prepareFolder(folder(), &m_error))
        return false;
    // Leftovers go before the room check, so the space they free counts towards the copy.
    StaleTemporaries::removeFromBackupFolder(folder(), StaleTemporaries::processStart());
    return m_onServer ||
           BackupFiles::hasRoom(folder(), QFileInfo(Database::pathIn(m_programFolder)).size(),
                                &m_error);
}

bool DatabaseBackup::copy() {
    m_error.clear();
    if (m_onServer)
        return ServerBackup::dump(m_server, backupPath(), &m_error);
    return BackupFiles::copyDatabase(Database::pathIn(m_programFolder), backupPath(), &m_error);
}

bool DatabaseBackup::reopen() {
    m_error.clear();
    const DbResult<void> opened =
        m_onServer ? m_db.connectServer(m_server) : m_db.connect(m_programFolder);
    if (!opened)
        m_error = opened.error().description;
    return opened.ok();
}
