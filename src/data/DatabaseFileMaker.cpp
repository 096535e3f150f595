#include "data/DatabaseFileMaker.h"

#include "data/FileErrorText.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The journal's covering index, made once the rows are in (one sort instead of an index kept
// up to date row by row), so that the file's first open builds nothing.
bool makeJournalIndex(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    if (q.exec(Schema::journalIndexStatement(false)))
        return true;
    setError(error, q.lastError().text());
    return false;
}

} // namespace

DatabaseFileMaker::Result DatabaseFileMaker::make(const QString& path, const Fill& fill,
                                                  QString* error) {
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        setError(error, QStringLiteral("Файл '%1' уже существует; он не изменен.")
                            .arg(QDir::toNativeSeparators(path)));
        return Result::Exists;
    }
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        setError(error,
                 QStringLiteral("Папка '%1' не существует.").arg(QDir::toNativeSeparators(folder)));
        return Result::Failed;
    }

    // The temporary file is created with owner-only permissions; SQLite gives its journal the
    // same permissions.
    QString tempPath;
    {
        QTemporaryFile temp(folder + QLatin1Char('/') + target.fileName() +
                            QStringLiteral(".XXXXXX.tmp"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            setError(error, QStringLiteral("Не удается создать файл в папке '%1': %2")
                                .arg(QDir::toNativeSeparators(folder), FileErrorText(temp)));
            return Result::Failed;
        }
        tempPath = temp.fileName();
    }
    QFile::setPermissions(tempPath, QFile::ReadOwner | QFile::WriteOwner);
    auto discard = [&tempPath] {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
    };

    static QAtomicInteger<int> counter;
    const QString connection =
        QStringLiteral("zelvano-maker-%1").arg(counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(tempPath);
        if (!db.open())
            failure = DatabaseErrorText(db.lastError());
        else if (!Schema::apply(db, &failure))
            ;
        else if (fill && !fill(db, &failure))
            ;
        else if (!db.transaction())
            failure = DatabaseErrorText(db.lastError());
        // In one transaction: the texts of the rows the filler left without one would
        // otherwise be written a commit each.
        else if (makeJournalIndex(db, &failure) && SearchIndex::fill(db, &failure) &&
                 SearchIndex::create(db, false, &failure) && !db.commit())
            failure = DatabaseErrorText(db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty()) {
        discard();
        setError(error, QStringLiteral("Не удается создать базу данных '%1': %2")
                            .arg(QDir::toNativeSeparators(path), failure));
        return Result::Failed;
    }

    // QFile::rename never replaces an existing file, so a file that appeared meanwhile stays.
    if (!QFile::rename(tempPath, path)) {
        discard();
        if (QFileInfo::exists(path)) {
            setError(error, QStringLiteral("Файл '%1' уже существует; он не изменен.")
                                .arg(QDir::toNativeSeparators(path)));
            return Result::Exists;
        }
        setError(error,
                 QStringLiteral("Не удается переименовать '%1' в '%2'.")
                     .arg(QDir::toNativeSeparators(tempPath), QDir::toNativeSeparators(path)));
        return Result::Failed;
    }
    return Result::Created;
}
