// The database connection, record access and the maker of database files.
#include "DatabaseFiles.h"
#include "UnwritableFolder.h"
#include "data/Database.h"
#include "data/DatabaseFileLock.h"
#include "data/Schema.h"
#include "orders/DatabaseMaker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <unistd.h>

namespace {

// Runs statements on a file through a connection of its own, outside Database.
void rawExec(const QString& path, const QStringList& statements) {
    // The connection has a fixed name, so it must be gone from Qt's list before the next call adds
    // it again; a second addDatabase under a name still in use would replace the first one with a
    // warning.
    const QString name = QStringLiteral("raw");
    {
        // QSQLITE creates a file that is not there, which is how the "foreign" case below gets its
        // SQLite file out of an empty folder.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& s : statements) {
            // The query lives only inside the loop body, so no statement is still open on the
            // connection when it is closed.
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + ": " + s));
        }
        db.close();
    }
    // Qt wants every QSqlDatabase and QSqlQuery object of a connection destroyed before the
    // connection is removed. That is why the work above stands in a block of its own: db has left
    // scope by the time this line runs.
    QSqlDatabase::removeDatabase(name);
}

// A temporary folder with a database made from the schema, connected.
struct Fixture {
    // Makes the file and connects to it in one step. A constructor cannot fail a test, so the
    // outcome goes into made, and a test should check it before using db. The maker's reason is
    // printed as a warning, since made alone would not tell it.
    explicit Fixture(const DatabaseMaker::Options& options = {}) {
        QString error;
        made = DatabaseMaker::create(Database::pathIn(dir.path()), options, &error);
        if (!made)
            qWarning("%s", qPrintable(error));
        else
            made = db.connect(dir.path()).ok();
    }
    // Both arguments go into the statement as text, so they are meant for the tests' own fixed
    // names and conditions, not for data. The default condition 1 is true for every row and counts
    // the whole table, rows marked deleted included.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
            .value()
            .toLongLong();
    }
    // Declared before db on purpose: members are destroyed in reverse order, so the connection is
    // closed before the temporary folder and the file in it are removed.
    QTemporaryDir dir;
    Database db;
    // True only when the file was made and the connection to it opened as well.
    bool made = false;
};

// The key digit check of a bank account number against its bank's BIK.
bool accountKeyValid(const QString& bik, const QString& account, bool correspondent) {
    // Wrong lengths end the check here. Past this line the joined text is 23 characters long:
    // three digits from the BIK and the 20 of the account.
    if (account.size() != 20 || bik.size() != 9)
        return false;
    // The three leading digits depend on the kind of account. With BIK 044525001 a correspondent
    // account takes a zero and the fifth and sixth digits, giving 025, and any other account takes
    // the last three digits, giving 001.
    const QString all = (correspondent ? "0" + bik.mid(4, 2) : bik.right(3)) + account;
    // The weights repeat over the whole joined text, the BIK's three digits included, so the
    // account's own first digit gets weight 7 again.
    const int weights[3] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < all.size(); ++i) {
        if (!all[i].isDigit())
            return false;
        // Only the last digit of each product counts: an 8 under weight 3 gives 24 and adds 4. The
        // number is valid when these last digits add up to a multiple of ten.
        sum += (all[i].digitValue() * weights[i % 3]) % 10;
    }
    return sum % 10 == 0;
}

// Sets a file's time stamp far back, so that any write shows even within the same second.
bool ageFile(const QString& path) {
    // ReadWrite opens the file without cutting it, so its bytes stay as they are; setFileTime
    // needs the file open. The same mode would create a missing file, so this is for files already
    // made.
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)),
                                                         QFileDevice::FileModificationTime);
}

// The length is compared first, so an empty text passes only when size is 0.
bool allDigits(const QString& s, int size) {
    if (s.size() != size)
        return false;
    for (QChar c : s) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. The tests that need a file make it in a temporary folder of their
// own, directly or through Fixture, so they share no data and may run singly or in any order. Many
// compare the file's hash, its time stamp and the folder's listing before and after, to show that
// a refused action left no trace.
class tst_database : public QObject {
    Q_OBJECT
private slots:
    // ---- opening ------------------------------------------------------------------------

    void refusedFiles_data() {
        // The kind tells refusedFiles how to spoil the file, and the number is the error connect()
        // must then give. A new kind needs a branch there as well: one that matches no branch
        // leaves the folder empty, as "missing" does.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << "missing" << int(Database::FileNotFound);
        QTest::newRow("random bytes") << "random" << int(Database::NotADatabase);
        // SQLite itself takes a file of zero length for a new, empty database, so this refusal has
        // to come from the program's own check.
        QTest::newRow("zero bytes") << "zero" << int(Database::NotADatabase);
        QTest::newRow("SQLite file without the tables") << "foreign" << int(Database::MissingTable);
        QTest::newRow("one table missing") << "droptable" << int(Database::MissingTable);
        QTest::newRow("bank columns out of order") << "order" << int(Database::MissingColumn);
        QTest::newRow("newer schema version") << "newer" << int(Database::NewerVersion);
        QTest::newRow("SQLite header, damaged body") << "damaged" << int(Database::NotADatabase);
        // The path exists here but is not a file, so the error must differ from that of a missing
        // file.
        QTest::newRow("folder in place of the file") << "folder" << int(Database::CannotOpen);
        // Damage SQLite finds only when it reads the pages: the tables are all there.
        QTest::newRow("one page overwritten") << "page" << int(Database::Corrupt);
        QTest::newRow("cut short by half") << "cuthalf" << int(Database::Corrupt);
        QTest::newRow("last page cut off") << "cutpage" << int(Database::Corrupt);
        QTest::newRow("cut inside the last page") << "cutpartial" << int(Database::Corrupt);
    }
    void refusedFiles() {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());

        // Opening for writing already makes the file, so the "zero" case needs nothing more than
        // the open and gets a file without a byte.
        if (kind == "random" || kind == "zero") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "random") {
                QByteArray bytes;
                // The bytes come from a formula and not from a random generator, so a failure
                // repeats exactly. They start with 13 and 151 and stay below 251.
                for (int i = 0; i < 8192; ++i)
                    bytes.append(char((i * 7919 + 13) % 251));
                f.write(bytes);
            }
        } else if (kind == "foreign") {
            // No maker runs here: the result is a sound SQLite file whose only table is not one of
            // the program's.
            rawExec(path, {"CREATE TABLE other (x INTEGER)"});
        } else if (kind == "droptable") {
            QVERIFY(DatabaseMaker::create(path));
            rawExec(path, {"DROP TABLE units"});
        } else if (kind == "order") {
            QVERIFY(DatabaseMaker::create(path));
            // Same columns, but name and sity swapped: position-addressed editors would write
            // a bank's name into its location.
            rawExec(path, {"DROP TABLE bank",
                           "CREATE TABLE bank (id INTEGER PRIMARY KEY AUTOINCREMENT, id_field "
                           "INTEGER, sity TEXT, name TEXT, bik TEXT, k_account TEXT, address "
                           "TEXT, phones TEXT, isdelete INTEGER DEFAULT 0)"});
        } else if (kind == "newer") {
            QVERIFY(DatabaseMaker::create(path));
            // One above the program's own version is the lowest number that must be refused as
            // newer, so it also tests the edge of the comparison.
            rawExec(path, {QString("PRAGMA user_version = %1").arg(Database::SchemaVersion + 1)});
        } else if (kind == "damaged") {
            QVERIFY(DatabaseMaker::create(path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // The first 16 bytes hold the signature by which SQLite knows its files, and they are
            // kept. Everything after them is overwritten, starting with 0xA5 ^ 0x10 = 0xB5 at
            // offset 16, so the file still looks like SQLite's until its header fields are read.
            for (qsizetype i = 16; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ (i & 0xFF));
            // readAll() left the position at the end; without going back to the start the spoiled
            // bytes would be appended behind the sound ones and the database would still open.
            f.seek(0);
            f.write(bytes);
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(Database::FileName));
        } else if (kind == "page" || kind.startsWith("cut")) {
            QVERIFY(makeDamagedDemo(path, kind));
        }
        // The two kinds left out have no file to stamp: opening a missing one with ReadWrite would
        // create it and spoil the case, and a folder cannot be opened this way.
        if (kind != "missing" && kind != "folder") {
            // An old time stamp, so that any write shows even within the same second.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)),
                                  QFileDevice::FileModificationTime));
        }
        // These three are taken after the last change made by the test and before connect(), so
        // any difference found later comes from the program.
        const QByteArray before = fileHash(path);
        const QDateTime mtime = QFileInfo(path).lastModified();
        const QStringList listing = folderListing(dir.path());

        Database db;
        const DbResult<void> opened = db.connect(dir.path());
        // The failed open has to show in two places, in the returned result and in the state of
        // the object.
        QVERIFY(!opened);
        QVERIFY(!db.isOpen());
        const Database::Error error = opened.error();
        QCOMPARE(error.number, number);
        QVERIFY2(error.description.contains(QDir::toNativeSeparators(path)),
                 qPrintable(error.description));
        if (number == Database::Corrupt) {
            // Said plainly, with the way out.
            QVERIFY2(error.description.startsWith("База данных повреждена: ") &&
                         error.description.contains("резервной копии"),
                     qPrintable(error.description));
        }
        // The path is kept after a refusal, so a caller can still name the file or offer to
        // restore it.
        QCOMPARE(db.filePath(), path);

        // Nothing made, nothing written, no journal left behind.
        QCOMPARE(folderListing(dir.path()), listing);
        if (kind == "missing") {
            // There was no file to hash, so its absence is checked instead: SQLite by default
            // creates what it cannot find.
            QVERIFY(!QFileInfo::exists(path));
        } else if (kind != "folder") {
            QCOMPARE(fileHash(path), before);
            QCOMPARE(QFileInfo(path).lastModified(), mtime);
        }

        // A refused database behaves as none: record access fails with its own error.
        QCOMPARE(db.query("SELECT 1").error().number, int(Database::NotOpen));
        // The listing is compared again below because a write to a refused database must not
        // create a file either.
        QCOMPARE(db.insert("bank", {{"name", "x"}}).error().number, int(Database::NotOpen));
        QCOMPARE(folderListing(dir.path()), listing);
    }

    // A file another connection holds locked is busy, not damaged.
    void lockedFileIsNotCalledDamaged() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        {
            // The lock has to come from another connection, as a connection is never blocked by
            // its own. This one is opened through Qt directly, outside the Database class.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "locker");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            // An exclusive transaction shuts out other connections' reading too, so connect()
            // cannot even read the tables. The unfinished insert makes it a real write under way,
            // which must be told as Busy and not as Corrupt.
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            QVERIFY(q.exec("INSERT INTO units (code) VALUES ('x')"));
            Database db;
            const DbResult<void> opened = db.connect(dir.path());
            QVERIFY(!opened);
            QCOMPARE(opened.error().number, int(Database::Busy));
            QVERIFY(q.exec("ROLLBACK"));
            other.close();
        }
        // The connection may be removed only here, after the block has destroyed the query and the
        // QSqlDatabase that used it.
        QSqlDatabase::removeDatabase("locker");
    }

    // An open file is held by the shared lock of its companion file, owner-only: other
    // programs open it as well, a restore's exclusive hold is refused until the last has
    // closed it, and a child process the program started does not keep the lock.
    void openFileHoldsTheSharedLock() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        const QString lockPath = DatabaseFileLock::pathFor(path);
        // The name is fixed by a test because other programs must agree on it to meet at the same
        // lock.
        QCOMPARE(lockPath, path + ".lock");

        Database db;
        QVERIFY(db.connect(dir.path()));
        QVERIFY(QFileInfo(lockPath).isFile());
        // Qt reports the current user's rights in the User flags beside those of the owner. They
        // are masked out, and what is left must be exactly read and write for the owner: one bit
        // for the group or for others fails the comparison.
        QCOMPARE(QFileInfo(lockPath).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        Database second;
        QVERIFY(second.connect(dir.path()));
        DatabaseFileLock restore;
        // Two connections hold the shared lock at this point. An exclusive one is compatible with
        // neither, so the attempt ends as Busy.
        QCOMPARE(restore.take(path, DatabaseFileLock::Kind::Exclusive, 0),
                 DatabaseFileLock::Outcome::Busy);
        // One holder goes and one stays; the lock must still be refused, so closing one connection
        // may not drop the hold of the other.
        second.disconnect();
        QCOMPARE(restore.take(path, DatabaseFileLock::Kind::Exclusive, 0),
                 DatabaseFileLock::Outcome::Busy);

        // The child is started while db still has its lock, since an inherited descriptor is what
        // would keep the lock alive after the disconnect below. It sleeps for 30 seconds, well
        // past the attempt that follows.
        QProcess child;
        child.start("sleep", {"30"});
        QVERIFY(child.waitForStarted());
        db.disconnect();
        // The outcome is only stored here and compared after the child has been ended, because a
        // failed QCOMPARE leaves the method at once and would skip the clean-up.
        const DatabaseFileLock::Outcome afterClose =
            restore.take(path, DatabaseFileLock::Kind::Exclusive, 0);
        child.kill();
        child.waitForFinished();
        QCOMPARE(afterClose, DatabaseFileLock::Outcome::Held);

        // While the restore holds it, an open waits for it, and is refused as busy when the
        // restore does not let go in time.
        const DbResult<void> during = db.connect(dir.path());
        QVERIFY(!during);
        QCOMPARE(during.error().number, int(Database::Busy));
        QCOMPARE(during.error().description, Database::BusyText);
        // The same Database object that was just refused must connect now, so a Busy result leaves
        // nothing behind in it.
        restore.release();
        QVERIFY(db.connect(dir.path()));
    }

    // A restore in another process that ends within the wait: the open goes ahead after it.
    void openWaitsForARestoreToEnd() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        const QString lockPath = DatabaseFileLock::pathFor(path);
        QProcess restore;
        // The flock program holds the exclusive lock for as long as the command it runs, here two
        // seconds. It is a program foreign to this code, so the test also shows that the lock is
        // one that other processes can see.
        restore.start("flock", {"--exclusive", lockPath, "sleep", "2"});
        QVERIFY(restore.waitForStarted());
        // Until the other process has its lock, a shared one may still be had.
        bool held = false;
        // Started does not mean locked, so the loop asks until a shared lock is refused. It gives
        // up after 500 tries with 10 ms between them, about 5 seconds, and the check below then
        // fails instead of testing an open that had nothing to wait for.
        for (int i = 0; i < 500 && !held; ++i) {
            DatabaseFileLock probe;
            held = probe.take(path, DatabaseFileLock::Kind::Shared, 0) ==
                   DatabaseFileLock::Outcome::Busy;
            if (!held)
                QTest::qWait(10);
        }
        QVERIFY(held);
        Database db;
        const DbResult<void> opened = db.connect(dir.path());
        QVERIFY2(opened, qPrintable(opened.error().description));
        // An exit code of 0 shows that the other process had its lock and came to its normal end,
        // so the open went ahead after the restore and not because the restore had failed.
        QVERIFY(restore.waitForFinished());
        QCOMPARE(restore.exitCode(), 0);
    }

    void newerVersionMessageIsClear() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        const int newer = Database::SchemaVersion + 1;
        rawExec(path, {QString("PRAGMA user_version = %1").arg(newer)});
        Database db;
        const DbResult<void> opened = db.connect(dir.path());
        QVERIFY(!opened);
        const QString text = opened.error().description;
        // The text must name the version found in the file, so that the user can tell which
        // version of the program is needed.
        QVERIFY2(text.contains("более новой версией программы") &&
                     text.contains(QString::number(newer)),
                 qPrintable(text));
    }

    void readOnlyFileRefused() {
        // File permissions do not hold back the superuser, so the file would open for writing and
        // the test would fail for no fault of the program.
        if (::geteuid() == 0)
            QSKIP("the superuser may write to any file");
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        // Here the file itself may not be written, and connect() refuses it outright. The next
        // test has a writable file in an unwritable folder, which opens for reading instead.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        Database db;
        QCOMPARE(db.connect(dir.path()).error().number, int(Database::CannotOpen));
    }

    // A writable file in a folder the program cannot write (SQLite keeps its journal there):
    // opened for reading, said so, and every write refused as a server role without the right
    // is, the file left as it was.
    void readOnlyFolder_data() {
        // The enum travels as an int, a type that Qt Test can store in a column without
        // registration, and is cast back at the call of connect().
        QTest::addColumn<int>("check");
        QTest::newRow("checked at once") << int(Database::Check::Now);
        QTest::newRow("checked in the background") << int(Database::Check::InBackground);
    }
    void readOnlyFolder() {
        QFETCH(int, check);
        QTemporaryDir dir;
        const QString folder = dir.filePath("только чтение");
        QVERIFY(QDir().mkdir(folder));
        const QString path = Database::pathIn(folder);
        // Demo data is needed here: the reads below look for payment orders, and the refused marks
        // need a unit and a bank group that exist.
        DatabaseMaker::Options demo;
        demo.demo = true;
        QVERIFY(DatabaseMaker::create(path, demo));
        QVERIFY(ageFile(path));
        const QByteArray before = fileHash(path);
        const QDateTime mtime = QFileInfo(path).lastModified();
        const QStringList listing = folderListing(folder);
        {
            // The block sets how long the folder stays closed to writing; the checks after it need
            // the folder writable again.
            UnwritableFolder unwritable(folder);
            if (!unwritable.unwritable())
                QSKIP("this user can write to the folder whatever is done to it");
            // This rules out the file's own permissions as the cause, so the read-only state below
            // can come only from the folder.
            QVERIFY(QFileInfo(path).isWritable());
            Database db;
            const DbResult<void> opened = db.connect(folder, Database::Check(check));
            QVERIFY2(opened, qPrintable(opened.error().description));
            QVERIFY(db.isReadOnly());
            // Waiting for the check brings both rows of the test to the same point, so the rest
            // does not depend on when the background check ends.
            QVERIFY(db.waitForCheck());
            QVERIFY2(
                db.readOnlyText().startsWith("Папка базы данных доступна только для чтения: '" +
                                             QDir::toNativeSeparators(folder) + "'"),
                qPrintable(db.readOnlyText()));

            // Reading as usual, a read transaction too.
            QVERIFY(db.scalar("SELECT COUNT(*) FROM payment").value().toInt() > 0);
            QVERIFY(db.transaction());
            QVERIFY(db.row("payment", 1).value().has_value());
            QVERIFY(db.rollback());

            // The ids must be those of real rows: with an id that is not there, the refusal could
            // be the error for a missing record and would prove nothing about the right to write.
            const qint64 unit = db.scalar("SELECT min(id) FROM units").value().toLongLong();
            const qint64 group = db.scalar("SELECT min(id) FROM fieldsbank").value().toLongLong();
            QVERIFY(unit > 0 && group > 0);
            // The writes run while this list is being built, in the order written, and only their
            // errors are kept. The last entry begins an immediate transaction first, as a caller
            // about to write would; -1 stands for a transaction that did not begin and fails the
            // comparison below.
            const QList<std::pair<const char*, DbError>> writes = {
                {"insert", db.insert("units", {{"code", "796"}}).error()},
                {"update", db.update("units", unit, {{"code", "1"}}).error()},
                {"versioned update", db.update("units", unit, {{"code", "1"}}, 1).error()},
                {"mark", db.markDeleted("units", unit).error()},
                {"group mark", db.markGroupDeleted("fieldsbank", group).error()},
                {"statement", db.execute("UPDATE units SET code = '2'").error()},
                {"write in an immediate transaction",
                 db.transaction(Database::Lock::Immediate)
                     ? db.insert("units", {{"code", "796"}}).error()
                     : DbError{-1, "the transaction did not begin"}},
            };
            // Ends the transaction begun by the last entry of the list. Left open, it would still
            // be there for the count and the disconnect below.
            QVERIFY(db.rollback());
            for (const auto& [what, error] : writes) {
                QVERIFY2(error.number == Database::PermissionDenied,
                         qPrintable(QString("%1: %2").arg(what, error.description)));
                // Both the error's own description and the text made for the user must be the
                // plain sentence about permissions, without SQLite's wording.
                QCOMPARE(error.description, Database::PermissionDeniedText);
                QCOMPARE(Database::failureText(error), Database::PermissionDeniedText);
            }
            // Nothing half done: the connection still reads.
            QVERIFY(db.scalar("SELECT COUNT(*) FROM units").ok());
            db.disconnect();
        }
        // The listing is the same as before the open, so neither a journal nor the lock file was
        // left in the folder.
        QCOMPARE(folderListing(folder), listing);
        QCOMPARE(fileHash(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), mtime);

        // Once the folder may be written again, the same file opens for writing.
        Database db;
        // A new object connects to the unchanged file, so the read-only state belonged to that one
        // connection and was not stored anywhere.
        QVERIFY(db.connect(folder));
        QVERIFY(!db.isReadOnly());
        QVERIFY(db.insert("units", {{"code", "796"}}).ok());
    }

    // The check in the background: the database is read at once; a write that comes before the
    // check has ended waits for it; a damaged file is refused by it before anything is written.
    void checkInBackground_data() {
        // An empty damage stands for a sound file; any other value is passed to makeDamagedDemo
        // and also selects the branch of checks for a refusal.
        QTest::addColumn<QString>("damage");
        QTest::newRow("whole file") << "";
        QTest::newRow("one page overwritten") << "page";
        QTest::newRow("cut short by half") << "cuthalf";
        QTest::newRow("last page cut off") << "cutpage";
        QTest::newRow("cut inside the last page") << "cutpartial";
    }
    void checkInBackground() {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        if (damage.isEmpty()) {
            // Large enough that its check is still running when the write below comes.
            DatabaseMaker::Options demo;
            demo.demo = true;
            demo.payments = 20000;
            QVERIFY(DatabaseMaker::create(path, demo));
        } else {
            // A small damaged file is checked quickly, so the branches below allow for damage
            // found either by the open or by the check after it.
            QVERIFY(makeDamagedDemo(path, damage));
        }
        QVERIFY(ageFile(path));
        const QByteArray before = fileHash(path);
        const QDateTime mtime = QFileInfo(path).lastModified();
        const QStringList listing = folderListing(dir.path());

        Database db;
        QList<DbError> refusals;
        QList<bool> waits;
        // Both callbacks are set before connect(), which starts the check, so no call can be
        // missed. One collects refusals found by the check, the other the beginning and end of
        // each wait.
        db.setCheckFailedHandler([&](const DbError& error) { refusals << error; });
        db.setCheckWaitHook([&](bool waiting) { waits << waiting; });
        const DbResult<void> opened = db.connect(dir.path(), Database::Check::InBackground);
        if (!opened) {
            // Damage that the open's own reading runs into is refused by the open, as ever.
            QVERIFY(!damage.isEmpty());
            QCOMPARE(opened.error().number, int(Database::Corrupt));
            QVERIFY(!db.isOpen());
        } else {
            // The open has returned while the check goes on; the steps that follow rely on this
            // and must stay in this order.
            QVERIFY(db.isChecking());
            // Reading needs no wait.
            QVERIFY(db.scalar("SELECT COUNT(*) FROM units").ok());
            // An empty list shows that the read above went through without waiting for the check.
            QVERIFY(waits.isEmpty());
            // Even a write past the waits is refused by SQLite itself while the check runs.
            QVERIFY(!db.query("UPDATE units SET code = code").ok());
            const DbResult<qint64> inserted = db.insert("units", {{"code", "796"}});
            if (damage.isEmpty()) {
                QVERIFY2(inserted, qPrintable(inserted.error().description));
                // The hook is called exactly twice for one waiting write: true when the wait
                // begins and false when it ends. A window can switch its waiting sign on and off
                // by these calls.
                QCOMPARE(waits, (QList<bool>{true, false}));
                QVERIFY(!db.isChecking());
                // Passed: writes go straight through, and nothing is said.
                QVERIFY(db.update("units", inserted.value(), {{"code", "112"}}));
                QVERIFY(db.query("UPDATE units SET code = code").ok());
                // Still two calls after two more writes: once the check has passed, a write no
                // longer waits.
                QCOMPARE(waits.size(), 2);
                // A refusal reaches the handler through the event loop, so the loop gets 20 ms to
                // deliver one before the list is found empty.
                QTest::qWait(20);
                QVERIFY(refusals.isEmpty());
                QVERIFY(db.isOpen());
            } else {
                // The insert itself returns the check's error, so a caller learns why its write
                // failed without having to set a handler.
                QCOMPARE(inserted.error().number, int(Database::Corrupt));
                QVERIFY2(inserted.error().description.startsWith("База данных повреждена: '" +
                                                                 QDir::toNativeSeparators(path)),
                         qPrintable(inserted.error().description));
                // Every write until the result reaches the event loop, which closes the file.
                QCOMPARE(db.transaction().error().number, int(Database::Corrupt));
                // QTRY_COMPARE runs the event loop while it waits, and that is what lets the
                // handler be called. Up to here the database was still open, though every write
                // was refused.
                QTRY_COMPARE(refusals.size(), 1);
                QCOMPARE(refusals[0].number, int(Database::Corrupt));
                QCOMPARE(refusals[0].description, inserted.error().description);
                QVERIFY(!db.isOpen());
                QVERIFY(!db.isChecking());
                // The error changes from Corrupt to NotOpen because the file has been closed in
                // the meantime.
                QCOMPARE(db.insert("units", {{"code", "796"}}).error().number,
                         int(Database::NotOpen));
            }
        }
        // A sound file was changed by the writes above, so the comparison is made only for the
        // damaged ones.
        if (!damage.isEmpty()) {
            QCOMPARE(fileHash(path), before);
            QCOMPARE(QFileInfo(path).lastModified(), mtime);
        }
        // Closing before the listing is taken keeps files that live only as long as the connection
        // out of the comparison.
        db.disconnect();
        // A file that opened keeps its lock file beside it, for the next program; a refused
        // one leaves the folder as it was.
        QStringList expected = listing;
        if (damage.isEmpty())
            expected << QFileInfo(path).fileName() + ".lock";
        QCOMPARE(folderListing(dir.path()), expected);

        // A refusal found with nobody writing comes the same way; a database closed while its
        // check runs ends the check first.
        Database again;
        // Counted and not just noted, so that a refusal told twice would fail as well.
        int told = 0;
        again.setCheckFailedHandler([&](const DbError& error) {
            ++told;
            QCOMPARE(error.number, int(Database::Corrupt));
        });
        // For damaged files both outcomes are allowed, since the open may run into the damage by
        // itself; there is then no check to watch.
        if (again.connect(dir.path(), Database::Check::InBackground)) {
            QTRY_VERIFY(!again.isChecking());
            QCOMPARE(told, damage.isEmpty() ? 0 : 1);
            QCOMPARE(again.isOpen(), damage.isEmpty());
            // Connects once more and closes right away, with the check perhaps still running;
            // isChecking() must be false as soon as disconnect() returns. A damaged file may be
            // refused here, hence the second half of the condition.
            QVERIFY(again.connect(dir.path(), Database::Check::InBackground) || !damage.isEmpty());
            again.disconnect();
            QVERIFY(!again.isChecking());
        }
    }

    void connectsInAwkwardFolders_data() {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("spaces") << "папка с пробелами";
        // In an SQLite URI these characters begin the query and the fragment, or an escaped
        // character, and mode=rwc asks for a missing file to be created. A path put into a URI
        // without escaping would open another file or make one.
        QTest::newRow("URI characters") << "a?b#c%20d&mode=rwc";
        // An apostrophe would end a quoted text early if the path were ever pasted into a
        // statement or an option.
        QTest::newRow("quote") << "it's";
    }
    void connectsInAwkwardFolders() {
        QFETCH(QString, folderName);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(folderName));
        const QString folder = dir.filePath(folderName);

        // Missing: refused, and SQLite made no file anywhere in the tree.
        Database db;
        QCOMPARE(db.connect(folder).error().number, int(Database::FileNotFound));
        QVERIFY(folderListing(folder).isEmpty());
        // The parent is looked at too: a path cut at the question mark would have made a file
        // called "a" beside the folder and not inside it.
        QCOMPARE(folderListing(dir.path()), QStringList{folderName});

        QVERIFY(DatabaseMaker::create(Database::pathIn(folder)));
        const DbResult<void> opened = db.connect(folder);
        QVERIFY2(opened, qPrintable(opened.error().description));
        QVERIFY(db.insert("units", {{"code", "796"}}).value() > 0);
        db.disconnect();
        // After the disconnect the database and its lock file are all that remains; the journal of
        // the insert is gone.
        QCOMPARE(folderListing(folder),
                 (QStringList{Database::FileName, DatabaseFileLock::pathFor(Database::FileName)}));
    }

    void reconnectAndSeveralDatabases() {
        // Two databases are open at once in one process, which works only if their Qt connections
        // do not share a name.
        Fixture a, b;
        QVERIFY(a.made && b.made);
        QVERIFY(a.db.insert("units", {{"code", "A"}}).value() > 0);
        QVERIFY(b.db.insert("units", {{"code", "B"}}).value() > 0);
        // Each file must return its own row. With a shared connection both reads would give the
        // same code.
        QCOMPARE(a.db.scalar("SELECT code FROM units").value().toString(), QString("A"));
        QCOMPARE(b.db.scalar("SELECT code FROM units").value().toString(), QString("B"));

        // close() keeps the connection; disconnect() ends it and connect() opens it again.
        a.db.close();
        QVERIFY(a.db.isOpen());
        a.db.disconnect();
        QVERIFY(!a.db.isOpen());
        QCOMPARE(b.db.scalar("SELECT COUNT(*) FROM units").value().toInt(), 1);
        QVERIFY(a.db.connect(a.dir.path()));
        QCOMPARE(a.db.scalar("SELECT code FROM units").value().toString(), QString("A"));
    }

    // ---- schema -------------------------------------------------------------------------

    void schemaTables() {
        QStringList names;
        for (const auto& table : Schema::tables())
            names << table.first;
        // Every table of the users' data, and the numbers held by the programs on the file.
        QStringList expected = Database::tableNames();
        // The table of held numbers is not in tableNames(), so it is added by hand. The total of
        // 14 is therefore 13 tables of data and this one.
        expected << Database::NumberHoldTable;
        QCOMPARE(names.size(), 14);
        // Only the set of names matters, not the order of making, so both lists are sorted before
        // they are compared.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);

        Fixture f;
        QVERIFY(f.made);
        QCOMPARE(f.db.scalar("PRAGMA user_version").value().toInt(), Database::SchemaVersion);
        for (const auto& table : Schema::tables()) {
            // The comparison includes the order of the columns, since editors address some of them
            // by position; the next test fixes those positions.
            QCOMPARE(f.db.columns(table.first).value(), table.second);
            QCOMPARE(f.db.columns(table.first).value().value(0), QString("id"));
        }
    }

    void positionalColumns() {
        Fixture f;
        QVERIFY(f.made);
        const QStringList bank = f.db.columns("bank").value();
        // mid(2, 6) covers positions 2 to 7: name must stand at 2 and phones at 7. A column added
        // to bank has to go before or after this run, never into it.
        QCOMPARE(bank.mid(2, 6),
                 QStringList({"name", "sity", "bik", "k_account", "address", "phones"}));
        // These columns are not for the editor, so they must exist and lie outside positions 2 to
        // 7, where an edit by position could overwrite them.
        for (const char* outside : {"id", "id_field", "isdelete", "row_version"}) {
            const qsizetype at = bank.indexOf(outside);
            QVERIFY2(at >= 0 && (at < 2 || at > 7), outside);
        }
        const QStringList org = f.db.columns("org_info").value();
        // Positions 2 to 14 are the thirteen texts of the organisation. With id at 0, reg_date can
        // only be at 1, and row_version closes the table at 15, which makes the 16 columns checked
        // below.
        QCOMPARE(org.mid(2, 13),
                 QStringList({"name", "full_title", "legal_address", "post_addr", "phones", "inn",
                              "kpp", "okonh", "okpo", "activity", "okopf", "okfs", "legal_form"}));
        const qsizetype regDate = org.indexOf("reg_date");
        QVERIFY(regDate >= 0 && regDate < 2);
        QCOMPARE(org.size(), 16);
        QCOMPARE(org.last(), QString("row_version"));

        // Writing by position through the names lands in the right columns.
        QVariantMap values;
        const QStringList texts = {"Банк",          "г. Тула", "047003001", "30101810300000000001",
                                   "ул. Ленина, 1", "20-30-40"};
        // The position is turned into a name through the list read from the file: text 1, the
        // town, goes to bank[3], which is sity.
        for (int i = 0; i < texts.size(); ++i)
            values.insert(bank[2 + i], texts[i]).value();
        const qint64 id = f.db.insert("bank", values).value();
        const auto row = f.db.row("bank", id).value();
        QVERIFY(row);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(row->value(2 + i).toString(), texts[i]);
    }

    void defaults() {
        Fixture f;
        QVERIFY(f.made);
        // An own account is added without id_org: it must come out as 0.
        const qint64 account = f.db.insert("account", {{"name", "Основной"},
                                                       {"r_account", "40702810000000000001"},
                                                       {"id_bank", 1}})
                                   .value();
        QVERIFY(account > 0);
        const auto a = f.db.row("account", account).value();
        QVERIFY(a);
        QCOMPARE(a->value("id_org").toInt(), 0);
        // toInt() turns NULL into 0 as well, so the comparison above cannot tell the two apart. In
        // SQL they do differ: a NULL would not match id_org=0, and the account would drop out of
        // the list of own accounts.
        QVERIFY(!a->value("id_org").isNull());
        QCOMPARE(a->value("isdefault").toInt(), 0);
        QCOMPARE(a->value("isdelete").toInt(), 0);
        QCOMPARE(f.count("account", "id_org=0 AND isdelete=0"), 1);

        const qint64 payment = f.db.insert("payment", {{"number", 1}}).value();
        const auto p = f.db.row("payment", payment).value();
        QVERIFY(p);
        // These defaults come from the table itself, as the insert names only the number.
        QCOMPARE(p->value("queue").toInt(), 6);
        QCOMPARE(p->value("nds").toInt(), 20);
        QCOMPARE(p->value("isdelete").toInt(), 0);

        for (const QString& table : Database::tableNames()) {
            if (table == "bic_directory") // no deletion mark: it is replaced whole
                continue;
            // A row without a single value must be accepted by every table, so no column may
            // demand one, and the deletion mark must come out as 0 and not NULL.
            const qint64 id = f.db.insert(table, {}).value();
            QVERIFY2(id > 0, qPrintable(table));
            QCOMPARE(f.db.row(table, id).value()->value("isdelete").toInt(), 0);
        }

        // An empty entry box (a null QString) is stored as empty text, not NULL.
        const qint64 bank = f.db.insert("bank", {{"name", QString()}, {"phones", ""}}).value();
        // In SQL a comparison with NULL is never true, so the row is counted only if both columns
        // really hold an empty text.
        QCOMPARE(f.count("bank", QString("id=%1 AND name='' AND phones=''").arg(bank)), 1);
    }

    // ---- record access ------------------------------------------------------------------

    void insertReturnsTheNewId() {
        Fixture f;
        QVERIFY(f.made);
        const qint64 first = f.db.insert("account", {{"name", "Первый"}}).value();
        const qint64 second = f.db.insert("account", {{"name", "Второй"}}).value();
        QVERIFY(first > 0);
        // The order is part of the promise, not just the difference: the newest record is found by
        // the highest id, as in the query below.
        QVERIFY(second > first);
        QCOMPARE(
            f.db.scalar("SELECT id FROM account ORDER BY id DESC LIMIT 1").value().toLongLong(),
            second);
        QCOMPARE(f.db.row("account", second).value()->value("name").toString(), QString("Второй"));

        // Ids are never reused, even after the newest row is gone.
        QVERIFY(f.db.execute("DELETE FROM account WHERE id=?", {second}));
        // Without AUTOINCREMENT SQLite would take the highest id present plus one, which is the
        // deleted row's id again. An old reference to that row would then point at a stranger.
        const qint64 third = f.db.insert("account", {{"name", "Третий"}}).value();
        QVERIFY(third > second);
    }

    void updateAndRow() {
        Fixture f;
        QVERIFY(f.made);
        const qint64 id = f.db.insert("contractor", {{"name", "До"}, {"inn", "7701"}}).value();
        QVERIFY(f.db.update("contractor", id, {{"name", "После"}}));
        const auto row = f.db.row("contractor", id).value();
        QCOMPARE(row->value("name").toString(), QString("После"));
        // The update names only the columns to change, so the others must keep their values.
        QCOMPARE(row->value("inn").toString(), QString("7701"));

        const auto missing = f.db.row("contractor", id + 100);
        // A row that is not there is no error for row(): the call succeeds and its optional is
        // empty. update() below treats the same id as an error, because a change that reached no
        // row is a lost change.
        QVERIFY(missing.ok());
        QVERIFY(!missing.value());
        QCOMPARE(f.db.update("contractor", id + 100, {{"name", "x"}}).error().number,
                 int(Database::NoCurrentRecord));

        // A column outside the table is refused before anything is written.
        QCOMPARE(f.db.insert("contractor", {{"name", "x"}, {"nosuch", 1}}).error().number,
                 int(Database::UnknownTableOrColumn));
        // Column names cannot be bound like values and have to be put into the statement as text,
        // so a name with SQL in it must be refused by comparing it with the table's own columns.
        QCOMPARE(
            f.db.update("contractor", id, {{"name", "x"}, {"name) = 1; --", 1}}).error().number,
            int(Database::UnknownTableOrColumn));
        // Still one row, with its old name: the valid column in each refused call was not written
        // either.
        QCOMPARE(f.count("contractor"), 1);
        QCOMPARE(f.db.row("contractor", id).value()->value("name").toString(), QString("После"));
    }

    void boundTextStoredLiterally_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "ООО «Д'Артаньян»";
        QTest::newRow("double quote") << "ЗАО \"Ромашка\"";
        QTest::newRow("injection") << "x'); DROP TABLE bank; --";
        QTest::newRow("semicolons") << "a;b;;c;";
        QTest::newRow("wildcards") << "100%_*?";
        QTest::newRow("line breaks") << "первая\r\nвторая\nтретья";
        QTest::newRow("Jet date literal") << "#11/5/2002#";
        // These look like placeholders. They must stay plain text even though the statements
        // themselves use question marks for binding.
        QTest::newRow("question mark") << "? ?1 :name";
    }
    void boundTextStoredLiterally() {
        QFETCH(QString, text);
        Fixture f;
        QVERIFY(f.made);
        const qint64 id = f.db.insert("bank", {{"name", text}, {"address", text}}).value();
        QVERIFY(id > 0);
        QCOMPARE(f.db.row("bank", id).value()->value("name").toString(), text);
        QVERIFY(f.db.update("bank", id, {{"phones", text}}));
        // The text passes through all the ways in, one after another: insert, update, execute with
        // bound values and, below, a bound search condition.
        QVERIFY(f.db.execute("UPDATE bank SET sity=? WHERE id=?", {text, id}));
        QSqlQuery q = f.db.query("SELECT id, sity, phones FROM bank WHERE name=?", {text}).value();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), id);
        QCOMPARE(q.value(1).toString(), text);
        QCOMPARE(q.value(2).toString(), text);
        // Exactly one row may match; a text that had been read as a pattern or as SQL could have
        // found others or none.
        QVERIFY(!q.next());
        // The table still has its ten columns, so the text with DROP TABLE in it was stored and
        // not run.
        QCOMPARE(f.db.columns("bank").value().size(), 10);
    }

    void onlyOneStatementRuns() {
        Fixture f;
        QVERIFY(f.made);
        QVERIFY(f.db.insert("bank", {{"name", "Банк"}}));
        // The whole text is refused, not only its second half: the name below is still the old
        // one, so the first statement did not run either.
        QCOMPARE(f.db.execute("UPDATE bank SET name='x'; DELETE FROM bank").error().number,
                 int(Database::StatementFailed));
        QCOMPARE(f.db.scalar("SELECT name FROM bank").value().toString(), QString("Банк"));
    }

    void eachCallCarriesItsOwnError() {
        Fixture f;
        QVERIFY(f.made);
        const DbResult<QSqlQuery> bad = f.db.query("SELECT nosuch FROM bank");
        QVERIFY(!bad);
        QCOMPARE(bad.error().number, int(Database::StatementFailed));
        // The user reads the reason in Russian; the statement goes to the log only.
        QCOMPARE(bad.error().description,
                 QString("Ошибка при выполнении запроса к базе данных: в базе данных нет "
                         "нужного столбца."));

        // Nothing stays behind: the next call succeeds on its own, with no error to clear.
        const DbResult<void> next = f.db.execute("UPDATE bank SET name='' WHERE id=0");
        // No row has id 0, and that is fine for execute(): a statement that changes nothing
        // succeeds, unlike update() with an id that is not there.
        QVERIFY(next.ok());
        QCOMPARE(next.error().number, 0);
        QVERIFY(!f.db.scalar("SELEC"));
        QVERIFY(f.db.scalar("SELECT COUNT(*) FROM bank").ok());
    }

    // A full disk is named as such, with no SQL and no English in the message.
    void fullDiskIsNamed() {
        Fixture f;
        QVERIFY(f.made);
        QSqlQuery pages(f.db.connection());
        QVERIFY(pages.exec("PRAGMA page_count") && pages.next());
        QSqlQuery limit(f.db.connection());
        // The limit is set to the pages the file already has, so it cannot grow and SQLite reports
        // a full disk without the disk being filled. The limit belongs to the connection, so it
        // has to be set on the one that db uses.
        QVERIFY(limit.exec(QString("PRAGMA max_page_count = %1").arg(pages.value(0).toInt())));
        // Begins as a success so that the loop is entered; it ends with the first insert that
        // fails.
        DbResult<qint64> inserted = qint64(0);
        // Several inserts may fit into space that is still free in the file. Each name takes 8000
        // bytes in UTF-8, so that space is used up long before the hundredth.
        for (int i = 0; i < 100 && inserted; ++i)
            inserted = f.db.insert("bank", {{"name", QString(4000, QChar(u'б'))}});
        QVERIFY(!inserted);
        QCOMPARE(inserted.error().description,
                 QString("Ошибка при выполнении запроса к базе данных: на диске не хватает "
                         "места."));
    }

    void transactionRollsBack() {
        Fixture f;
        QVERIFY(f.made);
        const qint64 id = f.db.insert("bank", {{"name", "Исходный"}}).value();
        QVERIFY(f.db.transaction());
        QVERIFY(f.db.update("bank", id, {{"name", "Измененный"}}));
        QVERIFY(f.db.insert("bank", {{"name", "Новый"}}).value() > 0);
        QVERIFY(f.db.markDeleted("bank", id));
        QVERIFY(f.db.rollback());
        // An update, an insert and a deletion mark were made in the transaction, and each must be
        // undone: one row is left, with its old name and without the mark.
        QCOMPARE(f.count("bank"), 1);
        const auto row = f.db.row("bank", id).value();
        QCOMPARE(row->value("name").toString(), QString("Исходный"));
        QCOMPARE(row->value("isdelete").toInt(), 0);

        QVERIFY(f.db.transaction());
        QVERIFY(f.db.update("bank", id, {{"name", "Измененный"}}));
        QVERIFY(f.db.commit());
        // What a transaction committed is in the file for the next connection.
        f.db.disconnect();
        // A new connection sees only what has reached the file, so this shows a real commit and
        // not just the old connection's own view.
        QVERIFY(f.db.connect(f.dir.path()));
        QCOMPARE(f.db.row("bank", id).value()->value("name").toString(), QString("Измененный"));
    }

    void markDeleted() {
        Fixture f;
        QVERIFY(f.made);
        const qint64 a = f.db.insert("contractor", {{"name", "А"}}).value();
        const qint64 b = f.db.insert("contractor", {{"name", "Б"}}).value();
        QVERIFY(f.db.markDeleted("contractor", a));
        QCOMPARE(f.db.row("contractor", a).value()->value("isdelete").toInt(), 1);
        QCOMPARE(f.db.row("contractor", b).value()->value("isdelete").toInt(), 0);
        // The marked row stays readable by id.
        QCOMPARE(f.db.row("contractor", a).value()->value("name").toString(), QString("А"));
        // Marking a row that does not exist is an error, as it is for update(), so a caller cannot
        // believe something was deleted.
        QCOMPARE(f.db.markDeleted("contractor", b + 10).error().number,
                 int(Database::NoCurrentRecord));
    }

    void markGroupDeleted() {
        Fixture f;
        QVERIFY(f.made);
        const qint64 group = f.db.insert("fieldsbank", {{"name", "Группа"}}).value();
        const qint64 other = f.db.insert("fieldsbank", {{"name", "Другая"}}).value();
        const qint64 in1 = f.db.insert("bank", {{"id_field", group}}).value();
        // This bank is marked already; marking the group must accept that and leave it at 1. The
        // banks of another group and of the root, id_field 0, must not be touched.
        const qint64 in2 = f.db.insert("bank", {{"id_field", group}, {"isdelete", 1}}).value();
        const qint64 out = f.db.insert("bank", {{"id_field", other}}).value();
        const qint64 root = f.db.insert("bank", {{"id_field", 0}}).value();
        QVERIFY(f.db.markGroupDeleted("fieldsbank", group));
        QCOMPARE(f.db.row("fieldsbank", group).value()->value("isdelete").toInt(), 1);
        QCOMPARE(f.db.row("fieldsbank", other).value()->value("isdelete").toInt(), 0);
        QCOMPARE(f.db.row("bank", in1).value()->value("isdelete").toInt(), 1);
        QCOMPARE(f.db.row("bank", in2).value()->value("isdelete").toInt(), 1);
        QCOMPARE(f.db.row("bank", out).value()->value("isdelete").toInt(), 0);
        QCOMPARE(f.db.row("bank", root).value()->value("isdelete").toInt(), 0);

        // When the elements cannot be marked, the group is not marked either.
        QVERIFY(f.db.execute("CREATE TRIGGER refuse BEFORE UPDATE OF isdelete ON bank "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The trigger lets no bank be marked, while the group's own row could be. Only a
        // transaction around both steps can leave the two as they were.
        QCOMPARE(f.db.markGroupDeleted("fieldsbank", other).error().number,
                 int(Database::StatementFailed));
        QCOMPARE(f.db.row("fieldsbank", other).value()->value("isdelete").toInt(), 0);
        QCOMPARE(f.db.row("bank", out).value()->value("isdelete").toInt(), 0);
        // ... and the connection is usable again afterwards, outside any transaction.
        QVERIFY(f.db.transaction());
        // SQLite does not nest transactions, so a begin that succeeds proves the failed call had
        // ended its own.
        QVERIFY(f.db.commit());

        // A group that is not there is an error, and nothing is marked.
        const qint64 c = f.db.insert("contractor", {{"id_field", 77}}).value();
        // The contractor above names group 77, though no such group was made. Its mark must stay
        // 0: the elements may not be marked when the group is not found.
        QCOMPARE(f.db.markGroupDeleted("fieldscontractor", 77).error().number,
                 int(Database::NoCurrentRecord));
        QCOMPARE(f.db.row("contractor", c).value()->value("isdelete").toInt(), 0);
    }

    // ---- dates --------------------------------------------------------------------------

    void dateLiterals_data() {
        // Each date has two spellings: month, day and year without leading zeros between number
        // signs, and year, month and day between apostrophes. The first row, 5 November, would
        // show a swapped day and month at once.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("literal");
        QTest::newRow("5 November 2002") << QDate(2002, 11, 5) << "#11/5/2002#"
                                         << "'2002-11-05'";
        QTest::newRow("1 March 2002") << QDate(2002, 3, 1) << "#3/1/2002#"
                                      << "'2002-03-01'";
        QTest::newRow("31 December") << QDate(2026, 12, 31) << "#12/31/2026#"
                                     << "'2026-12-31'";
        QTest::newRow("leap day") << QDate(2028, 2, 29) << "#2/29/2028#"
                                  << "'2028-02-29'";
    }
    void dateLiterals() {
        QFETCH(QDate, date);
        QFETCH(QString, jet);
        QFETCH(QString, literal);
        QCOMPARE(Database::jetDateLiteral(date), jet);
        QCOMPARE(Database::dateLiteral(date), literal);
        // There and back: the value made for storing must be read again as the same date, whether
        // it is a variant or plain ISO text.
        QCOMPARE(Database::toDate(Database::dateValue(date)), date);
        QCOMPARE(Database::toDate(Database::isoDate(date)), date);
    }

    void dateValues() {
        // NULL stands without apostrophes so that it works as SQL's own NULL and not as a text of
        // four letters.
        QCOMPARE(Database::dateLiteral(QDate()), QString("NULL"));
        QVERIFY(Database::dateValue(QDate()).isNull());
        QVERIFY(!Database::toDate(QVariant()).isValid());
        QVERIFY(!Database::toDate(QString("не дата")).isValid());

        // A bound QDate is stored as ISO text and reads back as the same date.
        Fixture f;
        QVERIFY(f.made);
        const qint64 id = f.db.insert("payment", {{"data_plat", QDate(2002, 11, 5)}}).value();
        // typeof shows how SQLite keeps the value. It must be text of fixed width, as the
        // comparisons of dates in the queries rely on its order being that of the calendar.
        QCOMPARE(f.db.scalar("SELECT typeof(data_plat) || ' ' || data_plat FROM payment")
                     .value()
                     .toString(),
                 QString("text 2002-11-05"));
        QCOMPARE(Database::toDate(f.db.row("payment", id).value()->value("data_plat")),
                 QDate(2002, 11, 5));
        const qint64 none = f.db.insert("payment", {{"data_plat", QDate()}}).value();
        QVERIFY(f.db.row("payment", none).value()->value("data_plat").isNull());
    }

    void inclusiveDateRange_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("two days") << QDate(2002, 11, 5) << QDate(2002, 11, 6);
        QTest::newRow("one day") << QDate(2002, 11, 5) << QDate(2002, 11, 5);
        QTest::newRow("a quarter") << QDate(2002, 10, 1) << QDate(2002, 12, 31);
        QTest::newRow("across the new year") << QDate(2002, 12, 31) << QDate(2003, 1, 1);
        // As text without leading zeros 9/9/2002 comes after 10/10/2002, because 9 is greater than
        // 1. In ISO form 2002-09-09 comes before 2002-10-10, and the range finds both ends and 30
        // September between them.
        QTest::newRow("9 to 10 (text order would fail)")
            << QDate(2002, 9, 9) << QDate(2002, 10, 10);
        // With the ends swapped no date can satisfy both conditions, so the result is empty and
        // not an error.
        QTest::newRow("reversed") << QDate(2002, 11, 7) << QDate(2002, 11, 5);
        QTest::newRow("nothing in it") << QDate(2004, 1, 1) << QDate(2004, 12, 31);
    }
    void inclusiveDateRange() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Fixture f;
        QVERIFY(f.made);
        // The dates lie on the ends of the ranges and right beside them. For 5 to 6 November the
        // sixth and seventh are expected; 5 November 2012 must not be, though its day and month
        // agree.
        const QList<QDate> dates = {QDate(2002, 9, 9),   QDate(2002, 9, 30), QDate(2002, 10, 10),
                                    QDate(2002, 10, 31), QDate(2002, 11, 4), QDate(2002, 11, 5),
                                    QDate(2002, 11, 6),  QDate(2002, 11, 7), QDate(2002, 12, 31),
                                    QDate(2003, 1, 1),   QDate(2003, 2, 1),  QDate(2012, 11, 5)};
        QList<qint64> expected;
        for (const QDate& d : dates) {
            const qint64 id = f.db.insert("payment", {{"data_plat", d}}).value();
            // What the Jet query "data_plat BETWEEN #from# AND #to#" selects.
            if (d >= from && d <= to)
                expected << id;
        }
        // Takes the result by value because reading moves the query forward; each call gets a
        // fresh one and uses it up.
        auto ids = [](DbResult<QSqlQuery> result) {
            QSqlQuery& q = result.value();
            QList<qint64> list;
            while (q.next())
                list << q.value(0).toLongLong();
            return list;
        };
        // The same range is asked in three ways: bound ISO texts, bound QDate values and literals
        // in the statement. All must select the same rows, so callers may use whichever suits
        // them.
        QCOMPARE(ids(f.db.query("SELECT id FROM payment WHERE data_plat >= ? AND data_plat <= ? "
                                "ORDER BY id",
                                {Database::isoDate(from), Database::isoDate(to)})),
                 expected);
        QCOMPARE(ids(f.db.query("SELECT id FROM payment WHERE data_plat >= ? AND data_plat <= ? "
                                "ORDER BY id",
                                {from, to})),
                 expected);
        QCOMPARE(ids(f.db.query(QString("SELECT id FROM payment WHERE data_plat >= %1 AND "
                                        "data_plat <= %2 ORDER BY id")
                                    .arg(Database::dateLiteral(from), Database::dateLiteral(to)))),
                 expected);
    }

    // ---- making database files ----------------------------------------------------------

    void makerCreatesEmptyDatabase() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QString error;
        QCOMPARE(DatabaseMaker::make(path, {}, &error), DatabaseMaker::Result::Created);
        // The database is the only file in the folder: the maker leaves neither a journal nor a
        // lock file behind.
        QCOMPARE(folderListing(dir.path()), QStringList{Database::FileName});
        // Readable and writable by the owner only.
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        QVERIFY(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(!permissions.testAnyFlags(QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                          QFile::ExeOther));

        Database db;
        QVERIFY(db.connect(dir.path()));
        for (const QString& table : Database::tableNames())
            QCOMPARE(db.scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).value().toInt(), 0);
        // The journal's covering index is there from the start: its first open builds nothing.
        QVERIFY(db.hasIndex(Schema::JournalIndex).value());
    }

    void makerLeavesExistingFilesAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("any file") << "file";
        QTest::newRow("a database with rows") << "database";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a dangling link") << "link";
    }
    void makerLeavesExistingFilesAlone() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        if (kind == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        } else if (kind == "database") {
            QVERIFY(DatabaseMaker::create(path));
            rawExec(path, {"INSERT INTO bank (name) VALUES ('Мой банк')"});
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(Database::FileName));
        } else if (kind == "page" || kind.startsWith("cut")) {
            QVERIFY(makeDamagedDemo(path, kind));
        } else {
            // A link to nothing counts as missing for a check that follows links, and a file
            // created through it would appear at the link's target. The maker must see the link
            // itself.
            QVERIFY(QFile::link(dir.filePath("nowhere"), path));
        }
        const QByteArray before = fileHash(path);
        const QStringList listing = folderListing(dir.path());
        QString error;
        DatabaseMaker::Options demo;
        // Demo data is asked for so that a file taken for a new one would be visibly filled.
        demo.demo = true;
        QCOMPARE(DatabaseMaker::make(path, demo, &error), DatabaseMaker::Result::Exists);
        QVERIFY(error.contains("уже существует"));
        // create() gives only a bool, so for its callers an existing file is a failure; make()
        // tells Exists and Failed apart.
        QVERIFY(!DatabaseMaker::create(path, {}, &error));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(folderListing(dir.path()), listing);
        if (kind == "link")
            QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
    }

    void makerFailsCleanly() {
        QTemporaryDir dir;
        QString error;
        // The folder in the path does not exist, and the maker must report that instead of making
        // the folder, as the empty listing below shows.
        QCOMPARE(DatabaseMaker::make(dir.filePath("нет/my_database.mdb"), {}, &error),
                 DatabaseMaker::Result::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(folderListing(dir.path()).isEmpty());

        DatabaseMaker::Options bad;
        bad.demo = true;
        // A negative number of orders must be refused without leaving a half-made file at the
        // path.
        bad.payments = -1;
        QCOMPARE(DatabaseMaker::make(Database::pathIn(dir.path()), bad, &error),
                 DatabaseMaker::Result::Failed);
        QVERIFY(folderListing(dir.path()).isEmpty());
    }

    void demoData() {
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = 600;
        // The year and the seed are fixed, so the thresholds below are always tried on the same
        // data.
        options.year = 2003;
        options.seed = 7;
        Fixture f(options);
        QVERIFY(f.made);
        QCOMPARE(f.count("payment"), 600);
        QCOMPARE(f.count("org_info"), 1);
        QCOMPARE(f.count("account", "id_org=0"), 2);
        // Own accounts are those with id_org 0, and exactly one of them is the main one. The next
        // line makes sure that no contractor's account carries the mark.
        QCOMPARE(f.count("account", "id_org=0 AND isdefault=1"), 1);
        QCOMPARE(f.count("account", "id_org<>0 AND isdefault<>0"), 0);
        QVERIFY(f.count("contractor") >= 25);
        QVERIFY(f.count("contractor", "type=1") >= 3);
        QVERIFY(f.count("fieldsbank") >= 2);
        QVERIFY(f.count("fieldscontractor") >= 2);
        QVERIFY(f.count("bank", "id_field<>0") >= 2);
        QVERIFY(f.count("units") >= 1);
        QVERIFY(f.count("nomenclature") >= 1);
        QCOMPARE(f.count("bank", "id_field<>0 AND id_field NOT IN (SELECT id FROM fieldsbank)"), 0);
        QCOMPARE(f.count("nomenclature", "unit NOT IN (SELECT id FROM units)"), 0);

        // Every contractor has one or two accounts.
        QCOMPARE(f.count("contractor",
                         "(SELECT COUNT(*) FROM account WHERE id_org=contractor.id) NOT BETWEEN 1 "
                         "AND 2"),
                 0);
        // Entrepreneurs have passports, organisations do not.
        QCOMPARE(f.count("contractor", "type=1 AND (_number='' OR number='' OR data IS NULL OR "
                                       "ovd='')"),
                 0);
        QCOMPARE(f.count("contractor", "type=0 AND (_number<>'' OR data IS NOT NULL)"), 0);

        // Banks and accounts look right: 9-digit BIK, 20-digit accounts with a correct key.
        QSqlQuery banks = f.db.query("SELECT bik, k_account FROM bank").value();
        while (banks.next()) {
            QVERIFY(allDigits(banks.value(0).toString(), 9));
            QVERIFY2(accountKeyValid(banks.value(0).toString(), banks.value(1).toString(), true),
                     qPrintable(banks.value(1).toString()));
        }
        QSqlQuery accounts =
            f.db.query("SELECT bank.bik, account.r_account FROM account JOIN bank ON "
                       "bank.id=account.id_bank")
                .value();
        int accountCount = 0;
        while (accounts.next()) {
            // Counted before the exception below, so the Treasury's account is in the total too.
            ++accountCount;
            // The Treasury's account of the single tax payment carries no such key.
            if (accounts.value(1).toString() == "03100643000000018500")
                continue;
            QVERIFY2(
                accountKeyValid(accounts.value(0).toString(), accounts.value(1).toString(), false),
                qPrintable(accounts.value(1).toString()));
        }
        // The join drops an account whose bank does not exist, so equal counts prove that every
        // account has its bank.
        QCOMPARE(accountCount, f.count("account"));

        // Payment orders: references resolve, dates in the year, numbers in date order,
        // amounts in kopecks with VAT 20 % included.
        QCOMPARE(f.count("payment", "my_account NOT IN (SELECT id FROM account WHERE id_org=0)"),
                 0);
        // It is not enough for the payee's account to exist: it must belong to the same contractor
        // the order names.
        QCOMPARE(f.count("payment", "org_account NOT IN (SELECT id FROM account WHERE "
                                    "id_org=payment.id_org)"),
                 0);
        QCOMPARE(f.count("payment", "id_org NOT IN (SELECT id FROM contractor)"), 0);
        QSqlQuery p = f.db.query("SELECT number, data_plat, sum, nds, nds_sum, auto, isdelete, "
                                 "queue, commenting, status, kbk FROM payment ORDER BY number")
                          .value();
        int singleTax = 0;
        int expectedNumber = 1;
        QDate last(2003, 1, 1);
        QSet<QDate> days;
        while (p.next()) {
            // Read in the order of their numbers, the orders must run from 1 without a gap. Since
            // the dates may not go back either, a higher number never has an earlier date.
            QCOMPARE(p.value(0).toInt(), expectedNumber++);
            const QDate date = Database::toDate(p.value(1));
            QVERIFY(date.isValid() && date.year() == 2003);
            QVERIFY(date >= last);
            last = date;
            days << date;
            const double sum = p.value(2).toDouble();
            const double kopecks = sum * 100.0;
            QVERIFY(sum > 0);
            // The sum is a double in roubles, and 0.29 * 100 gives a hair less than 29. QCOMPARE
            // allows for such a difference between doubles, so only a real fraction of a kopeck
            // fails.
            QCOMPARE(std::round(kopecks), kopecks);
            QCOMPARE(p.value(6).toInt(), 0);
            QVERIFY(!p.value(8).toString().isEmpty());
            // A filled status marks an order to the budget, which has rules of its own and skips
            // the VAT checks at the end of the loop.
            if (!p.value(9).toString().isEmpty()) {
                // Taxes and contributions: no VAT, every budget field in its allowed form.
                QCOMPARE(p.value(3).toInt(), 0);
                QCOMPARE(p.value(4).toDouble(), 0.0);
                QCOMPARE(p.value(5).toString(), QString("Только сумму платежа"));
                if (p.value(10).toString() == "18201061201010000510")
                    ++singleTax;
                continue;
            }
            QCOMPARE(p.value(3).toInt(), 20);
            // VAT included at 20 %: kopecks * 20 / 120, halves rounded up.
            const qint64 sumKopecks = std::llround(kopecks);
            // Done in whole kopecks to keep doubles out of the rounding. 1000.00 roubles are
            // 100000 kopecks, and (2000000 + 60) / 120 gives 16667, or 166.67 roubles. For 3
            // kopecks the exact share is 0.5, and (60 + 60) / 120 gives 1, the half rounded up.
            QCOMPARE(std::llround(p.value(4).toDouble() * 100.0), (sumKopecks * 20 + 60) / 120);
            QCOMPARE(p.value(5).toString(), QString("Сумму платежа и НДС"));
        }
        // The counter stands one past the last number, so 601 means that all 600 orders were read.
        QCOMPARE(expectedNumber, 601);
        QVERIFY(singleTax >= 30); // every twentieth order at least
        QVERIFY(f.count("payment", "status <> '' AND kbk <> '18201061201010000510'") > 0);
        QVERIFY(days.size() > 200); // spread over the year, not bunched
    }

    void demoIsReproducible() {
        // Each call makes a whole new database in its own folder and returns the rows as text, so
        // two runs can be compared after their files are gone.
        auto payments = [](quint32 seed) {
            DatabaseMaker::Options options;
            options.demo = true;
            options.payments = 50;
            options.year = 2026;
            options.seed = seed;
            Fixture f(options);
            QStringList rows;
            QSqlQuery q = f.db.query("SELECT number, data_plat, sum, id_org, commenting FROM "
                                     "payment ORDER BY id")
                              .value();
            while (q.next())
                rows << QString("%1|%2|%3|%4|%5")
                            .arg(q.value(0).toString(), q.value(1).toString(),
                                 q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).toString());
            return rows;
        };
        const QStringList first = payments(3);
        QCOMPARE(first.size(), 50);
        QCOMPARE(payments(3), first);
        // A different seed must change something, or the equality above could come from data that
        // ignores the seed.
        QVERIFY(payments(4) != first);
    }

    void demoWithoutPayments() {
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = 0;
        Fixture f(options);
        QVERIFY(f.made);
        QCOMPARE(f.count("payment"), 0);
        QVERIFY(f.count("contractor") > 0);
    }

    void makedbProgram() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        // Gives the program's exit code, or -1 when it crashed or did not end within a minute, so
        // a comparison with 0 catches these as well. The output of both streams goes into one
        // text, as a caller only looks for words in it.
        auto run = [](const QStringList& args, QString* out = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Matters only for a build with AddressSanitizer, where a leak report at exit would
            // change the exit code the tests compare.
            env.insert("ASAN_OPTIONS", "detect_leaks=0");
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(MAKEDB), args);
            if (!p.waitForFinished(60000))
                return -1;
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };

        // A folder argument gets my_database.mdb; options may follow the path.
        QCOMPARE(run({dir.path(), "--demo", "--payments", "30", "--year", "2025"}), 0);
        {
            Database db;
            QVERIFY(db.connect(dir.path()));
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM payment").value().toInt(), 30);
            // Dates are stored as ISO text, so the first four characters are the year.
            QCOMPARE(
                db.scalar("SELECT MIN(substr(data_plat, 1, 4)) FROM payment").value().toString(),
                QString("2025"));
            QVERIFY(db.hasIndex(Schema::JournalIndex).value());
        }
        QVERIFY(!QFile::permissions(path).testAnyFlags(QFile::ReadGroup | QFile::WriteGroup |
                                                       QFile::ReadOther | QFile::WriteOther));

        // Run again, even with other options: the file is left as it is and that is no error.
        const QByteArray before = fileHash(path);
        QString out;
        // The options stand before the path here and after it in the first run; both orders must
        // be understood.
        QCOMPARE(run({"--demo", "--payments", "5", dir.path()}, &out), 0);
        QVERIFY2(out.contains("уже существует"), qPrintable(out));
        QCOMPARE(fileHash(path), before);

        // A file path is made as given.
        const QString other = dir.filePath("другая.mdb");
        QCOMPARE(run({other}), 0);
        Database db;
        // connectFile() takes the full path, which is needed for a database whose name is not the
        // usual one; connect() adds that name to a folder itself.
        QVERIFY(db.connectFile(other));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM payment").value().toInt(), 0);

        // Bad arguments are refused without making anything.
        QVERIFY(run({"--payments", "x", "--demo", dir.filePath("x.mdb")}) != 0);
        // A number of orders without --demo is refused too, since an empty database has no orders
        // to count.
        QVERIFY(run({"--payments", "5", dir.filePath("y.mdb")}) != 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("x.mdb")));
        QVERIFY(!QFileInfo::exists(dir.filePath("y.mdb")));
    }
};

// Runs the tests under a QCoreApplication, without a display. The event loop is still needed: the
// background check reports through it, and so do the QTRY macros.
QTEST_GUILESS_MAIN(tst_database)
#include "tst_database.moc"
