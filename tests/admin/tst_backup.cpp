// The backup folder's names and listing, and the backup and restore of the database file:
// what ends up on the disk, and what stays as it was when a step fails.
#include "BackupTestHelpers.h"
#include "admin/BackupFiles.h"
#include "admin/BackupFolder.h"
#include "admin/DatabaseBackup.h"
#include "admin/DatabaseRestore.h"
#include "data/DatabaseFileLock.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <sys/stat.h>

using namespace backuptest;

namespace {

const QDate Today(2026, 5, 15);
const QDateTime Now(Today, QTime(10, 30, 5));

// A program folder with a demo database, open.
struct Program {
    Program() { made = makeDemo(Database::pathIn(dir.path())) && db.connect(dir.path()); }
    QString databasePath() const { return Database::pathIn(dir.path()); }
    QString backupFolder() const { return BackupFolder::pathIn(dir.path()); }
    QString backup(const QString& name) const { return backupFolder() + "/" + name; }
    qint64 payments() { return db.scalar("SELECT COUNT(*) FROM payment").value().toLongLong(); }

    // The four steps as the wizard runs them; false when any failed (the last runs always).
    bool backupNow(QString* error = nullptr) {
        return backuptest::backupNow(db, dir.path(), Today, error);
    }

    QTemporaryDir dir;
    Database db;
    bool made = false;
};

QFile::Permissions permissionsOf(const QString& path) {
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// What the restore list would offer, as "name = text".
QStringList offered(const QString& folder) {
    QStringList list;
    for (const BackupEntry& e : BackupFolder::list(folder).entries)
        list << e.fileName + " = " + e.text;
    return list;
}

} // namespace

class tst_backup : public QObject {
    Q_OBJECT
private slots:
    // ---- names and listing --------------------------------------------------------------

    void names() {
        QCOMPARE(BackupFolder::dailyName(QDate(2003, 1, 1)), "1_1_2003.backup");
        QCOMPARE(BackupFolder::dailyName(QDate(2002, 9, 5)), "5_9_2002.backup");
        QCOMPARE(BackupFolder::dailyName(QDate(2026, 12, 31)), "31_12_2026.backup");
        QCOMPARE(BackupFolder::beforeRestoreName(QDateTime(QDate(2003, 1, 1), QTime(9, 5, 7))),
                 "1_1_2003-before-restore-090507.backup");
        QCOMPARE(BackupFolder::pathIn("/opt/z"), "/opt/z/backup");
    }

    void entries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // empty: not offered
        QTest::newRow("four-digit year") << "1_1_2003.backup"
                                         << "Резервная копия базы: 1 января 2003";
        QTest::newRow("two-digit year") << "1_1_03.backup"
                                        << "Резервная копия базы: 1 января 03";
        QTest::newRow("autumn") << "5_9_2002.backup"
                                << "Резервная копия базы: 5 сентября 2002";
        QTest::newRow("before restore") << "15_12_2026-before-restore-143005.backup"
                                        << "Копия перед восстановлением: 15 декабря 2026 14:30:05";
        for (const char* name :
             {"notes.txt", "my_database.mdb", "1_1_2003.backup.bak", "1_1_2003.BACKUP",
              "31_2_2003.backup", "1_13_2003.backup", "0_1_2003.backup", "1_1_203.backup",
              "x_1_2003.backup", "1_1_2003-before-restore-250000.backup",
              "1_1_03-before-restore-100000.backup", "1-1-2003.backup", ".1_1_2003.backup.Ab12Cd",
              "1_1_2003.backup/../x"})
            QTest::newRow(name) << name << "";
    }
    void entries() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        const auto entry = BackupFolder::entryFor(name);
        QCOMPARE(entry.has_value(), !text.isEmpty());
        if (entry)
            QCOMPARE(entry->text, text);
    }

    // A server's dumps have names of their own, and each kind of database is offered only its
    // own kind of backup.
    void serverDumpNames() {
        using Kind = BackupFolder::Kind;
        QCOMPARE(BackupFolder::dailyName(QDate(2002, 9, 5), Kind::Server), "5_9_2002.dump");
        const auto dump = BackupFolder::entryFor("1_1_2003.dump", Kind::Server);
        QVERIFY(dump);
        QCOMPARE(dump->text, "Резервная копия базы: 1 января 2003");
        QVERIFY(!dump->beforeRestore);
        for (const char* name :
             {"1_1_2003.backup", "1_1_03.dump", "31_2_2003.dump", "1_1_2003.dump.bak",
              "1_1_2003-before-restore-100000.dump", "1_1_2003-before-restore-100000.backup",
              ".1_1_2003.dump.sql.Ab12Cd"})
            QVERIFY2(!BackupFolder::entryFor(name, Kind::Server), name);
        QVERIFY(!BackupFolder::entryFor("1_1_2003.dump"));

        QTemporaryDir dir;
        for (const char* name : {"1_1_2003.backup", "2_1_2003.dump", "3_1_2003.dump"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(offered(dir.path()),
                 QStringList{"1_1_2003.backup = Резервная копия базы: 1 января 2003"});
        QStringList dumps;
        for (const BackupEntry& e : BackupFolder::list(dir.path(), Kind::Server).entries)
            dumps << e.fileName;
        QCOMPARE(dumps, (QStringList{"3_1_2003.dump", "2_1_2003.dump"}));
    }

    // Only the folder's own kinds of file, newest first; a missing and an empty folder.
    void folderListing() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("backup");
        QVERIFY(!BackupFolder::list(folder).found);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(BackupFolder::list(folder).found);
        QVERIFY(BackupFolder::list(folder).entries.isEmpty());

        for (const char* name :
             {"1_1_2003.backup", "5_9_2002.backup", "2_1_03.backup",
              "15_5_2026-before-restore-103000.backup", "15_5_2026-before-restore-090000.backup",
              "readme.txt", "15_5_2026.backup"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Today's backup was made at 10:15, between the two copies kept before restores.
        QFile today(folder + "/15_5_2026.backup");
        QVERIFY(today.open(QIODevice::ReadWrite));
        QVERIFY(today.setFileTime(QDateTime(QDate(2026, 5, 15), QTime(10, 15)),
                                  QFileDevice::FileModificationTime));
        QVERIFY(QDir(folder).mkdir("9_9_2009.backup")); // a folder is not a backup
        QCOMPARE(
            offered(folder),
            (QStringList{"15_5_2026-before-restore-103000.backup = Копия перед восстановлением: 15 "
                         "мая 2026 10:30:00",
                         "15_5_2026.backup = Резервная копия базы: 15 мая 2026",
                         "15_5_2026-before-restore-090000.backup = Копия перед восстановлением: 15 "
                         "мая 2026 09:00:00",
                         "2_1_03.backup = Резервная копия базы: 2 января 03",
                         "1_1_2003.backup = Резервная копия базы: 1 января 2003",
                         "5_9_2002.backup = Резервная копия базы: 5 сентября 2002"}));
    }

    // ---- backup -------------------------------------------------------------------------

    // The first backup makes the folder; a second on the same day replaces the first; each is
    // the database byte for byte, owner-only, with nothing else left in the folder.
    void backupMakesFolderThenReplacesTheDaysCopy() {
        Program p;
        QVERIFY(p.made);
        QVERIFY(!QFileInfo::exists(p.backupFolder()));
        QString error;
        QVERIFY2(p.backupNow(&error), qPrintable(error));
        QVERIFY(p.db.isOpen());
        const QString file = p.backup("15_5_2026.backup");
        QCOMPARE(listing(p.backupFolder()), QStringList{"15_5_2026.backup"});
        QCOMPARE(fileHash(file), fileHash(p.databasePath()));
        QCOMPARE(permissionsOf(p.backupFolder()),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(permissionsOf(file), QFile::ReadOwner | QFile::WriteOwner);

        QVERIFY(p.db.markDeleted("payment", 1));
        const QByteArray first = fileHash(file);
        QVERIFY2(p.backupNow(&error), qPrintable(error));
        QCOMPARE(listing(p.backupFolder()), QStringList{"15_5_2026.backup"});
        QVERIFY(fileHash(file) != first);
        QCOMPARE(fileHash(file), fileHash(p.databasePath()));
        QCOMPARE(listing(p.dir.path()),
                 (QStringList{"backup", "my_database.mdb", "my_database.mdb.lock"}));
    }

    // A database whose rows still sit in SQLite's write-ahead log (another connection holds
    // it open) is copied with them, not as the bare main file.
    void backupTakesWhatTheLogHolds() {
        Program p;
        QVERIFY(p.made);
        p.db.disconnect();
        QVERIFY(rawExec(p.databasePath(), {"PRAGMA journal_mode=WAL"}).isEmpty());
        QVERIFY(p.db.connect(p.dir.path()));
        const qint64 before = p.payments();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(p.databasePath());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec("PRAGMA wal_autocheckpoint=0"));
            QVERIFY(
                q.exec("INSERT INTO payment (number, data_plat) VALUES (987654, '2026-05-15')"));
            QVERIFY(QFileInfo(p.databasePath() + "-wal").size() > 0);

            QString error;
            QVERIFY2(p.backupNow(&error), qPrintable(error));
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        Database copy;
        {
            const DbResult<void> opened = copy.connectFile(p.backup("15_5_2026.backup"));
            QVERIFY2(opened, qPrintable(opened.error().description));
        }
        QCOMPARE(copy.scalar("SELECT COUNT(*) FROM payment").value().toLongLong(), before + 1);
        QCOMPARE(copy.scalar("SELECT COUNT(*) FROM payment WHERE number=987654").value().toInt(),
                 1);
    }

    // A copy that fails halfway (the disk fills up) leaves the day's earlier backup as it was
    // and nothing half-written; the database opens again.
    void failedCopyKeepsTheEarlierBackup() {
        Program p;
        QVERIFY(p.made);
        QString error;
        QVERIFY(p.backupNow(&error));
        const QString file = p.backup("15_5_2026.backup");
        const QByteArray earlier = fileHash(file);
        QVERIFY(p.db.markDeleted("payment", 2));
        {
            const FileSizeLimit full(64 * 1024);
            QVERIFY(!p.backupNow(&error));
        }
        QVERIFY2(error.contains("Не удается записать файл"), qPrintable(error));
        QCOMPARE(fileHash(file), earlier);
        QCOMPARE(listing(p.backupFolder()), QStringList{"15_5_2026.backup"});
        QVERIFY(p.db.isOpen());
        QCOMPARE(p.db.scalar("SELECT isdelete FROM payment WHERE id=2").value().toInt(), 1);
    }

    // A database refused at start is not copied: its damage would replace a good backup.
    void damagedDatabaseIsNotBackedUp() {
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        const QByteArray earlier = fileHash(p.backup("15_5_2026.backup"));
        p.db.disconnect();
        QVERIFY(overwritePage(p.databasePath()));
        QVERIFY(!p.db.connect(p.dir.path()));
        QString error;
        QVERIFY(!p.backupNow(&error));
        QVERIFY2(error.startsWith("База данных повреждена: "), qPrintable(error));
        QCOMPARE(fileHash(p.backup("15_5_2026.backup")), earlier);
    }

    // ---- restore ------------------------------------------------------------------------

    // The backup takes the database's place and is open at once; the replaced database is
    // kept, owner-only, under a name the restore list offers.
    void restoreReplacesAndKeepsTheOldDatabase() {
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        const QByteArray backupHash = fileHash(p.backup("15_5_2026.backup"));
        const qint64 before = p.payments();
        QVERIFY(p.db.execute("DELETE FROM payment WHERE id > 10"));
        const QByteArray current = fileHash(p.databasePath());

        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
        QVERIFY2(out.restored, qPrintable(out.error));
        QVERIFY(out.reopenError.isEmpty());
        QVERIFY(p.db.isOpen());
        QCOMPARE(p.payments(), before);
        p.db.disconnect();
        QCOMPARE(fileHash(p.databasePath()), backupHash);
        const QString kept = p.backup("15_5_2026-before-restore-103005.backup");
        QCOMPARE(out.keptAs, kept);
        QCOMPARE(fileHash(kept), current);
        QCOMPARE(permissionsOf(kept), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(permissionsOf(p.databasePath()), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(offered(p.backupFolder()).value(0),
                 "15_5_2026-before-restore-103005.backup = Копия перед восстановлением: 15 мая "
                 "2026 10:30:05");
        QCOMPARE(listing(p.dir.path()),
                 (QStringList{"backup", "my_database.mdb", "my_database.mdb.lock"}));

        // A copy kept before a restore is never replaced: the second restore in the same
        // second is refused and changes nothing.
        QVERIFY(p.db.connect(p.dir.path()));
        const QByteArray restored = fileHash(p.databasePath());
        const auto again = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
        QVERIFY(!again.restored);
        QVERIFY2(again.error.contains("уже существует"), qPrintable(again.error));
        QCOMPARE(fileHash(kept), current);
        QCOMPARE(fileHash(p.databasePath()), restored);
        QVERIFY(p.db.isOpen());
    }

    // A backup that is not one of this program's databases, or is damaged or too new, is
    // refused before anything changes.
    void unsuitableBackupsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("foreign SQLite file") << "foreign"
                                             << "Не удается найти таблицу";
        QTest::newRow("damaged page") << "damaged"
                                      << "База данных повреждена: ";
        QTest::newRow("cut short") << "cut"
                                   << "База данных повреждена: ";
        QTest::newRow("not SQLite") << "text"
                                    << "Нераспознаваемый формат";
        QTest::newRow("newer schema") << "newer"
                                      << "более новой версией программы";
        QTest::newRow("empty file") << "empty"
                                    << "Нераспознаваемый формат";
    }
    void unsuitableBackupsRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        const QString file = p.backup("1_1_2003.backup");
        QVERIFY(QFile::copy(p.backup("15_5_2026.backup"), file));
        if (kind == "foreign") {
            QFile::remove(file);
            QVERIFY(rawExec(file, {"CREATE TABLE other (x INTEGER)"}).isEmpty());
        } else if (kind == "damaged") {
            QVERIFY(overwritePage(file));
        } else if (kind == "cut") {
            QVERIFY(QFile::resize(file, QFileInfo(file).size() / 2));
        } else if (kind == "newer") {
            QVERIFY(rawExec(file,
                            {QString("PRAGMA user_version = %1").arg(Database::SchemaVersion + 1)})
                        .isEmpty());
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (kind == "text")
                f.write("Резервная копия базы данных\n");
        }
        const QByteArray db = fileHash(p.databasePath());
        const QByteArray backup = fileHash(file);
        const QStringList folders = listing(p.dir.path()) + listing(p.backupFolder());

        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "1_1_2003.backup", Now);
        QVERIFY(!out.restored);
        QVERIFY(out.refused);
        QVERIFY2(out.error.contains(reason), qPrintable(out.error));
        // The message names the backup, not a file of the program's own making.
        QVERIFY2(out.error.contains(QDir::toNativeSeparators(file)), qPrintable(out.error));
        QVERIFY(p.db.isOpen());
        p.db.disconnect();
        QCOMPARE(fileHash(p.databasePath()), db);
        QCOMPARE(fileHash(file), backup);
        QCOMPARE(listing(p.dir.path()) + listing(p.backupFolder()), folders);
    }

    // A restore whose copy fails leaves the database byte for byte and opens it again.
    void failedCopyLeavesTheDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unreadable backup") << "unreadable";
        QTest::newRow("disk full halfway") << "full";
        QTest::newRow("read-only program folder") << "readonly";
        QTest::newRow("name outside the folder") << "path";
    }
    void failedCopyLeavesTheDatabase() {
        QFETCH(QString, kind);
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        QString name = "15_5_2026.backup";
        QVERIFY(p.db.markDeleted("payment", 3));
        const QByteArray db = fileHash(p.databasePath());
        const QStringList before = listing(p.dir.path()) + listing(p.backupFolder());

        DatabaseRestore::Outcome out;
        if (kind == "unreadable") {
            // Permissions do not stop the superuser; a backup gone since it was listed
            // cannot be read by anybody.
            if (isSuperuser())
                QVERIFY(QFile::remove(p.backup(name)));
            else
                QVERIFY(QFile::setPermissions(p.backup(name), {}));
            out = DatabaseRestore::restore(p.db, p.dir.path(), name, Now);
            QVERIFY2(out.error.contains("Не удается прочитать файл"), qPrintable(out.error));
        } else if (kind == "full") {
            const FileSizeLimit full(64 * 1024);
            out = DatabaseRestore::restore(p.db, p.dir.path(), name, Now);
            QVERIFY2(out.error.contains("Не удается записать файл"), qPrintable(out.error));
        } else if (kind == "readonly") {
            if (isSuperuser()) {
                // Permissions do not stop the superuser: the folder cannot take the copy
                // because its disk is full.
                qInfo("running as the superuser: the folder refuses the copy by its size");
                const FileSizeLimit full(4096);
                out = DatabaseRestore::restore(p.db, p.dir.path(), name, Now);
            } else {
                QVERIFY(QFile::setPermissions(p.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
                out = DatabaseRestore::restore(p.db, p.dir.path(), name, Now);
                QVERIFY(QFile::setPermissions(p.dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner));
            }
        } else {
            name = "../my_database.mdb";
            out = DatabaseRestore::restore(p.db, p.dir.path(), name, Now);
        }
        QVERIFY(!out.restored);
        QVERIFY(!out.refused);
        QVERIFY(!out.error.isEmpty());
        QVERIFY(out.reopenError.isEmpty());
        QVERIFY(p.db.isOpen());
        QCOMPARE(p.db.scalar("SELECT isdelete FROM payment WHERE id=3").value().toInt(), 1);
        p.db.disconnect();
        QCOMPARE(fileHash(p.databasePath()), db);
        QStringList after = listing(p.dir.path()) + listing(p.backupFolder());
        if (kind == "unreadable" && isSuperuser())
            after << name;
        after.sort();
        QStringList expected = before;
        expected.sort();
        QCOMPARE(after, expected);
    }

    // A database refused at start (damaged) can still be restored, and is kept beside the
    // backups as it was.
    void restoreOverADamagedDatabase() {
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        p.db.disconnect();
        QVERIFY(overwritePage(p.databasePath()));
        const QByteArray damaged = fileHash(p.databasePath());
        QVERIFY(!p.db.connect(p.dir.path()));
        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
        QVERIFY2(out.restored, qPrintable(out.error));
        QVERIFY(p.db.isOpen());
        QVERIFY(p.payments() > 0);
        QCOMPARE(fileHash(out.keptAs), damaged);
    }

    // A database that cannot be read is kept as it was, without being read, and replaced.
    void restoreOverAnUnreadableDatabase() {
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        p.db.disconnect();
        const QByteArray old = fileHash(p.databasePath());
        const ino_t oldFile = inodeOf(p.databasePath());
        if (isSuperuser()) {
            // Permissions do not stop the superuser: what shows that the file is not read is
            // that the kept copy is the old file itself.
            qInfo("running as the superuser: the kept copy must be the old file itself");
        } else {
            QVERIFY(QFile::setPermissions(p.databasePath(), {}));
            QVERIFY(!p.db.connect(p.dir.path()));
        }
        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
        QVERIFY2(out.restored, qPrintable(out.error));
        QVERIFY(p.db.isOpen());
        QCOMPARE(inodeOf(out.keptAs), oldFile);
        QCOMPARE(permissionsOf(out.keptAs), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(fileHash(out.keptAs), old);
    }

    // While another program has the database open (a second connection of this process
    // holds its lock as another program's would), the restore is refused as busy and changes
    // nothing, and that program's writes still reach the database. Once it has closed the
    // database the restore goes ahead.
    void restoreRefusedWhileAnotherProgramHasTheDatabase_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("a second Database") << "database";
        QTest::newRow("another process") << "process";
    }
    void restoreRefusedWhileAnotherProgramHasTheDatabase() {
        QFETCH(QString, holder);
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        QVERIFY(p.db.markDeleted("payment", 3));

        std::optional<Database> other;
        QProcess process;
        if (holder == "database") {
            other.emplace();
            QVERIFY(other->connect(p.dir.path()));
        } else {
            p.db.disconnect();
            // One process that holds the lock file shared, as a program that has it open.
            process.start("bash", {"-c", "exec 9<\"$1\" && flock --shared 9 && exec sleep 60",
                                   "holder", DatabaseFileLock::pathFor(p.databasePath())});
            QVERIFY(process.waitForStarted());
            bool held = false;
            for (int i = 0; i < 500 && !held; ++i) {
                DatabaseFileLock probe;
                held = probe.take(p.databasePath(), DatabaseFileLock::Kind::Exclusive, 0) ==
                       DatabaseFileLock::Outcome::Busy;
                if (!held)
                    QTest::qWait(10);
            }
            QVERIFY(held);
            QVERIFY(p.db.connect(p.dir.path()));
        }
        const QByteArray db = fileHash(p.databasePath());
        const QStringList before = listing(p.dir.path()) + listing(p.backupFolder());

        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
        QVERIFY(!out.restored);
        QVERIFY(!out.refused);
        QCOMPARE(out.error, Database::BusyText);
        QVERIFY(out.keptAs.isEmpty());
        QVERIFY(out.reopenError.isEmpty());
        QVERIFY(p.db.isOpen());
        QCOMPARE(fileHash(p.databasePath()), db);
        QCOMPARE(listing(p.dir.path()) + listing(p.backupFolder()), before);
        if (other) {
            QVERIFY(other->markDeleted("payment", 4));
            QCOMPARE(p.db.scalar("SELECT isdelete FROM payment WHERE id=4").value().toInt(), 1);
            other->disconnect();
        } else {
            process.kill();
            QVERIFY(process.waitForFinished());
        }

        const auto later = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
        QVERIFY2(later.restored, qPrintable(later.error));
        QCOMPARE(p.db.scalar("SELECT isdelete FROM payment WHERE id=3").value().toInt(), 0);
    }

    // What killed backups and restores left is removed by the next backup (in the backup
    // folder) and the next restore (there and beside the database); files changed since the
    // program started and names the program does not give its new files stay.
    void staleTemporariesRemoved_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }
    void staleTemporariesRemoved() {
        QFETCH(QString, action);
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        const QList<LeftOver> files = leaveTemporaries(p.dir.path());
        if (action == "backup") {
            QString error;
            QVERIFY2(p.backupNow(&error), qPrintable(error));
        } else {
            const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.backup", Now);
            QVERIFY2(out.restored, qPrintable(out.error));
        }
        const QStringList wrong = wronglyTreated(p.dir.path(), files, true, action == "restore");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

    // A backup folder that is a symbolic link is refused by the backup and by the restore with
    // a message naming the link; what it points to keeps its permissions and its files.
    void symlinkedBackupFolderRefused() {
        Program p;
        QVERIFY(p.made);
        QTemporaryDir elsewhere;
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
        QVERIFY(QFile::setPermissions(elsewhere.path(), open));
        QVERIFY(QFile::copy(p.databasePath(), elsewhere.filePath("14_5_2026.backup")));
        QFile stale(elsewhere.filePath(".14_5_2026.backup.AbCdEf"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                  QFileDevice::FileModificationTime));
        stale.close();
        QVERIFY(QFile::link(elsewhere.path(), p.backupFolder()));
        const QStringList there = listing(elsewhere.path());
        const QByteArray db = fileHash(p.databasePath());

        QString error;
        QVERIFY(!p.backupNow(&error));
        QVERIFY2(error.startsWith(QString("Папка резервных копий '%1' является символической "
                                          "ссылкой на '%2'")
                                      .arg(QDir::toNativeSeparators(p.backupFolder()),
                                           QDir::toNativeSeparators(elsewhere.path()))),
                 qPrintable(error));
        QVERIFY(p.db.isOpen());

        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "14_5_2026.backup", Now);
        QVERIFY(!out.restored);
        QVERIFY(!out.refused);
        QCOMPARE(out.error, error);
        QVERIFY(p.db.isOpen());

        QVERIFY(QFileInfo(p.backupFolder()).isSymLink());
        QCOMPARE(permissionsOf(elsewhere.path()), open);
        QCOMPARE(listing(elsewhere.path()), there);
        p.db.disconnect();
        QCOMPARE(fileHash(p.databasePath()), db);
    }

    // A backup of an older schema version passes the check; the normal open deals with it.
    void olderSchemaVersionAccepted() {
        Program p;
        QVERIFY(p.made);
        QVERIFY(p.backupNow());
        const QString file = p.backup("1_1_2003.backup");
        QVERIFY(QFile::copy(p.backup("15_5_2026.backup"), file));
        // Version 1 had no BIK directory, no contractor's KPP, no budget fields, no row
        // versions, no table of held numbers, nothing of the bank statements and no search
        // text with its indexes.
        QStringList older = {"DROP TRIGGER payment_search_insert",
                             "DROP TRIGGER payment_search_delete",
                             "DROP TRIGGER payment_search_update",
                             "DROP TABLE payment_search",
                             "DROP INDEX payment_search_missing",
                             "DROP INDEX payment_number",
                             "DROP INDEX payment_sum",
                             "DROP INDEX payment_payee",
                             "DROP INDEX contractor_name",
                             "ALTER TABLE payment DROP COLUMN search_text",
                             "DROP TABLE bic_directory",
                             "DROP TABLE number_hold",
                             "DROP TABLE statement",
                             "DROP TABLE statement_doc",
                             "ALTER TABLE payment DROP COLUMN bank_state",
                             "ALTER TABLE payment DROP COLUMN bank_date",
                             "ALTER TABLE contractor DROP COLUMN kpp"};
        for (const char* table :
             {"payment", "contractor", "account", "bank", "fieldsbank", "fieldscontractor",
              "fieldsnomenclature", "nomenclature", "units", "org_info"})
            older << QString("ALTER TABLE %1 DROP COLUMN row_version").arg(table);
        for (const char* column :
             {"status", "kbk", "oktmo", "basis", "period", "docnumber", "docdate", "uin"})
            older << QString("ALTER TABLE payment DROP COLUMN %1").arg(column);
        older << "PRAGMA user_version = 1";
        QVERIFY(rawExec(file, older).isEmpty());
        const QByteArray backup = fileHash(file);
        const auto out = DatabaseRestore::restore(p.db, p.dir.path(), "1_1_2003.backup", Now);
        QVERIFY2(out.restored, qPrintable(out.error));
        QVERIFY(p.db.isOpen());
        QCOMPARE(fileHash(file), backup);
    }
};

QTEST_GUILESS_MAIN(tst_backup)
#include "tst_backup.moc"
