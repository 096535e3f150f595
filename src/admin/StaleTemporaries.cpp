#include "admin/StaleTemporaries.h"

#include "admin/BackupFolder.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// When this library was loaded, before main(): the start where the system's record is unread.
const qint64 LoadedAtMs = QDateTime::currentMSecsSinceEpoch();

QByteArray readProc(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process's start from /proc: its start in clock ticks after the boot (the 22nd field of
// /proc/self/stat, counted after the parenthesised name, which may hold blanks), plus the boot's
// time in seconds. The boot's seconds are cut, so the result is at most a second early: a file
// of this program's own making is never taken for an older one.
qint64 procStartMs() {
    const QByteArray stat = readProc("/proc/self/stat");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    constexpr int StartTime = 22 - 3; // the fields after the name begin with the 3rd
    bool ok = false;
    const qint64 ticks = fields.value(StartTime).toLongLong(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ok || perSecond <= 0)
        return -1;
    for (const QByteArray& line : readProc("/proc/stat").split('\n')) {
        if (line.startsWith("btime ")) {
            const qint64 boot = line.mid(6).trimmed().toLongLong(&ok);
            return ok ? boot * 1000 + ticks * 1000 / perSecond : -1;
        }
    }
    return -1;
}

// "." + name + "." + QTemporaryFile's six characters, with `inner` matching the name.
QString innerName(const QString& fileName) {
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = temporary.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A name the program gives a file of the backup folder, of the kind: the daily backup or dump
// (with a four-digit year, as the program writes it) or the copy kept before a restore.
bool isOwnBackupName(const QString& name, BackupFolder::Kind kind) {
    const std::optional<BackupEntry> entry = BackupFolder::entryFor(name, kind);
    if (!entry)
        return false;
    return name == (entry->beforeRestore ? BackupFolder::beforeRestoreName(entry->when)
                                         : BackupFolder::dailyName(entry->when.date(), kind));
}

bool isBackupFolderTemporary(const QString& fileName) {
    using Kind = BackupFolder::Kind;
    const QString inner = innerName(fileName);
    if (inner.isEmpty())
        return false;
    // A server's restore writes its script beside the dump as "<dump>.sql".
    const QString dump = inner.endsWith(QLatin1String(".dump.sql")) ? inner.chopped(4) : inner;
    return isOwnBackupName(inner, Kind::File) || isOwnBackupName(dump, Kind::Server);
}

bool isProgramFolderTemporary(const QString& fileName) {
    // The restore's new database file, and the journal, log and lock file the check of it made.
    static const QRegularExpression temporary(
        QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}(-journal|-wal|-shm|\\.lock)?$")
            .arg(QRegularExpression::escape(Database::FileName)));
    return temporary.match(fileName).hasMatch();
}

void removeIn(const QString& folder, const QDateTime& before, bool (*isTemporary)(const QString&)) {
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (isTemporary(file.fileName()) && file.lastModified() < before)
            QFile::remove(file.absoluteFilePath());
    }
}

} // namespace

QDateTime StaleTemporaries::processStart() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 started = procStartMs();
    return QDateTime::fromMSecsSinceEpoch(started > 0 && started <= now ? started : LoadedAtMs);
}

void StaleTemporaries::removeFromBackupFolder(const QString& folder, const QDateTime& before) {
    removeIn(folder, before, isBackupFolderTemporary);
}

void StaleTemporaries::removeFromProgramFolder(const QString& programFolder,
                                               const QDateTime& before) {
    removeIn(programFolder, before, isProgramFolderTemporary);
}

void StaleTemporaries::removeAtStart(const QString& programFolder, bool databaseHeld) {
    const QDateTime started = processStart();
    removeFromBackupFolder(BackupFolder::pathIn(programFolder), started);
    if (databaseHeld)
        removeFromProgramFolder(programFolder, started);
}
