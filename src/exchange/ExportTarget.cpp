#include "exchange/ExportTarget.h"

#include "admin/BackupFolder.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first bytes of every SQLite database file.
constexpr char SqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

const char* const JournalSuffixes[] = {"-journal", "-wal", "-shm"};

// The path of a file as the system reaches it: the folder resolved, the name as it is (a link
// in the last place is not followed). Empty when the folder does not exist.
QString resolvedName(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + u'/' + info.fileName();
}

// Whether a regular file begins as an SQLite database. A file that cannot be read is not
// known to be one.
bool isSqliteFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[sizeof SqliteHeader];
    qsizetype got = 0;
    while (got < qsizetype(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == qsizetype(sizeof head) && std::equal(head, head + sizeof head, SqliteHeader);
}

bool inFolder(const QString& file, const QString& folder) {
    return !folder.isEmpty() && file.startsWith(folder + u'/');
}

} // namespace

ExportTarget::Guarded ExportTarget::guardedOf(const Database& db, const QString& programFolder) {
    Guarded guarded;
    if (db.backend() == Database::Backend::SQLite && !db.filePath().isEmpty()) {
        guarded.databaseFile = db.filePath();
        guarded.backupFolders << BackupFolder::pathIn(QFileInfo(db.filePath()).absolutePath());
    }
    if (!programFolder.isEmpty())
        guarded.backupFolders << BackupFolder::pathIn(programFolder);
    return guarded;
}

QString ExportTarget::refusal(const QString& path, const Guarded& guarded) {
    const auto refuse = [&path](const QString& why) {
        return QStringLiteral("Нельзя выгрузить в файл ") + QDir::toNativeSeparators(path) +
               QStringLiteral(": ") + why + QStringLiteral(". Укажите другой файл.");
    };
    const QString target = resolvedName(path);

    // Before anything is resolved: a link is refused whatever it points at, or if at nothing.
    const QByteArray encoded = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    const bool exists = ::lstat(encoded.constData(), &st) == 0;
    if (exists) {
        if (S_ISLNK(st.st_mode))
            return refuse(QStringLiteral("это символическая ссылка"));
        if (S_ISDIR(st.st_mode))
            return refuse(QStringLiteral("это папка"));
        if (!S_ISREG(st.st_mode))
            return refuse(QStringLiteral("это не обычный файл, а устройство, канал или сокет"));
    }

    if (!target.isEmpty() && !guarded.databaseFile.isEmpty()) {
        // The database as the system reaches it, and as it was named (if that name is a link,
        // its journals may be named after either).
        QStringList databases{QFileInfo(guarded.databaseFile).canonicalFilePath(),
                              resolvedName(guarded.databaseFile)};
        databases.removeAll(QString());
        for (const QString& database : databases) {
            if (target == database)
                return refuse(QStringLiteral("это база данных программы"));
            for (const char* suffix : JournalSuffixes)
                if (target == database + QLatin1String(suffix))
                    return refuse(QStringLiteral("это служебный файл базы данных программы"));
        }
    }
    for (const QString& folder : guarded.backupFolders) {
        const QString backups = QFileInfo(folder).canonicalFilePath();
        if (!target.isEmpty() && inFolder(target, backups))
            return refuse(QStringLiteral("он находится в папке резервных копий базы данных"));
    }
    if (exists && isSqliteFile(encoded))
        return refuse(QStringLiteral("это файл базы данных SQLite"));
    return {};
}
