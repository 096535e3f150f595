#pragma once

#include "DatabaseFiles.h"
#include "admin/DatabaseBackup.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace backuptest {

// The four steps of a backup as the wizard runs them; false when any failed (the last runs
// always), with the first failure in *error.
inline bool backupNow(Database& db, const QString& programFolder, const QDate& today,
                      QString* error = nullptr) {
    DatabaseBackup backup(db, programFolder, today);
    QString failure;
    const bool copied = backup.closeDatabase() && backup.prepareFolder() && backup.copy();
    if (!copied)
        failure = backup.error();
    const bool reopened = backup.reopen();
    if (failure.isEmpty() && !reopened)
        failure = backup.error();
    if (error)
        *error = failure;
    return copied && reopened;
}

inline QStringList listing(const QString& folder) {
    return folderListing(folder);
}

inline bool isSuperuser() {
    return ::geteuid() == 0;
}

// A demo database of `payments` orders at `path`.
inline bool makeDemo(const QString& path, int payments = 2000, quint32 seed = 1) {
    DatabaseMaker::Options options;
    options.demo = true;
    options.payments = payments;
    options.seed = seed;
    options.year = 2026;
    return DatabaseMaker::create(path, options);
}

// Overwrites the page in the middle of an SQLite file with other bytes.
inline bool overwritePage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 page = 4096;
    return f.seek(f.size() / page / 2 * page) && f.write(QByteArray(page, '\x5a')) == page;
}

// Runs statements on a file through a connection of its own.
inline QString rawExec(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("backuptest-raw");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            failure = db.lastError().text();
        for (const QString& s : statements) {
            QSqlQuery q(db);
            if (failure.isEmpty() && !q.exec(s))
                failure = q.lastError().text() + ": " + s;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

// A file of the program folder (`path` relative to it) as a backup or restore killed halfway
// may leave it, and which cleanup must remove it: the backup folder's, the one beside the
// database, or neither.
struct LeftOver {
    enum Place { BackupFolder, BesideDatabase, Neither };
    QString path;
    Place removedBy;
};

// Makes the files of leftOvers() in the program folder (and its backup folder, which must
// exist): the stale ones changed a day ago, the ones of a backup or restore under way now.
inline QList<LeftOver> leaveTemporaries(const QString& programFolder) {
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    struct File {
        const char* path;
        bool stale;
        LeftOver::Place removedBy;
    };
    const File files[] = {
        {"backup/.15_5_2026.backup.AbCdEf", true, LeftOver::BackupFolder},
        {"backup/.15_5_2026-before-restore-103005.backup.Qw3rTy", true, LeftOver::BackupFolder},
        {"backup/.14_5_2026.dump.Zx9Yw8", true, LeftOver::BackupFolder},
        {"backup/.14_5_2026.dump.sql.AbCdEf", true, LeftOver::BackupFolder},
        {".my_database.mdb.AbCdEf", true, LeftOver::BesideDatabase},
        {".my_database.mdb.AbCdEf-journal", true, LeftOver::BesideDatabase},
        {".my_database.mdb.GhIjKl.lock", true, LeftOver::BesideDatabase},
        // Made since the program started: another program's backup or restore under way.
        {"backup/.15_5_2026.backup.NewOne", false, LeftOver::Neither},
        {".my_database.mdb.NewOne", false, LeftOver::Neither},
        // Names the program does not give its new files, or not in that folder.
        {"backup/.15_5_2026.backup.AbCdE", true, LeftOver::Neither},
        {"backup/15_5_2026.backup.AbCdEf", true, LeftOver::Neither},
        {"backup/.15_5_2026.backup.AbCdEf.bak", true, LeftOver::Neither},
        {"backup/.notes.txt.AbCdEf", true, LeftOver::Neither},
        {"backup/.1_1_03.backup.AbCdEf", true, LeftOver::Neither},
        {"backup/.my_database.mdb.AbCdEf", true, LeftOver::Neither},
        {".15_5_2026.backup.AbCdEf", true, LeftOver::Neither},
        {".my_database.mdb.v1", true, LeftOver::Neither},
        {".my_database.mdb.AbCdEf.bak", true, LeftOver::Neither},
        {"my_database.mdb.AbCdEf", true, LeftOver::Neither},
    };
    QList<LeftOver> made;
    for (const File& file : files) {
        QFile f(programFolder + "/" + file.path);
        if (!f.open(QIODevice::WriteOnly) || f.write("partial") != 7 || !f.flush() ||
            (file.stale && !f.setFileTime(dayAgo, QFileDevice::FileModificationTime)))
            qFatal("cannot make %s", file.path);
        made.append({file.path, file.removedBy});
    }
    return made;
}

// The left-over files treated wrongly once the cleanups of the places given have run:
// "kept: <path>" for one that should be gone, "removed: <path>" for one that should be there.
inline QStringList wronglyTreated(const QString& programFolder, const QList<LeftOver>& files,
                                  bool backupFolderCleaned, bool besideDatabaseCleaned) {
    QStringList wrong;
    for (const LeftOver& file : files) {
        const bool gone = (file.removedBy == LeftOver::BackupFolder && backupFolderCleaned) ||
                          (file.removedBy == LeftOver::BesideDatabase && besideDatabaseCleaned);
        const bool exists = QFileInfo::exists(programFolder + "/" + file.path);
        if (exists == gone)
            wrong << (exists ? "kept: " : "removed: ") + file.path;
    }
    return wrong;
}

// While it lives, no file this process writes can grow past `bytes`: a longer write fails as on
// a full disk, for the superuser too, whom permissions do not stop.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

} // namespace backuptest
