#include "data/DatabaseFileLock.h"

#include "data/FileErrorText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file removed and made anew between an open and its lock is opened again; a few
// rounds are plenty, the bound only keeps a folder that keeps changing from holding us forever.
constexpr int Attempts = 50;
constexpr unsigned long PollMs = 20;

DatabaseFileLock::Outcome failed(QString* error, const QString& path, int code) {
    if (error) {
        const QString reason = code == ELOOP ? QStringLiteral("на его месте символическая ссылка")
                               : code == EISDIR
                                   ? QStringLiteral("на его месте папка")
                                   : FileErrorText(QString::fromLocal8Bit(std::strerror(code)));
        *error = QStringLiteral("Не удается открыть файл блокировки базы данных '%1': %2")
                     .arg(QDir::toNativeSeparators(path), reason);
    }
    return DatabaseFileLock::Outcome::Failed;
}

bool sameFile(int fd, const QByteArray& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

DatabaseFileLock::~DatabaseFileLock() {
    release();
}

QString DatabaseFileLock::pathFor(const QString& database) {
    return database + QStringLiteral(".lock");
}

DatabaseFileLock::Outcome DatabaseFileLock::take(const QString& database, Kind kind, int waitMs,
                                                 QString* error) {
    release();
    const QString path = pathFor(database);
    const QByteArray name = QFile::encodeName(path);
    const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // A symbolic link in the lock file's place is not followed.
        bool made = false;
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        S_IRUSR | S_IWUSR);
            if (fd < 0 && errno == EEXIST)
                continue; // another program made it meanwhile
            made = fd >= 0;
        }
        // A lock needs no writing: a lock file that may only be read serves as well.
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return failed(error, path, errno);

        int locked = 0;
        while ((locked = ::flock(fd, operation)) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || waited.elapsed() >= waitMs)
                break;
            QThread::msleep(PollMs);
        }
        if (locked != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK)
                return Outcome::Busy;
            return failed(error, path, code);
        }
        // A refused open may have removed the file it made between our open and our lock:
        // a lock on a file no longer there guards nothing.
        if (sameFile(fd, name)) {
            m_fd = fd;
            m_path = path;
            m_made = made;
            return Outcome::Held;
        }
        ::close(fd);
    }
    // The file keeps being replaced: other programs are busy with it.
    return Outcome::Busy;
}

void DatabaseFileLock::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_made = false;
}

void DatabaseFileLock::abandon() {
    // Removed only under the exclusive lock: a program that opened the file meanwhile finds,
    // once it has its lock, that the name is gone, and makes the file anew.
    if (m_fd >= 0 && m_made && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(m_path).constData());
    release();
}
