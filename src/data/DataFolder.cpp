/*
 * Decides which folder holds the database and, for an installed program, creates that folder and
 * an empty database in it. locate() settles the question once, by looking for the installed schema
 * file, and keeps the answer in m_installed; makeFolder() and prepare() return at once when it is
 * false. Failures come back as false, with a text for callers that passed an error pointer.
 */
#include "data/DataFolder.h"

#include "data/Database.h"
#include "data/DatabaseMaker.h"
#include "data/FileErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QString FolderName = QStringLiteral("Zelvano");

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

// With the schema at ../share/zelvano/schema.sql, a program in /usr/bin gets
// /usr/share/zelvano/schema.sql: cleanPath() folds the ".." away.
QString DataFolder::installedSchema(const QString& programFolder) {
    // ZELVANO_INSTALLED_SCHEMA: the schema's install path relative to the install's bin.
    return QDir::cleanPath(programFolder + QLatin1Char('/') +
                           QStringLiteral(ZELVANO_INSTALLED_SCHEMA));
}

DataFolder DataFolder::locate(const QString& programFolder, const QString& xdgDataHome,
                              const QString& home) {
    DataFolder folder;
    folder.m_installed = QFileInfo(installedSchema(programFolder)).isFile();
    if (!folder.m_installed) {
        folder.m_path = programFolder;
        return folder;
    }
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const QString base = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
                             ? xdgDataHome
                             : home + QStringLiteral("/.local/share");
    folder.m_path = QDir::cleanPath(base + QLatin1Char('/') + FolderName);
    return folder;
}

DataFolder DataFolder::ofThisProgram() {
    return locate(QCoreApplication::applicationDirPath(), qEnvironmentVariable("XDG_DATA_HOME"),
                  QDir::homePath());
}

bool DataFolder::makeFolder(QString* error) const {
    if (!m_installed)
        return true;
    // Each missing folder from the top down, owner only; mkpath would give them the umask's
    // permissions.
    const QStringList parts = m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Starts empty and gains a slash before each part, so m_path must be absolute: /home/u/data is
    // tried as /home, /home/u and /home/u/data.
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        if (QFileInfo(current).isDir())
            continue;
        // EEXIST is no failure here, since another process may have made the folder after the test
        // above; the isDir() below then tells a folder from a file of that name.
        if (::mkdir(QFile::encodeName(current).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            const QString reason = qt_error_string(errno);
            setError(error, QStringLiteral("Не удается создать папку '%1': %2")
                                .arg(QDir::toNativeSeparators(current), FileErrorText(reason)));
            return false;
        }
        if (!QFileInfo(current).isDir()) {
            setError(error, QStringLiteral("Не удается создать папку '%1': там уже есть файл "
                                           "с таким именем.")
                                .arg(QDir::toNativeSeparators(current)));
            return false;
        }
    }
    return true;
}

bool DataFolder::prepare(QString* error) const {
    if (!m_installed)
        return true;
    if (!makeFolder(error))
        return false;
    QString why;
    // Only Failed stops the start; a database that is already there counts as success.
    if (DatabaseMaker::make(Database::pathIn(m_path), {}, &why) == DatabaseMaker::Result::Failed) {
        setError(error, why);
        return false;
    }
    return true;
}
