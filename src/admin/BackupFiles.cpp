/*
 * Puts files in place through a hidden neighbour: writeBeside makes an empty file in the target's
 * folder, lets a callback fill it, limits its permissions, syncs it and renames it to the target.
 * copyFile and copyDatabase differ in the callback they hand over, a plain byte copy or a copy
 * written by SQLite. keep first tries a hard link and turns to copyFile when the disk cannot make
 * one. The neighbour has to be in the same folder because a rename in one step works only within
 * one file system. The one state shared between calls is a counter that keeps connection names
 * apart.
 */
#include "admin/BackupFiles.h"

#include "data/FileErrorText.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Returns false in every case, so a caller can report and fail in one return statement. A null
// `error` is accepted and the text dropped.
bool setError(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Reads errno, so call it straight after the failed call, before anything else can overwrite it.
QString systemError() {
    return FileErrorText(QString::fromLocal8Bit(std::strerror(errno)));
}

const QFile::Permissions OwnerFile = QFile::ReadOwner | QFile::WriteOwner;
// A folder also needs the execute right, without which even its owner could not reach the files
// inside.
const QFile::Permissions OwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A new name is an entry of the folder, not part of the file, so syncing the file alone does not
// secure it. After a rename or link the folder itself is synced here.
bool syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool BackupFiles::prepareFolder(const QString& folder, QString* error) {
    const QFileInfo info(folder);
    // A link would take the backups, and the owner-only permissions, to wherever it points.
    if (info.isSymLink())
        return setError(error, QStringLiteral("Папка резервных копий '%1' является символической "
                                              "ссылкой на '%2'; копии в нее не записываются. "
                                              "Замените ссылку обычной папкой.")
                                   .arg(native(folder), native(info.symLinkTarget())));
    // The link test has to come first: exists() and isDir() follow a link, so a link to a folder
    // would pass here as a folder.
    if (info.exists() && !info.isDir())
        return setError(error, QStringLiteral("Не удается создать папку '%1': на ее месте "
                                              "находится файл.")
                                   .arg(native(folder)));
    if (!info.exists() && !QDir().mkpath(folder))
        return setError(error,
                        QStringLiteral("Не удается создать папку '%1'.").arg(native(folder)));
    // Done for a folder that already existed too, so one with wider permissions is narrowed.
    if (!QFile::setPermissions(folder, OwnerFolder))
        return setError(error, QStringLiteral("Не удается закрыть доступ к папке '%1' для "
                                              "других пользователей.")
                                   .arg(native(folder)));
    return true;
}

bool BackupFiles::hasRoom(const QString& folder, qint64 bytes, QString* error) {
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return true; // nothing known: the copy itself will tell
    const qint64 available = storage.bytesAvailable();
    // A negative number means the free space is unknown and does not stop the copy. The message
    // rounds the need up and the free space down, so the two never look equal: 1025 bytes wanted
    // with 1024 free reads as 2 and 1.
    if (available >= 0 && available < bytes)
        return setError(error, QStringLiteral("Недостаточно места на диске для копии: нужно "
                                              "%1 КБ, свободно %2 КБ.")
                                   .arg((bytes + 1023) / 1024)
                                   .arg(available / 1024));
    return true;
}

QString BackupFiles::newFileBeside(const QString& target, QString* error) {
    const QFileInfo info(target);
    // For 5_9_2002.backup the name becomes .5_9_2002.backup. and six characters that Qt picks to
    // make it unused.
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    // Without this the file would be deleted when `file` goes out of scope, and the caller would
    // get the path of nothing.
    file.setAutoRemove(false);
    if (!file.open()) {
        setError(error, QStringLiteral("Не удается создать файл в папке '%1': %2")
                            .arg(native(info.absolutePath()), FileErrorText(file)));
        return {};
    }
    // QTemporaryFile makes it owner-only already; said once more, in case that ever changes.
    file.setPermissions(OwnerFile);
    return file.fileName();
}

bool BackupFiles::sync(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    // Both failures share one branch; when open fails, fsync is not called and there is no
    // descriptor to close.
    if (fd < 0 || ::fsync(fd) != 0) {
        // Taken before close, which may change errno.
        const QString reason = systemError();
        if (fd >= 0)
            ::close(fd);
        return setError(
            error,
            QStringLiteral("Не удается записать файл '%1' на диск: %2").arg(native(path), reason));
    }
    ::close(fd);
    return true;
}

bool BackupFiles::rename(const QString& from, const QString& to, Replace replace, QString* error) {
    bool ok = false;
    QString reason;
    if (replace == Replace::Existing) {
        // rename() replaces the old file in one step: there is never a moment without it.
        ok = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
             0;
        if (!ok)
            reason = systemError();
    } else {
        // QFile::rename never replaces an existing file.
        QFile file(from);
        ok = file.rename(to);
        if (!ok)
            reason =
                QFileInfo::exists(to) ? QStringLiteral("такой файл уже есть") : FileErrorText(file);
    }
    if (!ok)
        return setError(error, QStringLiteral("Не удается переименовать '%1' в '%2': %3")
                                   .arg(native(from), native(to), reason));
    // The result is not passed on: the rename has already happened and cannot be reported as not
    // done.
    syncFolderOf(to);
    return true;
}

bool BackupFiles::writeBeside(const QString& target, Replace replace, const Fill& fill,
                              QString* error) {
    // Spares the filling when the target is already there. The rename below still refuses a target
    // that appears in the meantime.
    if (replace == Replace::Never && QFileInfo::exists(target))
        return setError(
            error, QStringLiteral("Файл '%1' уже существует; он не изменен.").arg(native(target)));
    const QString temp = newFileBeside(target, error);
    if (temp.isEmpty())
        return false;
    // The order matters. Permissions are set after `fill`, because it may replace the file with
    // one of its own, as copyDatabase does. The sync precedes the rename, so the target's name
    // never stands for content not yet on the disk. The first failure skips the rest.
    if (!fill(temp, error) || !QFile::setPermissions(temp, OwnerFile) || !sync(temp, error) ||
        !rename(temp, target, replace, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool BackupFiles::copyInto(const QString& source, const QString& path, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Не удается прочитать файл '%1': %2")
                                   .arg(native(source), FileErrorText(in)));
    QFile out(path);
    // Unbuffered, so a full disk shows in the result of the write itself and not later, when a
    // buffer is flushed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return setError(error, QStringLiteral("Не удается записать файл '%1': %2")
                                   .arg(native(path), FileErrorText(out)));
    // One mebibyte at a time keeps memory use the same for any file size. A file of 2.5 MiB takes
    // reads of 1, 1 and 0.5 MiB, and a fourth that returns 0 and ends the loop.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            return setError(error, QStringLiteral("Не удается прочитать файл '%1': %2")
                                       .arg(native(source), FileErrorText(in)));
        if (n == 0)
            return true;
        // A write that took only part of the chunk counts as a failure too.
        if (out.write(chunk.constData(), n) != n)
            return setError(error, QStringLiteral("Не удается записать файл '%1': %2")
                                       .arg(native(path), FileErrorText(out)));
    }
}

bool BackupFiles::copyFile(const QString& source, const QString& target, Replace replace,
                           QString* error) {
    // Refuses a missing source or a folder before a new file is made beside the target.
    if (!QFileInfo(source).isFile())
        return setError(error, QStringLiteral("Не удается найти файл '%1'.").arg(native(source)));
    return writeBeside(
        target, replace,
        [&source](const QString& path, QString* err) { return copyInto(source, path, err); },
        error);
}

bool BackupFiles::keep(const QString& source, const QString& target, QString* error) {
    // link fails when the target exists, so the check and the creation are one step. Both names
    // then stand for the same file: renaming another file over `source` leaves the old content
    // under `target`, while writing into it in place would change both.
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) {
        // Permissions belong to the file and not to the name, so `source` becomes owner-only as
        // well.
        QFile::setPermissions(target, OwnerFile);
        syncFolderOf(target);
        return true;
    }
    // Told apart from the other failures because a copy could not help here. errno must be read
    // before any other call.
    if (errno == EEXIST)
        return setError(
            error, QStringLiteral("Файл '%1' уже существует; он не изменен.").arg(native(target)));
    return copyFile(source, target, Replace::Never, error);
}

// Only the presence of these files counts, not their content; an empty one also sends copyDatabase
// through SQLite.
bool BackupFiles::hasJournal(const QString& database) {
    return QFileInfo::exists(database + QStringLiteral("-journal")) ||
           QFileInfo::exists(database + QStringLiteral("-wal"));
}

bool BackupFiles::copyDatabase(const QString& database, const QString& target, QString* error) {
    if (!hasJournal(database))
        return copyFile(database, target, Replace::Existing, error);

    return writeBeside(
        target, Replace::Existing,
        [&](const QString& path, QString* err) {
            // VACUUM INTO writes only into a file that does not exist yet.
            QFile::remove(path);
            // Qt keeps connections by name for the whole process, and adding a name in use
            // replaces the older connection. The atomic counter gives simultaneous copies
            // different names.
            static QAtomicInteger<int> counter;
            const QString name =
                QStringLiteral("zelvano-backup-%1").arg(counter.fetchAndAddRelaxed(1));
            QString failure;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
                // As a URI the name can carry mode=rw, which opens an existing database but never
                // creates one, and still lets SQLite roll back an interrupted write. Full encoding
                // keeps a ? or # in the path from being read as part of the URI's syntax.
                db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(database).absoluteFilePath())
                                       .toString(QUrl::FullyEncoded) +
                                   QStringLiteral("?mode=rw"));
                if (!db.open()) {
                    failure = DatabaseErrorText(db.lastError());
                } else {
                    QSqlQuery q(db);
                    if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
                        failure = DatabaseErrorText(q.lastError());
                    else {
                        // Bound as a value, so a quote in the path needs no escaping.
                        q.addBindValue(path);
                        if (!q.exec())
                            failure = DatabaseErrorText(q.lastError());
                    }
                }
                db.close();
            }
            // The connection may be removed only when no object uses it, so `db` and `q` live in
            // the block above, and the error text is kept outside it.
            QSqlDatabase::removeDatabase(name);
            if (!failure.isEmpty()) {
                QFile::remove(path);
                return setError(err, QStringLiteral("Не удается скопировать базу данных '%1': %2")
                                         .arg(native(database), failure));
            }
            return true;
        },
        error);
}
