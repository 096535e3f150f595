#pragma once

#include "data/DataChanges.h"
#include "data/DatabaseFileLock.h"
#include "data/DbResult.h"
#include "data/ServerConnection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QuickCheck;

// The program's one database: the SQLite file my_database.mdb in the program folder.
//
// Opening never creates the file: a missing file, a file that is not an SQLite database, a
// damaged one (it fails SQLite's integrity check), one that lacks the tables and columns of
// schema.sql (in their order) and one made by a newer version of the program are all refused,
// and nothing is written to a file that was refused. The integrity check may run in the
// background while the database is already read (Check::InBackground); no write goes through
// before it has passed. A file in a folder the program cannot write is opened read-only: it
// can be read and printed, and every write is refused as a server role without the right to
// write is (PermissionDenied). A file of an older schema version is
// upgraded as it is opened (SchemaUpgrade): a copy is kept beside it first, and a failed upgrade
// leaves the file as it was and says why.
//
// Nothing here throws. Every call returns its result together with its error (DbResult): a
// failure is a number and a Russian description, and nothing stays pending between calls.
//
// Every value goes in as a bound parameter. SQL text given to query() and execute() must be
// made only of fixed text and ids, flags and dates the program produced itself. Table names
// given to insert(), update(), row(), columns() and the marking helpers must be one of the
// tables of the schema (isTable()); column names must be columns of that table.
//
// Values: dates are ISO text 'yyyy-MM-dd' (bind a QDate or isoDate(), read back with
// toDate()); yes/no and marks are 0/1; money is REAL roubles. A null QString is bound as
// empty text, so an empty entry box is stored as ''; bind QVariant() to store NULL.
//
// Dates in SQL text: the Jet query "data_plat BETWEEN #m/d/yyyy# AND #m/d/yyyy#" is written
//     "data_plat >= ? AND data_plat <= ?"  with  {isoDate(from), isoDate(to)}
// (or with dateLiteral() in place of each "?"), which selects the rows of both boundary days.
// jetDateLiteral() gives the old form, #11/5/2002#, where that text itself is wanted.
class Database {
public:
    using Error = DbError;

    // Error numbers, after the Jet engine's where one fits.
    enum ErrorNumber : int {
        NoCurrentRecord = 3021,      // update or mark of an id that has no row
        FileNotFound = 3024,         // the database file does not exist
        NewerVersion = 3041,         // the file's schema version is newer than the program's
        Corrupt = 3049,              // the file fails SQLite's integrity check
        CannotOpen = 3051,           // the file cannot be opened for reading and writing
        MissingTable = 3078,         // a required table is missing
        StatementFailed = 3146,      // SQLite refused a statement
        MissingColumn = 3265,        // a required column is missing or out of its place
        NotADatabase = 3343,         // the file is not an SQLite database
        NotOpen = 3420,              // no database is open
        Busy = 3045,                 // another program holds the file locked (after the wait)
        UnknownTableOrColumn = 3709, // a table or column name outside the schema was given
        PermissionDenied = 3033,     // the server's role may not write (or read) this
        ChangedByOther = 3197        // the row was changed by another user since it was read
    };
    // An older file could not be brought to the program's schema version.
    static constexpr int UpgradeFailed = 3734;

    // The description of Busy: the one text for a locked file, at start and on save.
    static inline const QString BusyText =
        QStringLiteral("База данных занята другой программой. Повторите попытку позже.");
    // What a window says about a failed step: a busy database as busy, anything else by its
    // error number.
    static QString failureText(const Error& error);
    static inline const QString PermissionDeniedText =
        QStringLiteral("Недостаточно прав для записи в базу данных");
    static inline const QString ChangedByOtherText =
        QStringLiteral("Запись изменена другим пользователем. Обновите и повторите.");

    static constexpr int SchemaVersion = 8;
    // The PostgreSQL schema that holds the program's tables on a server.
    static inline const QString ServerSchema = QStringLiteral("zelvano");
    // The key of the lock every immediate transaction on a server takes.
    static constexpr int WriteLockKey = 73034;
    // How long an open waits for a restore that holds the file, as SQLite waits for a lock.
    static constexpr int FileLockWaitMs = 5000;
    static inline const QString FileName = QStringLiteral("my_database.mdb");

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database of a program folder: folder + "/my_database.mdb".
    static QString pathIn(const QString& programFolder);

    // When a file's integrity check runs. Now: the open waits for it and a damaged file is
    // refused by the open. InBackground: on a second, read-only connection of a worker thread,
    // while the database is read already; a write that comes before the check has passed waits
    // for it, and a failure closes the database (see setCheckFailedHandler). A file of an older
    // version, which its upgrade writes to, is always checked at once.
    enum class Check { Now, InBackground };

    // Opens pathIn(programFolder) for reading and writing. An open database is closed first.
    DbResult<void> connect(const QString& programFolder, Check check = Check::Now);
    // The same for a file given by its full path.
    DbResult<void> connectFile(const QString& path, Check check = Check::Now);
    // Opens a database on a PostgreSQL server (its tables in the schema "zelvano").
    DbResult<void> connectServer(const ServerConnection& server);
    // Opens the database the settings name: the file in the program folder or the server.
    DbResult<void> open(const DatabaseLocation& location, const QString& programFolder,
                        Check check = Check::Now);
    // Loads SQLite's driver and reads the description of the tables on a worker thread, so that
    // a start that builds its windows meanwhile opens the file without waiting for them.
    static void preload();
    // Opens the database of `location` on a connection of its own and closes it again: what
    // "Проверить подключение" reports.
    static DbResult<void> probe(const DatabaseLocation& location, const QString& programFolder);

    enum class Backend { SQLite, PostgreSQL };
    // The engine of the open database (or of the last attempt to open one).
    Backend backend() const { return m_backend; }
    // Opens, on the calling thread, a connection of its own for reading a database another
    // Database has open (its backend(), filePath() and server()), for a worker's count beside
    // the window's reads: no lock, check or upgrade, since that one has done them, and no
    // write is possible through it.
    DbResult<void> connectReader(Backend backend, const QString& path,
                                 const ServerConnection& server);
    // Called when the main window unloads: does nothing; the connection ends with the program.
    void close() {}
    // Really closes the connection (backup and restore, the end of the program).
    void disconnect();
    bool isOpen() const;
    // The file of the open database, or of the last attempt to open one.
    QString filePath() const { return m_path; }
    // The server of the open database, or of the last attempt to open one; meaningful when
    // backend() is PostgreSQL.
    const ServerConnection& server() const { return m_server; }

    // Whether the file was opened read-only because its folder cannot be written (SQLite keeps
    // its journal there): it is read and printed as usual, and every write is refused with
    // PermissionDeniedText.
    bool isReadOnly() const { return m_readOnly; }
    // What the program says once when it opens such a file.
    QString readOnlyText() const;

    // Whether a check in the background has not been settled yet.
    bool isChecking() const { return m_check != nullptr; }
    // Waits for the check in the background, when one runs, and gives its result. After a
    // failure every write gets it until the event loop delivers the result, which closes the
    // database.
    DbResult<void> waitForCheck();
    // Told, in the thread that opened the database, when the check in the background has
    // refused it; the database is closed by then.
    void setCheckFailedHandler(std::function<void(const DbError&)> handler) {
        m_onCheckFailed = std::move(handler);
    }
    // Runs around a write's wait for the check in the background: true before the wait, false
    // after it (the window shows a busy cursor meanwhile).
    void setCheckWaitHook(std::function<void(bool waiting)> hook) {
        m_onCheckWait = std::move(hook);
    }

    // Prepares and executes `sql` with positional parameters ("?"). Forward-only: walk it with
    // next().
    DbResult<QSqlQuery> query(const QString& sql, const QVariantList& params = {});
    // The same for a statement that changes the database (it waits for the check in the
    // background, as every write does).
    DbResult<void> execute(const QString& sql, const QVariantList& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    DbResult<QVariant> scalar(const QString& sql, const QVariantList& params = {});
    // The condition "the text column `column` holds the bound text ? somewhere", case and
    // all, with no character of the text taken for a pattern, as the engine writes it.
    static QString containsText(Backend backend, const QString& column);

    // Appends a row; columns not given take their defaults. The new row's id as SQLite
    // reports it.
    DbResult<qint64> insert(const QString& table, const QVariantMap& values);
    // Changes the given columns of the row `id`; NoCurrentRecord when there is none. The row's
    // version counts up.
    DbResult<void> update(const QString& table, qint64 id, const QVariantMap& values);
    // The save of an edited row: changes the given columns of the row `id` only while it still
    // has the version `readVersion` it had when it was read, and counts the version up (to
    // readVersion + 1). ChangedByOther (ChangedByOtherText) when another user has changed or
    // marked the row since; NoCurrentRecord when there is none.
    DbResult<void> update(const QString& table, qint64 id, const QVariantMap& values,
                          qint64 readVersion);
    // The row `id` with all its columns in order; nullopt when there is none.
    DbResult<std::optional<QSqlRecord>> row(const QString& table, qint64 id);
    // Marks the row `id` for deletion (isdelete = 1); its version counts up, so that an editor
    // that read the row before cannot save it back unmarked.
    DbResult<void> markDeleted(const QString& table, qint64 id);
    // Marks a group (fieldsbank, fieldscontractor, fieldsnomenclature) and every element of
    // it (bank, contractor, nomenclature rows with that id_field) in one transaction; when
    // either statement fails neither is kept.
    DbResult<void> markGroupDeleted(const QString& groupTable, qint64 groupId);

    // Every write of insert(), update(), markDeleted() and markGroupDeleted() is announced on
    // changes() once it is committed: at once outside a transaction, at commit() inside one, and
    // not at all when it is rolled back. On a server the same change is sent to the other
    // programs as a notification in the writing transaction (a write outside a transaction runs
    // in one of its own for that), and their notifications come back here; on a file
    // pollOtherPrograms() tells of their commits.
    DataChanges& changes() { return m_changes; }
    // Announces a change that a statement of execute() made, as the write calls do theirs. A
    // failure to send the notification fails the write (the caller rolls its transaction back).
    DbResult<void> noteChange(const QString& table, qint64 id, DataChanges::Kind kind);
    // On a file: announces a change of any table when another connection has committed to the
    // file since the last look (SQLite's data_version). Nothing on a server, whose notifications
    // come by themselves, and nothing within a transaction.
    void pollOtherPrograms();

    // A deferred transaction takes the write lock at its first write; an immediate one takes it
    // at once, so that what it reads before writing cannot change under it.
    enum class Lock { Deferred, Immediate };
    DbResult<void> transaction(Lock lock = Lock::Deferred);
    DbResult<void> commit();
    DbResult<void> rollback();

    // Whether the database has an index of that name.
    DbResult<bool> hasIndex(const QString& name);

    // Column names of a table in their ordinal order (position 0 first).
    DbResult<QStringList> columns(const QString& table);

    // The tables of the schema that hold the users' data: every one but number_hold, which
    // holds only the numbers that the programs running on a file propose (NumberHoldRecords),
    // so that a copy to a server and its checks leave it out.
    static const QStringList& tableNames();
    // The table of those numbers.
    static inline const QString NumberHoldTable = QStringLiteral("number_hold");
    // Whether `table` is a table of the schema: one of tableNames() or number_hold.
    static bool isTable(const QString& table);
    // The column that counts the changes of a row, and whether a table has it (every table of
    // the users' data but bic_directory, which is replaced whole).
    static inline const QString RowVersion = QStringLiteral("row_version");
    static bool isVersioned(const QString& table);

    // ISO text of a date, 'yyyy-MM-dd', for binding; empty for an invalid date.
    static QString isoDate(const QDate& date);
    // A date as an SQL literal: '2002-11-05' with the quotes; NULL for an invalid date.
    static QString dateLiteral(const QDate& date);
    // A date as the Jet engine wrote it in SQL text: #11/5/2002#.
    static QString jetDateLiteral(const QDate& date);
    // A date column's value read back; an invalid QDate for NULL or unreadable text.
    static QDate toDate(const QVariant& value);
    // What to bind for a date: its ISO text, or NULL for an invalid date.
    static QVariant dateValue(const QDate& date);

    // The underlying connection, for Qt models that need one. Invalid while not open.
    QSqlDatabase connection() const { return m_db; }

private:
    static DbError fail(int number, const QString& description);
    static DbError statementError(const QSqlError& error, const QString& sql);
    // A refusal because another connection holds the file (SQLITE_BUSY or SQLITE_LOCKED once
    // the driver's 5 s wait is over) is Busy; anything else is `number` with `description`.
    static DbError failUnlessBusy(const QSqlError& error, int number, const QString& description);
    DbResult<void> checkTable(const QString& table);
    DbResult<void> checkColumns(const QString& table, const QStringList& names);
    DbResult<void> checkOpen();
    // Upgrades a file of an older schema version in one transaction, checked before it is
    // committed; a file of the program's version or a newer one is left alone.
    DbResult<void> upgradeIfOlder();
    // The same on a server database, where no copy is kept (its backups are pg_dump's).
    DbResult<void> upgradeServerIfOlder(int version);
    // Begin, commit or roll back, reporting a refusal as a failed statement.
    DbResult<void> transactionStep(bool (QSqlDatabase::*step)(), const QString& statement);
    DbResult<void> verifySchema();
    // The last steps of every open once the connection stands (and, for a file, its check
    // passed): the upgrade of an older schema and the check of the tables; a failure closes the
    // connection again.
    DbResult<void> finishOpen(DbResult<void> opened);
    // Whether orders lack their search text (another writer stored them): one look into the
    // index of those orders.
    bool lacksSearchText();
    // Writes the missing search texts in one transaction. A role that may not write leaves
    // them missing, with a warning in the log: the open goes on, those orders are not found.
    void fillSearchText();
    // The schema version the database says it has.
    DbResult<int> storedVersion();
    // A table's column names as the database has them, in order.
    DbResult<QStringList> readColumns(const QString& table);
    // SQLite's quick_check over the whole file of `path` on `connection`: a damaged page or a
    // file cut short is refused before anything writes to it. A connection that did not open
    // is a file that cannot be opened.
    static DbResult<void> checkIntegrity(QSqlDatabase& connection, const QString& path);
    // Whether the program can create files in `folder` (the journal SQLite writes beside the
    // database): tried for real, since the permission bits do not bind every user.
    static bool canWriteFolder(const QString& folder);
    // The end of a file's open: the check at once, or a check in the background for a file of
    // the program's version, which its open does not write to.
    DbResult<void> finishFileOpen(Check check);
    void startCheck();
    // The check in the background has ended (its result delivered to this thread).
    void settleCheck();
    // Lifts the refusal of writes that startCheck() put on the connection.
    void allowWrites();
    // Every write starts here: the database must be open and the check must have passed.
    DbResult<void> beforeWrite();
    static void bindAll(QSqlQuery& q, const QVariantList& params);
    DbResult<qint64> insertRow(const QString& table, const QVariantMap& values);
    DbResult<void> markRow(const QString& table, qint64 id);
    // On a server a write outside a transaction begins one of its own (true), so that its
    // notification is sent in the same transaction.
    DbResult<bool> beginWrite();
    // Ends what beginWrite() began: commits when `written` succeeded, else rolls back. What the
    // write gives back, or the failure of the commit.
    DbResult<void> endWrite(bool ownTransaction, DbResult<void> written);
    // SQLite's data_version of the connection; nullopt when it cannot be read.
    std::optional<qint64> dataVersion();
    // The two update()s: with `readVersion` only the row of that version is changed.
    DbResult<void> updateAndNote(const QString& table, qint64 id, const QVariantMap& values,
                                 std::optional<qint64> readVersion);
    DbResult<void> updateRow(const QString& table, qint64 id, const QVariantMap& values,
                             std::optional<qint64> readVersion);

    std::unique_ptr<QuickCheck> m_check;
    std::function<void(const DbError&)> m_onCheckFailed;
    std::function<void(bool)> m_onCheckWait;
    bool m_readOnly = false;
    Backend m_backend = Backend::SQLite;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_path;
    ServerConnection m_server;
    QHash<QString, QStringList> m_columns;
    // Held shared while the file is open (DatabaseFileLock): a restore waits for no program.
    DatabaseFileLock m_fileLock;
    DataChanges m_changes;
    // A transaction begun by transaction() is open; its changes wait for its commit.
    bool m_inTransaction = false;
    QList<DataChanges::Change> m_pendingChanges;
    // The file's data_version at the last look.
    std::optional<qint64> m_dataVersion;
};
