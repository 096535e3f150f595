#pragma once

#include "DatabaseFiles.h"
#include "admin/DatabaseBackup.h"
#include "data/Database.h"
#include "data/DatabaseMaker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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
