#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder no file can be made in, for as long as the object lives: the immutable flag where the
// file system and the user's rights allow it (it stops the superuser too, as a read-only mount
// would), otherwise the permission bits (which bind every other user). unwritable() is false
// when neither holds, say for the superuser without the flag: a test then has nothing to show.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& folder) : m_path(QFile::encodeName(folder)) {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            const int immutable = flags | FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &immutable) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        if (!m_immutable)
            m_chmodded = ::chmod(m_path.constData(), 0555) == 0;
    }
    ~UnwritableFolder() {
        if (m_immutable) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        if (m_chmodded)
            ::chmod(m_path.constData(), 0700);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Whether a file really cannot be made in the folder now.
    bool unwritable() const {
        const QByteArray probe = m_path + "/.unwritable-probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    QByteArray m_path;
    bool m_immutable = false;
    bool m_chmodded = false;
};
