/*
 * Opens the program's database, an SQLite file or a PostgreSQL server, and runs its reads and
 * writes over one Qt connection. An open passes through integrity check, upgrade and schema
 * verification; a file of the current version may be read while its check still runs, and
 * beforeWrite() makes writes wait for the result. Row writes follow one path of beginWrite(), the
 * statement, noteChange() and endWrite(), and changes made inside a transaction stay in
 * m_pendingChanges until commit() announces them. Failures travel back as DbResult values, with
 * locks and missing rights recognised by failUnlessBusy().
 */
#include "data/Database.h"

#include "data/FileErrorText.h"
#include "data/QuickCheck.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/SearchIndex.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <unistd.h>
#include <utility>

namespace {

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Puts the name between quotes and does nothing else to it, so callers pass names that come from
// the schema or have gone through checkTable() and checkColumns().
QString quoted(const QString& identifier) {
    return '"' + identifier + '"';
}

// The group tables and the element tables whose id_field points into them.
QString elementTableOf(const QString& groupTable) {
    if (groupTable == QLatin1String("fieldsbank"))
        return QStringLiteral("bank");
    if (groupTable == QLatin1String("fieldscontractor"))
        return QStringLiteral("contractor");
    if (groupTable == QLatin1String("fieldsnomenclature"))
        return QStringLiteral("nomenclature");
    // Any other name gives an empty string, which markGroupDeleted() takes as the sign that the
    // table holds no groups.
    return {};
}

} // namespace

// Qt keeps connections in one registry for the whole process, keyed by name, so two Database
// objects must never share a name. The counter is atomic because objects may be made on different
// threads; only uniqueness matters, hence the relaxed order.
Database::Database() {
    static QAtomicInteger<int> counter;
    m_connectionName = QStringLiteral("zelvano-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

Database::~Database() {
    disconnect();
}

QString Database::pathIn(const QString& programFolder) {
    return programFolder + QLatin1Char('/') + FileName;
}

DbResult<void> Database::connect(const QString& programFolder, Check check) {
    return connectFile(pathIn(programFolder), check);
}

// Closes whatever was open first, so one object can be pointed at another file. Each failure
// before addDatabase() leaves no Qt connection behind; later ones go through disconnect().
DbResult<void> Database::connectFile(const QString& path, Check check) {
    disconnect();
    m_backend = Backend::SQLite;
    m_path = path;
    m_readOnly = false;

    // Every check that can be made without SQLite comes first, so that a file that is not
    // ours is never handed to it, and SQLite is never allowed to create a missing file.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(FileNotFound,
                    QStringLiteral("Не удается найти файл '%1'.").arg(nativePath(path)));
    if (!info.isFile())
        return fail(CannotOpen,
                    QStringLiteral("Не удается открыть '%1': это не файл.").arg(nativePath(path)));
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(
                CannotOpen,
                QStringLiteral("Не удается открыть файл '%1': нет доступа.").arg(nativePath(path)));
        // The text has 15 characters and the zero byte makes 16. The length is given because
        // QByteArray would otherwise stop at that zero. An empty file, or one shorter than 16
        // bytes, fails the comparison and is refused too.
        static const QByteArray header("SQLite format 3\0", 16);
        if (file.read(16) != header)
            return fail(
                NotADatabase,
                QStringLiteral("Нераспознаваемый формат базы данных '%1'.").arg(nativePath(path)));
    }
    if (!info.isWritable())
        return fail(CannotOpen, QStringLiteral("Не удается открыть файл '%1' для записи: файл "
                                               "доступен только для чтения.")
                                    .arg(nativePath(path)));

    // Without a writable folder SQLite cannot keep its journal, so no write could succeed:
    // the file is opened for reading only, and writes are refused as such from the start.
    m_readOnly = !canWriteFolder(info.absolutePath());

    // The file is held shared for as long as it is open, so that a restore never replaces it
    // under this program. A lock file that cannot be made (a folder only to be read, where no
    // restore can replace the file either) does not keep the file from opening.
    if (m_fileLock.take(path, DatabaseFileLock::Kind::Shared, FileLockWaitMs) ==
        DatabaseFileLock::Outcome::Busy)
        return fail(Busy, BusyText);

    // mode=rw opens an existing file for reading and writing and fails instead of creating.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")
                                      : QStringLiteral("QSQLITE_OPEN_URI"));
    // The path is fully encoded because SQLite parses this name as a URI: a folder named "a?b"
    // becomes "a%3Fb", where a bare question mark would end the path and start the parameters.
    m_db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                         (m_readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    if (!m_db.open()) {
        // The error is copied before disconnect(), which replaces m_db and with it the last error.
        const QSqlError error = m_db.lastError();
        m_fileLock.abandon();
        disconnect();
        return failUnlessBusy(error, CannotOpen,
                              QStringLiteral("Не удается открыть файл '%1': %2")
                                  .arg(nativePath(path), DatabaseErrorText(error)));
    }
    return finishFileOpen(check);
}

// The permission bits are asked first because that creates nothing; the trial file is made only
// when they allow writing.
bool Database::canWriteFolder(const QString& folder) {
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return false;
    // The superuser passes access() whatever the bits say, and a read-only mount or an
    // immutable folder stops even him: only a file made there and removed again tells.
    QTemporaryFile probe(folder + QStringLiteral("/.zelvano-write-XXXXXX"));
    return probe.open();
}

QString Database::readOnlyText() const {
    return QStringLiteral("Папка базы данных доступна только для чтения: '%1'. База данных "
                          "открыта только для просмотра и печати; изменения в ней сохранить "
                          "нельзя.")
        .arg(nativePath(QFileInfo(m_path).absolutePath()));
}

// Chooses between checking the file before the open returns and checking it while the file is
// already in use. The second way is open only to a file of known version that this open will not
// write to, and only when the caller did not ask for Check::Now.
DbResult<void> Database::finishFileOpen(Check check) {
    const DbResult<int> stored = storedVersion();
    // Version 0 is not counted as older: it gets no upgrade and is left for verifySchema() to
    // judge by its columns.
    const bool older = stored && stored.value() >= 1 && stored.value() < SchemaVersion;
    // Orders without their search text are written at the open, which then waits for the check:
    // nothing is written to a file before it has passed.
    const bool untexted =
        stored && stored.value() == SchemaVersion && !m_readOnly && lacksSearchText();
    // An unreadable version comes this way too, so that damage, if there is any, is reported
    // instead of the failed version query.
    if (check == Check::Now || older || !stored || untexted)
        return finishOpen(checkIntegrity(m_db, m_path));
    // A file of the program's version is only read by its open: the window may read it while
    // the check runs on a connection of its own.
    if (DbResult<void> verified = verifySchema(); !verified) {
        // Damage, when the check finds some, is what the refusal says.
        if (DbResult<void> checked = checkIntegrity(m_db, m_path); !checked)
            verified = checked;
        m_fileLock.abandon();
        disconnect();
        return verified;
    }
    // Taken while the open is still in progress, so that the first pollOtherPrograms() has a value
    // to compare with.
    m_dataVersion = dataVersion();
    startCheck();
    return {};
}

// Runs the integrity check beside the open connection. The check function holds only its own copy
// of the path and works on the connection it is handed, never on m_db; the result comes back to
// this object through settleCheck().
void Database::startCheck() {
    // SQLite itself refuses every write on the connection until the check has passed, even one
    // that does not come through the waits of beforeWrite().
    if (!m_readOnly)
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA query_only = 1"));
    const QString path = m_path;
    m_check = std::make_unique<QuickCheck>(
        path, m_connectionName + QStringLiteral("-check"),
        [path](QSqlDatabase& connection) { return checkIntegrity(connection, path); },
        [this] { settleCheck(); });
}

// Gives the result of the running check, blocking until there is one. No check means that it has
// passed already or was done during the open, so writing may go on.
DbResult<void> Database::waitForCheck() {
    if (!m_check)
        return {};
    // The callback is told of a wait only when there really is one; it gets true before the wait
    // and false after it. The second wait() below then returns the finished result.
    if (!m_check->isFinished() && m_onCheckWait) {
        m_onCheckWait(true);
        (void)m_check->wait();
        m_onCheckWait(false);
    }
    const DbResult<void> checked = m_check->wait();
    // After a failure m_check stays in place: further writes are refused with the same error, and
    // the check's own delivery closes the database through settleCheck().
    if (checked) {
        allowWrites();
        // Its delivery of the result, still queued, goes with it.
        m_check.reset();
    }
    return checked;
}

// Takes the result when the check delivers it. m_check is already empty if a write collected the
// result first, and then nothing is left to do.
void Database::settleCheck() {
    if (!m_check)
        return;
    const DbResult<void> checked = m_check->wait();
    // This runs inside the check's own delivery: it is deleted once that has returned.
    m_check.release()->deleteLater();
    if (checked) {
        allowWrites();
        return;
    }
    // The database is closed before the callback runs, so the handler finds this object
    // disconnected and no further read can reach the damaged file through it.
    m_fileLock.abandon();
    disconnect();
    if (m_onCheckFailed)
        m_onCheckFailed(checked.error());
}

void Database::allowWrites() {
    if (!m_readOnly)
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA query_only = 0"));
}

// Has to come before any statement that changes data; execute(), transaction() and the row writers
// call it themselves. The open test comes first, so a database closed after a failed check answers
// NotOpen.
DbResult<void> Database::beforeWrite() {
    if (auto open = checkOpen(); !open)
        return open;
    return waitForCheck();
}

// The common end of the opens that may write: a result that is already a failure skips upgrade and
// verification and goes straight to the cleanup. The upgrade runs before verifySchema(), because
// an older database would lack columns that the verification demands.
DbResult<void> Database::finishOpen(DbResult<void> opened) {
    if (opened)
        opened = upgradeIfOlder();
    if (opened)
        opened = verifySchema();
    if (!opened) {
        m_fileLock.abandon();
        disconnect();
        return opened;
    }
    if (!m_readOnly && lacksSearchText())
        fillSearchText();
    // A server reports other programs' writes by notification, while a file has to be polled, for
    // which the present data_version is the starting value.
    if (m_backend == Backend::PostgreSQL)
        m_changes.listen(m_db.driver());
    else
        m_dataVersion = dataVersion();
    return opened;
}

// One row without text is enough, hence LIMIT 1. A failing query counts as nothing lacking, so the
// open is not held up by it.
bool Database::lacksSearchText() {
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT 1 FROM payment WHERE search_text IS NULL LIMIT 1")) &&
           q.next();
}

// Fills all missing texts in one transaction, or none. A failure is only logged and the database
// opens all the same; the rows keep their NULL, so the next writable open finds them and tries
// again.
void Database::fillSearchText() {
    QString reason;
    if (!m_db.transaction()) {
        reason = DatabaseErrorText(m_db.lastError());
    } else if (!SearchIndex::fill(m_db, &reason) || !m_db.commit()) {
        // Read before the rollback, which may replace the connection's last error with its own.
        if (reason.isEmpty())
            reason = DatabaseErrorText(m_db.lastError());
        m_db.rollback();
    }
    if (!reason.isEmpty())
        qWarning().noquote() << "The search text of orders stored without one is not written:"
                             << reason;
}

// Makes the connection and its settings, then hands over to finishOpen(). No file lock and no
// background check are involved here: integrity checking belongs to the SQLite side.
DbResult<void> Database::connectServer(const ServerConnection& server) {
    disconnect();
    m_backend = Backend::PostgreSQL;
    m_readOnly = false;
    m_server = server;
    m_path = server.description();
    if (server.name.isEmpty())
        return fail(CannotOpen, QStringLiteral("Не указано имя базы данных на сервере."));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(CannotOpen, QStringLiteral("Драйвер PostgreSQL для Qt (QPSQL) не установлен."));

    m_db = server.addQtConnection(m_connectionName);
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        disconnect();
        return fail(CannotOpen, QStringLiteral("Не удается подключиться к базе данных %1: %2")
                                    .arg(m_path, DatabaseErrorText(error)));
    }
    // The program's tables are in the schema "zelvano"; a lock another user holds is waited
    // for as long as SQLite waits for a locked file.
    DbResult<void> opened = [&]() -> DbResult<void> {
        // The schema is looked up first because PostgreSQL accepts a search_path that names a
        // missing schema; the lack would show only later, as tables not found. The steps sit in a
        // lambda so that each early return still reaches the cleanup in finishOpen().
        const DbResult<QVariant> present = scalar(
            QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"), {ServerSchema});
        if (!present)
            return present.error();
        if (present.value().toInt() == 0)
            return fail(MissingTable,
                        QStringLiteral("В базе данных %1 нет таблиц программы. Создайте их "
                                       "командой makedb --server.")
                            .arg(m_path));
        // Settings cannot be prepared: they are sent as they are.
        for (const QString& setting : {QStringLiteral("SET search_path TO ") + ServerSchema,
                                       QStringLiteral("SET lock_timeout = '5s'")}) {
            // search_path has to be set before finishOpen(), whose version query names
            // schema_version without its schema.
            QSqlQuery q(m_db);
            if (!q.exec(setting))
                return statementError(q.lastError(), setting);
        }
        return {};
    }();
    return finishOpen(opened);
}

// Opens a connection that can only read. It takes no file lock, runs no integrity check, upgrades
// nothing and verifies no columns, so it suits a database that has been opened in the full way
// already.
DbResult<void> Database::connectReader(Backend backend, const QString& path,
                                       const ServerConnection& server) {
    disconnect();
    m_backend = backend;
    m_path = path;
    m_server = server;
    m_readOnly = true;
    if (m_backend == Backend::PostgreSQL) {
        m_db = m_server.addQtConnection(m_connectionName);
        if (!m_db.open()) {
            const QSqlError error = m_db.lastError();
            disconnect();
            return fail(CannotOpen, QStringLiteral("Не удается подключиться к базе данных %1: %2")
                                        .arg(m_path, DatabaseErrorText(error)));
        }
        // The server itself refuses changes once its transactions are read-only by default, which
        // matches mode=ro on a file.
        for (const QString& setting : {QStringLiteral("SET search_path TO ") + ServerSchema,
                                       QStringLiteral("SET default_transaction_read_only = on")}) {
            QSqlQuery q(m_db);
            if (!q.exec(setting)) {
                const DbError error = statementError(q.lastError(), setting);
                disconnect();
                return error;
            }
        }
        return {};
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    m_db.setDatabaseName(
        QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=ro"));
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        disconnect();
        return failUnlessBusy(error, CannotOpen,
                              QStringLiteral("Не удается открыть файл '%1': %2")
                                  .arg(nativePath(m_path), DatabaseErrorText(error)));
    }
    return {};
}

DbResult<void> Database::open(const DatabaseLocation& location, const QString& programFolder,
                              Check check) {
    if (location.driver == DatabaseDriver::PostgreSQL)
        return connectServer(location.server);
    return connect(programFolder, check);
}

void Database::preload() {
    // Schema::tables() makes its description once, on whichever thread comes first; a caller
    // that comes meanwhile waits for it.
    QThread* thread = QThread::create([] { (void)Schema::tables(); });
    // The thread object deletes itself when its work is done, so nobody keeps a pointer to it or
    // waits for it here.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Goes through a complete open and closes again when db leaves scope. This is more than a look: an
// older database is upgraded on the way, just as open() would do it.
DbResult<void> Database::probe(const DatabaseLocation& location, const QString& programFolder) {
    Database db;
    return db.open(location, programFolder);
}

// Uses nothing but its arguments, so it serves both m_db and the separate connection of the
// background check.
DbResult<void> Database::checkIntegrity(QSqlDatabase& connection, const QString& path) {
    if (!connection.isOpen())
        return failUnlessBusy(connection.lastError(), CannotOpen,
                              QStringLiteral("Не удается открыть файл '%1': %2")
                                  .arg(nativePath(path), connection.lastError().databaseText()));
    QStringList problems;
    {
        QSqlQuery q(connection);
        if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
            // Only SQLITE_CORRUPT says the file is damaged. SQLITE_NOTADB: it is no database
            // at all; anything else (a lock of another program, a read error) is a failure to
            // open it.
            const QString code = q.lastError().nativeErrorCode();
            if (code == QLatin1String("26"))
                return fail(NotADatabase, QStringLiteral("Нераспознаваемый формат базы данных "
                                                         "'%1'.")
                                              .arg(nativePath(path)));
            if (code != QLatin1String("11"))
                return failUnlessBusy(q.lastError(), CannotOpen,
                                      QStringLiteral("Не удается открыть файл '%1': %2")
                                          .arg(nativePath(path), DatabaseErrorText(q.lastError())));
            problems << q.lastError().databaseText();
        }
        // After a failed exec() the query is not active and the loop is skipped, leaving the
        // driver's own text as the only problem. A sound file yields the single line "ok".
        while (q.isActive() && q.next()) {
            const QString line = q.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    }
    if (problems.isEmpty())
        return {};
    // A badly damaged file reports a line per page; the first few tell what happened.
    constexpr qsizetype Shown = 3;
    QString reason = problems.mid(0, Shown).join(QStringLiteral("; "));
    // With five problem lines the user reads the first three and an ellipsis; with exactly three
    // there is no ellipsis.
    if (problems.size() > Shown)
        reason += QStringLiteral("; …");
    return fail(Corrupt, QStringLiteral("База данных повреждена: '%1' (%2). Работа с ней "
                                        "невозможна; восстановите ее из резервной копии: "
                                        "«Файл» / «Администрирование» / «Восстановить базу "
                                        "данных из резервной копии».")
                             .arg(nativePath(path), reason));
}

// SQLite keeps the number in the file header, where 0 means that nobody set it. On the server an
// empty schema_version gives a NULL maximum, which toInt() turns into 0 as well, so both backends
// report an unversioned database alike.
DbResult<int> Database::storedVersion() {
    QSqlQuery q(m_db);
    const QString sql = m_backend == Backend::PostgreSQL
                            ? QStringLiteral("SELECT max(version) FROM schema_version")
                            : QStringLiteral("PRAGMA user_version");
    if (!q.exec(sql) || !q.next())
        return failUnlessBusy(
            q.lastError(), NotADatabase,
            QStringLiteral("Нераспознаваемый формат базы данных '%1'.").arg(nativePath(m_path)));
    return q.value(0).toInt();
}

// Upgrades the server's tables in place. Unlike the file upgrade it keeps no copy, so the rollback
// alone restores the old state.
DbResult<void> Database::upgradeServerIfOlder(int version) {
    if (version < 1 || version >= SchemaVersion)
        return {};
    // The sentence around the reason adds its own full stop, so one at the end of the reason is
    // cut off.
    const auto refuse = [&](const QString& reason) {
        return fail(UpgradeFailed,
                    QStringLiteral("Не удается обновить базу данных %1 с версии %2 до версии "
                                   "%3: %4. База данных оставлена без изменений.")
                        .arg(m_path)
                        .arg(version)
                        .arg(SchemaVersion)
                        .arg(reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason));
    };
    // The same steps as for a file, in one transaction. The lock on schema_version makes a
    // second program that opens the database meanwhile wait, and then find it upgraded.
    if (!m_db.transaction())
        return refuse(DatabaseErrorText(m_db.lastError()));
    QString reason;
    int now = version;
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE")) ||
            !q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next())
            reason = DatabaseErrorText(q.lastError());
        else
            now = q.value(0).toInt();
    }
    bool ok = reason.isEmpty();
    // The version is read again under the lock. If another program finished the upgrade while this
    // one waited, now equals SchemaVersion, both steps are skipped and the transaction commits
    // without changes.
    if (ok && now < SchemaVersion)
        ok = SchemaUpgrade::apply(m_db, now, &reason, true);
    if (ok && now < SchemaVersion) {
        // Verified before the commit, so that tables which do not match the program after the
        // upgrade are rolled back with everything else.
        m_columns.clear();
        if (const DbResult<void> verified = verifySchema(); !verified) {
            reason = verified.error().description;
            ok = false;
        }
    }
    if (ok && !m_db.commit()) {
        reason = DatabaseErrorText(m_db.lastError());
        ok = false;
    }
    m_columns.clear();
    if (!ok) {
        m_db.rollback();
        return refuse(reason);
    }
    return {};
}

// Brings an older database to SchemaVersion, or leaves it as it was and says why. A version
// outside 1 to SchemaVersion - 1 is no error here; verifySchema() decides about it afterwards.
DbResult<void> Database::upgradeIfOlder() {
    const DbResult<int> stored = storedVersion();
    if (!stored)
        return {}; // verifySchema() reports the unreadable file
    const int version = stored.value();
    if (m_backend == Backend::PostgreSQL)
        return upgradeServerIfOlder(version);
    // Version 0 is not a file of this program; newer files are refused by verifySchema().
    if (version < 1 || version >= SchemaVersion)
        return {};

    const auto refuse = [&](const QString& reason) {
        return fail(UpgradeFailed,
                    QStringLiteral("Не удается обновить базу данных '%1' с версии %2 до версии "
                                   "%3: %4. Файл базы данных оставлен без изменений.")
                        .arg(nativePath(m_path))
                        .arg(version)
                        .arg(SchemaVersion)
                        .arg(reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason));
    };
    QString reason;
    // The copy is made before the transaction begins, so it holds the file as it was. Without a
    // copy no upgrade is attempted.
    const QString copy = SchemaUpgrade::keepCopy(m_path, version, &reason);
    if (copy.isEmpty())
        return refuse(reason);
    if (!m_db.transaction())
        return refuse(DatabaseErrorText(m_db.lastError()));
    bool ok = SchemaUpgrade::apply(m_db, version, &reason);
    // verifySchema() reads over the same connection and so sees the uncommitted tables; a mismatch
    // can still be undone.
    if (ok) {
        if (const DbResult<void> verified = verifySchema(); !verified) {
            reason = verified.error().description;
            ok = false;
        }
    }
    if (ok && !m_db.commit()) {
        reason = DatabaseErrorText(m_db.lastError());
        ok = false;
    }
    if (!ok) {
        // The copy is the same as the file the rollback keeps; it is kept only if the rollback
        // itself failed.
        if (m_db.rollback())
            QFile::remove(copy);
        return refuse(reason);
    }
    // The upgrade may have added columns, so lists read earlier no longer hold.
    m_columns.clear();
    return {};
}

// Compares the database with the description in Schema. Only a newer version is refused by its
// number; for the rest the columns decide. A file that is some other program's valid database
// therefore ends in MissingTable or MissingColumn.
DbResult<void> Database::verifySchema() {
    const DbResult<int> stored = storedVersion();
    if (!stored)
        return stored.error();
    const int version = stored.value();
    if (version > SchemaVersion)
        return fail(NewerVersion,
                    QStringLiteral("База данных '%1' создана более новой версией программы "
                                   "(версия базы данных %2, программа работает с версией %3). "
                                   "Установите новую версию программы.")
                        .arg(nativePath(m_path))
                        .arg(version)
                        .arg(SchemaVersion));

    for (const auto& [table, expected] : Schema::tables()) {
        const DbResult<QStringList> read = readColumns(table);
        if (!read)
            return read.error();
        const QStringList& actual = read.value();
        // Asking for the columns of a missing table is no error in either backend; it simply gives
        // no rows.
        if (actual.isEmpty())
            return fail(MissingTable,
                        QStringLiteral("Не удается найти таблицу '%1' в базе данных '%2'.")
                            .arg(table, nativePath(m_path)));
        // Columns are addressed by position too, so each must be in its place; columns added
        // after the known ones do no harm.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (i >= actual.size() || actual[i].compare(expected[i], Qt::CaseInsensitive) != 0)
                return fail(MissingColumn,
                            QStringLiteral("В таблице '%1' базы данных '%2' нет столбца '%3' "
                                           "на месте %4.")
                                .arg(table, nativePath(m_path), expected[i])
                                .arg(i));
        }
    }
    return {};
}

// Returns the object to its unconnected state; it may be called at any time, also when nothing is
// open. m_path and m_backend keep their values, so messages can still name the database.
void Database::disconnect() {
    // A check still running ends first: its connection reads the same file.
    m_check.reset();
    m_columns.clear();
    m_inTransaction = false;
    m_pendingChanges.clear();
    m_dataVersion.reset();
    // The order matters to Qt: the member must let go of the connection before removeDatabase(),
    // which otherwise warns that it is still in use. The file lock goes last, once SQLite has
    // closed the file.
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_fileLock.release();
}

bool Database::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

DbError Database::fail(int number, const QString& description) {
    return {number, description};
}

// Sorts out the failures that have a meaning of their own, whatever was being attempted; number
// and description are used only when the engine's code is none of these.
DbError Database::failUnlessBusy(const QSqlError& error, int number, const QString& description) {
    // PostgreSQL gives the SQLSTATE: a lock not granted within lock_timeout, a deadlock or a
    // serialization failure is a busy database; a refused privilege or a read-only
    // transaction is the role's lack of rights.
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
        state == QLatin1String("40001"))
        return fail(Busy, BusyText);
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return fail(PermissionDenied, PermissionDeniedText);
    // The driver gives SQLite's result code, perhaps an extended one; its low byte is the
    // primary code: 5 SQLITE_BUSY, 6 SQLITE_LOCKED.
    bool ok = false;
    // Extended codes keep the primary one in the low byte: 517 is 2 * 256 + 5, so it is taken as
    // 5, busy. Codes with letters fail the conversion and leave ok false.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    if (ok && (code == 5 || code == 6))
        return fail(Busy, BusyText);
    // 8 SQLITE_READONLY: a file opened for reading only, as a server role without the right.
    if (ok && code == 8)
        return fail(PermissionDenied, PermissionDeniedText);
    return fail(number, description);
}

DbError Database::statementError(const QSqlError& error, const QString& sql) {
    // The user reads the reason; the statement and the engine's own words go to the log.
    qWarning().noquote() << "SQL failed:" << error.nativeErrorCode() << error.text() << "--"
                         << sql.simplified();
    return failUnlessBusy(error, StatementFailed,
                          QStringLiteral("Ошибка при выполнении запроса к базе данных: %1.")
                              .arg(DatabaseErrorText(error)));
}

// Lock conflicts, missing rights and another user's change have descriptions that explain
// themselves; other errors are shown by their number alone.
QString Database::failureText(const Error& error) {
    if (error.number == Busy || error.number == PermissionDenied || error.number == ChangedByOther)
        return error.description;
    return QStringLiteral("Ошибка при работе с базой данных: ") + QString::number(error.number);
}

DbResult<void> Database::checkOpen() {
    if (isOpen())
        return {};
    return fail(NotOpen, QStringLiteral("База данных не открыта."));
}

// Table names become part of the SQL text and cannot be bound, so they must be on the list. A
// debug build stops at the assertion; a release build returns the error.
DbResult<void> Database::checkTable(const QString& table) {
    Q_ASSERT_X(isTable(table), "Database", "not a table of the schema");
    if (isTable(table))
        return {};
    return fail(UnknownTableOrColumn, QStringLiteral("Неизвестная таблица '%1'.").arg(table));
}

// Column names are put into the SQL text as well. Case is ignored in the comparison, and an empty
// list passes once the table's columns could be read.
DbResult<void> Database::checkColumns(const QString& table, const QStringList& names) {
    const DbResult<QStringList> known = columns(table);
    if (!known)
        return known.error();
    for (const QString& name : names) {
        if (!known.value().contains(name, Qt::CaseInsensitive))
            return fail(UnknownTableOrColumn,
                        QStringLiteral("В таблице '%1' нет столбца '%2'.").arg(table, name));
    }
    return {};
}

// Binds by position, so params must follow the order of the question marks. A null string is
// stored as an empty one, an invalid date as NULL, and an invalid QVariant stays NULL.
void Database::bindAll(QSqlQuery& q, const QVariantList& params) {
    for (const QVariant& value : params) {
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else if (value.typeId() == QMetaType::QDate)
            q.addBindValue(dateValue(value.toDate()));
        else
            q.addBindValue(value);
    }
}

// Runs a statement and returns it standing before its first row. It does not wait for the
// integrity check, so reading can go on meanwhile; code that changes data calls beforeWrite()
// first or uses execute(). The result is forward-only and can be walked through once.
DbResult<QSqlQuery> Database::query(const QString& sql, const QVariantList& params) {
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A statement without parameters is sent as it is: PostgreSQL prepares only queries and
    // changes of rows, not CREATE INDEX or LOCK, and one round trip is enough.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            return statementError(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        return statementError(q.lastError(), sql);
    bindAll(q, params);
    if (!q.exec())
        return statementError(q.lastError(), sql);
    return q;
}

// For statements whose rows nobody reads. The count of affected rows is not looked at, so an
// UPDATE that matches nothing succeeds.
DbResult<void> Database::execute(const QString& sql, const QVariantList& params) {
    if (auto ready = beforeWrite(); !ready)
        return ready;
    DbResult<QSqlQuery> q = query(sql, params);
    if (!q)
        return q.error();
    return {};
}

// Gives a condition with one placeholder for the sought text. Both functions return a position
// counted from 1, or 0 when the text is absent; unlike LIKE they give no special meaning to % and
// _. The column goes into the SQL as it is.
QString Database::containsText(Backend backend, const QString& column) {
    return backend == Backend::PostgreSQL ? QStringLiteral("strpos(%1, ?) > 0").arg(column)
                                          : QStringLiteral("instr(%1, ?) > 0").arg(column);
}

// Reads the first column of the first row. No row at all is a success with an invalid QVariant,
// which converts to 0, so callers that must tell the two apart have to test it.
DbResult<QVariant> Database::scalar(const QString& sql, const QVariantList& params) {
    DbResult<QSqlQuery> q = query(sql, params);
    if (!q)
        return q.error();
    if (q.value().next())
        return q.value().value(0);
    return QVariant();
}

// Tells whether the caller now owns a transaction that endWrite() must finish. On PostgreSQL the
// row and its notification are two statements and need one; on SQLite the single statement commits
// by itself. A closed database gives false, and the write that follows reports it.
DbResult<bool> Database::beginWrite() {
    if (m_backend != Backend::PostgreSQL || m_inTransaction || !isOpen())
        return false;
    if (auto begun = transaction(); !begun)
        return begun.error();
    return true;
}

// Inside someone else's transaction the result is only passed on, and its owner decides about the
// rollback. For an own one, a failed write or commit is undone and the first error is returned,
// not that of the rollback.
DbResult<void> Database::endWrite(bool ownTransaction, DbResult<void> written) {
    if (!ownTransaction)
        return written;
    if (!written) {
        (void)rollback();
        return written;
    }
    if (DbResult<void> committed = commit(); !committed) {
        (void)rollback();
        return committed;
    }
    return {};
}

// Call it after the row is written and before the transaction ends. A failure counts as a failure
// of the write itself, so with a transaction of its own the row is rolled back too.
DbResult<void> Database::noteChange(const QString& table, qint64 id, DataChanges::Kind kind) {
    // The numbers held by open editors are no data a list shows.
    if (!isTable(table) || table == NumberHoldTable)
        return {};
    const DataChanges::Change change{table, id, kind, DataChanges::Origin::ThisProgram};
    if (m_backend == Backend::PostgreSQL) {
        // Delivered to the other programs when the transaction commits, and never when it is
        // rolled back.
        if (auto sent = execute(QStringLiteral("SELECT pg_notify(?, ?)"),
                                {DataChanges::Channel, DataChanges::payload(change)});
            !sent)
            return sent;
    }
    // Lists read the database when told of a change, so inside a transaction the news has to wait
    // for commit(). This program's own server notification is dropped by DataChanges, so nothing
    // is announced twice.
    if (m_inTransaction)
        m_pendingChanges.append(change);
    else
        m_changes.announce(change);
    return {};
}

// SQLite changes this number when another connection commits to the file and leaves it alone for
// commits of this one, so own writes do not show up as foreign. No value means that it could not
// be read.
std::optional<qint64> Database::dataVersion() {
    const DbResult<QVariant> version = scalar(QStringLiteral("PRAGMA data_version"));
    bool ok = false;
    const qint64 value = version ? version.value().toLongLong(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return value;
}

// Meant to be called again and again. During an own transaction it does nothing and keeps the old
// value, so a change by another program is noticed at a later call.
void Database::pollOtherPrograms() {
    if (m_backend != Backend::SQLite || !isOpen() || m_inTransaction)
        return;
    const std::optional<qint64> version = dataVersion();
    if (!version)
        return;
    // Without an earlier value there is nothing to compare: the first reading is only remembered.
    const bool changed = m_dataVersion && *m_dataVersion != *version;
    m_dataVersion = version;
    // The version names no table: every list reads its rows anew.
    if (changed)
        m_changes.announce(
            {QString(), 0, DataChanges::Kind::Any, DataChanges::Origin::OtherProgram});
}

// Inserts and announces as one step. The id is returned only after endWrite() has succeeded, so a
// caller never gets the number of a row that was rolled back.
DbResult<qint64> Database::insert(const QString& table, const QVariantMap& values) {
    const DbResult<bool> own = beginWrite();
    if (!own)
        return own.error();
    DbResult<qint64> id = insertRow(table, values);
    DbResult<void> written = id ? noteChange(table, id.value(), DataChanges::Kind::Inserted)
                                : DbResult<void>(id.error());
    if (DbResult<void> ended = endWrite(own.value(), std::move(written)); !ended)
        return ended.error();
    return id;
}

DbResult<qint64> Database::insertRow(const QString& table, const QVariantMap& values) {
    if (auto checked = beforeWrite(); !checked)
        return checked.error();
    if (auto checked = checkTable(table); !checked)
        return checked.error();
    if (auto checked = checkColumns(table, values.keys()); !checked)
        return checked.error();
    QString sql = QStringLiteral("INSERT INTO ") + quoted(table);
    // A row without values needs its own form, as an empty column list is not valid SQL.
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names;
        QStringList marks;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << quoted(it.key());
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (%1) VALUES (%2)").arg(names.join(','), marks.join(','));
    }
    if (m_backend == Backend::PostgreSQL)
        sql += QStringLiteral(" RETURNING id");
    // The map is sorted by key, so values() comes in the same order as the names gathered in the
    // loop, and each value meets its column.
    DbResult<QSqlQuery> q = query(sql, values.values());
    if (!q)
        return q.error();
    bool ok = false;
    // PostgreSQL returns the id as a row of the statement, SQLite through the driver. If no row
    // comes back, ok stays false and the insert is reported as failed.
    const qint64 id = m_backend == Backend::PostgreSQL
                          ? (q.value().next() ? q.value().value(0).toLongLong(&ok) : 0)
                          : q.value().lastInsertId().toLongLong(&ok);
    if (!ok)
        return fail(
            StatementFailed,
            QStringLiteral("Не удается узнать номер новой записи таблицы '%1'.").arg(table));
    return id;
}

// Writes whatever version the row has now, so the last writer wins. The version still goes up, and
// editors that read the row earlier will notice.
DbResult<void> Database::update(const QString& table, qint64 id, const QVariantMap& values) {
    return updateAndNote(table, id, values, std::optional<qint64>());
}

// Writes only if the row still has readVersion. For a table without versions the number has no
// effect and the row is written unconditionally.
DbResult<void> Database::update(const QString& table, qint64 id, const QVariantMap& values,
                                qint64 readVersion) {
    return updateAndNote(table, id, values, std::optional<qint64>(readVersion));
}

DbResult<void> Database::updateAndNote(const QString& table, qint64 id, const QVariantMap& values,
                                       std::optional<qint64> readVersion) {
    const DbResult<bool> own = beginWrite();
    if (!own)
        return own.error();
    DbResult<void> written = updateRow(table, id, values, readVersion);
    if (written)
        written = noteChange(table, id, DataChanges::Kind::Updated);
    return endWrite(own.value(), std::move(written));
}

// Builds one UPDATE that tests and raises the version together, so no other user's write can slip
// in between. Example: two editors read version 4; the first write makes it 5, and the second
// matches no row and gets ChangedByOther.
DbResult<void> Database::updateRow(const QString& table, qint64 id, const QVariantMap& values,
                                   std::optional<qint64> readVersion) {
    if (auto checked = beforeWrite(); !checked)
        return checked;
    if (auto checked = checkTable(table); !checked)
        return checked;
    if (auto checked = checkColumns(table, values.keys()); !checked)
        return checked;
    const bool versioned = isVersioned(table);
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (versioned && it.key().compare(RowVersion, Qt::CaseInsensitive) == 0)
            continue; // counted below, never set by hand
        sets << quoted(it.key()) + QStringLiteral("=?");
        params << it.value();
    }
    if (versioned)
        sets << QStringLiteral("row_version=row_version+1");
    // Only a table without versions can get here with nothing to set. Writing id to itself keeps
    // the statement valid, and the number of affected rows still tells whether the row exists.
    if (sets.isEmpty())
        sets << QStringLiteral("id=id");
    QString where = QStringLiteral("id=?");
    // The id and then the version follow the column values, in the order of their question marks.
    params << id;
    if (versioned && readVersion) {
        where += QStringLiteral(" AND row_version=?");
        params << *readVersion;
    }
    DbResult<QSqlQuery> q =
        query(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(table), sets.join(','), where),
              params);
    if (!q)
        return q.error();
    if (q.value().numRowsAffected() != 0)
        return {};
    if (versioned && readVersion) {
        // No row of that version: another user has changed the row since it was read, unless
        // the row is not there at all.
        const DbResult<QVariant> exists =
            scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=?").arg(quoted(table)), {id});
        if (!exists)
            return exists.error();
        if (exists.value().toLongLong() > 0)
            return fail(ChangedByOther, ChangedByOtherText);
    }
    return fail(NoCurrentRecord,
                QStringLiteral("Нет текущей записи (таблица '%1', id %2).").arg(table).arg(id));
}

// A missing row is no error: the result succeeds with an empty optional. Rows marked as deleted
// are returned like others.
DbResult<std::optional<QSqlRecord>> Database::row(const QString& table, qint64 id) {
    if (auto checked = checkOpen(); !checked)
        return checked.error();
    if (auto checked = checkTable(table); !checked)
        return checked.error();
    DbResult<QSqlQuery> q =
        query(QStringLiteral("SELECT * FROM %1 WHERE id=?").arg(quoted(table)), {id});
    if (!q)
        return q.error();
    if (q.value().next())
        return std::optional<QSqlRecord>(q.value().record());
    return std::optional<QSqlRecord>();
}

DbResult<void> Database::markDeleted(const QString& table, qint64 id) {
    const DbResult<bool> own = beginWrite();
    if (!own)
        return own.error();
    DbResult<void> written = markRow(table, id);
    if (written)
        written = noteChange(table, id, DataChanges::Kind::Marked);
    return endWrite(own.value(), std::move(written));
}

// Deletes nothing, only sets the mark. Raising the version makes an editor that still holds the
// row fail with ChangedByOther on saving. A row marked before is marked again without complaint.
DbResult<void> Database::markRow(const QString& table, qint64 id) {
    if (auto checked = beforeWrite(); !checked)
        return checked;
    if (auto checked = checkTable(table); !checked)
        return checked;
    const QString sets = isVersioned(table) ? QStringLiteral("isdelete=1,row_version=row_version+1")
                                            : QStringLiteral("isdelete=1");
    DbResult<QSqlQuery> q =
        query(QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(quoted(table), sets), {id});
    if (!q)
        return q.error();
    if (q.value().numRowsAffected() == 0)
        return fail(NoCurrentRecord,
                    QStringLiteral("Нет текущей записи (таблица '%1', id %2).").arg(table).arg(id));
    return {};
}

// Marks a group and the elements in it together or not at all.
DbResult<void> Database::markGroupDeleted(const QString& groupTable, qint64 groupId) {
    const QString elements = elementTableOf(groupTable);
    Q_ASSERT_X(!elements.isEmpty(), "Database::markGroupDeleted", "not a group table");
    if (auto checked = checkOpen(); !checked)
        return checked;
    if (elements.isEmpty())
        return fail(UnknownTableOrColumn,
                    QStringLiteral("Таблица '%1' не является таблицей групп.").arg(groupTable));
    if (auto begun = transaction(); !begun)
        return begun;
    // Since transaction() has set m_inTransaction, markDeleted() joins this transaction instead of
    // beginning and committing its own.
    DbResult<void> done = markDeleted(groupTable, groupId);
    // A group without elements is fine, as execute() does not mind that no row matched.
    if (done)
        done = execute(
            QStringLiteral("UPDATE %1 SET isdelete=1,row_version=row_version+1 WHERE id_field=?")
                .arg(quoted(elements)),
            {groupId});
    // Several rows may have changed, so the change carries id 0 and names only the table.
    if (done)
        done = noteChange(elements, 0, DataChanges::Kind::Marked);
    if (!done) {
        // The failure that stopped the marking is the one reported, whatever the rollback says.
        (void)rollback();
        return done;
    }
    return commit();
}

// Runs one of QSqlDatabase's own transaction calls; the statement text is there only for the log.
DbResult<void> Database::transactionStep(bool (QSqlDatabase::*step)(), const QString& statement) {
    if (auto checked = checkOpen(); !checked)
        return checked;
    if (!(m_db.*step)())
        return statementError(m_db.lastError(), statement);
    return {};
}

// Begins a transaction, waiting first for a running integrity check. Lock::Immediate is for work
// that reads and then writes on the strength of what it read: no other immediate transaction can
// come between the two.
DbResult<void> Database::transaction(Lock lock) {
    if (auto ready = beforeWrite(); !ready)
        return ready;
    if (lock == Lock::Immediate && m_backend == Backend::PostgreSQL) {
        // One lock for the whole transaction that every immediate transaction takes: writers
        // that read before they write follow one another, as on SQLite.
        if (auto begun = transactionStep(&QSqlDatabase::transaction, QStringLiteral("BEGIN"));
            !begun)
            return begun;
        // Set before the lock is asked for, since the server transaction exists from here on; if
        // the lock is refused, rollback() ends it and clears the flag.
        m_inTransaction = true;
        if (auto locked =
                execute(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockKey));
            !locked) {
            (void)rollback();
            return locked;
        }
        return {};
    }
    if (lock == Lock::Immediate) {
        // Qt's driver only begins deferred transactions; commit() and rollback() end this one
        // as well.
        if (auto checked = checkOpen(); !checked)
            return checked;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return statementError(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"));
        m_inTransaction = true;
        return {};
    }
    DbResult<void> begun = transactionStep(&QSqlDatabase::transaction, QStringLiteral("BEGIN"));
    if (begun)
        m_inTransaction = true;
    return begun;
}

DbResult<void> Database::commit() {
    DbResult<void> committed = transactionStep(&QSqlDatabase::commit, QStringLiteral("COMMIT"));
    if (!committed)
        return committed; // still open: the caller rolls it back
    // Cleared before anything is announced, so a subscriber that reads or writes in reply is
    // outside this transaction. The pending list is emptied beforehand for the same reason.
    m_inTransaction = false;
    // What the transaction wrote is announced once it is there for everyone to read.
    const QList<DataChanges::Change> changes = std::exchange(m_pendingChanges, {});
    for (const DataChanges::Change& change : changes)
        m_changes.announce(change);
    return committed;
}

// Drops the unannounced changes, since none of them happened. Flag and list are cleared even when
// the ROLLBACK itself fails.
DbResult<void> Database::rollback() {
    m_inTransaction = false;
    m_pendingChanges.clear();
    return transactionStep(&QSqlDatabase::rollback, QStringLiteral("ROLLBACK"));
}

// Reads a table's columns once per connection and answers from m_columns afterwards. A failed read
// is not kept, so the next call tries again; disconnect() and the upgrades empty the store.
DbResult<QStringList> Database::columns(const QString& table) {
    if (auto checked = checkOpen(); !checked)
        return checked.error();
    if (auto checked = checkTable(table); !checked)
        return checked.error();
    const auto cached = m_columns.constFind(table);
    if (cached != m_columns.constEnd())
        return *cached;
    const DbResult<QStringList> names = readColumns(table);
    if (names)
        m_columns.insert(table, names.value());
    return names;
}

// The two engines list their indexes in different catalogues; on the server the search is limited
// to the program's own schema.
DbResult<bool> Database::hasIndex(const QString& name) {
    const DbResult<QVariant> found =
        m_backend == Backend::PostgreSQL
            ? scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = ? AND "
                                    "indexname = ?"),
                     {ServerSchema, name})
            : scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                    "name = ?"),
                     {name});
    if (!found)
        return found.error();
    return found.value().toInt() > 0;
}

// Reads the names in table order, which verifySchema() relies on. It works on the connection
// directly and past the store of columns(), so it shows the table as it is now.
DbResult<QStringList> Database::readColumns(const QString& table) {
    QSqlQuery q(m_db);
    bool done = false;
    if (m_backend == Backend::PostgreSQL) {
        done = q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                        "WHERE table_schema = ? AND table_name = ? "
                                        "ORDER BY ordinal_position"));
        q.addBindValue(ServerSchema);
        q.addBindValue(table);
        done = done && q.exec();
    } else {
        done = q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    }
    if (!done)
        return statementError(q.lastError(), q.lastQuery());
    const int column = m_backend == Backend::PostgreSQL ? 0 : 1;
    QStringList names;
    while (q.next())
        names << q.value(column).toString();
    return names;
}

// The tables that hold data users see. NumberHoldTable is missing on purpose: isTable() adds it,
// while isVersioned() and the announcements leave it out.
const QStringList& Database::tableNames() {
    static const QStringList names = {QStringLiteral("payment"),
                                      QStringLiteral("contractor"),
                                      QStringLiteral("account"),
                                      QStringLiteral("bank"),
                                      QStringLiteral("fieldsbank"),
                                      QStringLiteral("fieldscontractor"),
                                      QStringLiteral("fieldsnomenclature"),
                                      QStringLiteral("nomenclature"),
                                      QStringLiteral("units"),
                                      QStringLiteral("org_info"),
                                      QStringLiteral("bic_directory"),
                                      QStringLiteral("statement"),
                                      QStringLiteral("statement_doc")};
    return names;
}

bool Database::isTable(const QString& table) {
    return tableNames().contains(table) || table == NumberHoldTable;
}

// True for the tables with a row_version column, which every UPDATE built here must raise. A wrong
// answer would either name a column that is not there or let changes pass unnoticed.
bool Database::isVersioned(const QString& table) {
    return tableNames().contains(table) && table != QLatin1String("bic_directory");
}

QString Database::isoDate(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// For dates written into the SQL text itself; the invalid date becomes the word NULL without
// quotes.
QString Database::dateLiteral(const QDate& date) {
    return date.isValid() ? QLatin1Char('\'') + isoDate(date) + QLatin1Char('\'')
                          : QStringLiteral("NULL");
}

// Month first, then day and year, without leading zeros and between number signs. Validity is not
// tested, so the caller passes a valid date.
QString Database::jetDateLiteral(const QDate& date) {
    return QStringLiteral("#%1/%2/%3#").arg(date.month()).arg(date.day()).arg(date.year());
}

// Accepts the forms in which drivers hand over a date. Of a text only the first ten characters
// count, which cuts a time of day off; NULL or unreadable text gives an invalid date.
QDate Database::toDate(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// An invalid date becomes an empty QVariant rather than a null string, because bindAll() would
// store the latter as empty text instead of NULL.
QVariant Database::dateValue(const QDate& date) {
    return date.isValid() ? QVariant(isoDate(date)) : QVariant();
}
