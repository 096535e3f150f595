// Backup and restore of a database on the PostgreSQL server: the day's dump in the backup folder,
// the restore that puts a schema in place only when it is whole, and what stays as it was when
// either fails.
#include "BackupTestHelpers.h"
#include "DatabaseFiles.h"
#include "TestServer.h"
#include "admin/BackupFolder.h"
#include "admin/DatabaseBackup.h"
#include "admin/DatabaseRestore.h"
#include "admin/ServerBackup.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "orders/DatabaseMaker.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDate Today(2026, 5, 15);
const QDateTime Now(Today, QTime(10, 30, 5));

// A program folder whose database is a new demo database on the test server, open.
struct ServerProgram {
    explicit ServerProgram(quint32 seed = 1) {
        name = TestServer::freshDatabase(&why);
        if (name.isEmpty())
            return;
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = 300;
        options.seed = seed;
        options.year = 2026;
        if (DatabaseMaker::makeServer(server(), options, &why) != DatabaseMaker::Result::Created)
            return;
        const DbResult<void> opened = db.connectServer(server());
        made = opened.ok();
        if (!made)
            why = opened.error().description;
    }
    ~ServerProgram() {
        db.disconnect();
        if (!name.isEmpty())
            TestServer::dropDatabase(name);
    }
    ServerConnection server(const QString& user = QStringLiteral("postgres")) const {
        return TestServer::connection(name, user);
    }
    QString backupFolder() const { return BackupFolder::pathIn(dir.path()); }
    QString backup(const QString& file) const { return backupFolder() + "/" + file; }

    // The four steps as the wizard runs them; false when any failed (the last runs always).
    bool backupNow(QString* error = nullptr) {
        return backuptest::backupNow(db, dir.path(), Today, error);
    }

    bool admin(const QString& sql) {
        QString error;
        const bool ok = TestServer::adminExec(name, sql, &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

    // The results of `sql`, one line a row with its columns joined by " ", read as the
    // superuser.
    QStringList adminRows(const QString& sql) {
        QStringList rows;
        QString error;
        const bool ok =
            TestServer::asSuperuser(name, &error, [&](QSqlDatabase& admin, QString* why) {
                QSqlQuery q(admin);
                if (!q.exec(sql)) {
                    *why = sql + ": " + q.lastError().text();
                    return false;
                }
                while (q.next()) {
                    QStringList columns;
                    for (int i = 0; i < q.record().count(); ++i)
                        columns << q.value(i).toString();
                    rows << columns.join(' ');
                }
                return true;
            });
        if (!ok)
            qWarning("%s", qPrintable(error));
        return rows;
    }

    // Every row of every table of the program in `schema`: what a restore must bring back.
    QStringList content(const QString& schema = "zelvano") {
        QStringList tables{"schema_version"};
        for (const auto& [table, columns] : Schema::tables())
            tables << table;
        QStringList parts;
        for (const QString& table : tables)
            parts << QString("SELECT '%2 ' || count(*) || ' ' || coalesce(md5(string_agg(t::text, "
                             "'|' ORDER BY t::text)), '') FROM %1.%2 t")
                         .arg(schema, table);
        return adminRows(parts.join(" UNION ALL "));
    }
    QStringList schemas() {
        return adminRows("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'zelvano%' "
                         "ORDER BY nspname");
    }

    QTemporaryDir dir;
    QString name;
    QString why;
    Database db;
    bool made = false;
};

QFile::Permissions permissionsOf(const QString& path) {
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

} // namespace

class tst_serverbackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The server is part of the run: without it the test fails, it never skips.
        QVERIFY2(TestServer::problem().isEmpty(), qPrintable(TestServer::problem()));
        for (const char* tool : {"pg_dump", "pg_restore", "psql"})
            QVERIFY2(!ServerBackup::tool(tool).isEmpty(), tool);
    }

    // The day's dump, owner-only, with nothing else left in the folder. After rows change, the
    // restore brings back every row as it was at the backup, ids go on from there, the replaced
    // schema is kept with its rows, and a role's rights on the tables are what they were.
    void backupThenRestore() {
        ServerProgram p;
        QVERIFY2(p.made, qPrintable(p.why));
        const QString reader = "reader_" + p.name;
        QVERIFY(p.admin(TestServer::readOnlyRole(reader)));
        const QStringList atBackup = p.content();
        QCOMPARE(atBackup.size(), Schema::tables().size() + 1);
        QString error;
        QVERIFY2(p.backupNow(&error), qPrintable(error));
        QVERIFY(p.db.isOpen());
        const QString dump = p.backup("15_5_2026.dump");
        QCOMPARE(folderListing(p.backupFolder()), QStringList{"15_5_2026.dump"});
        QCOMPARE(permissionsOf(dump), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(ServerBackup::check(dump, &error), qPrintable(error));

        const qint64 lastBank = p.db.scalar("SELECT max(id) FROM bank").value().toLongLong();
        QVERIFY(p.db.execute("DELETE FROM payment WHERE id > 5"));
        QVERIFY(p.db.update("bank", 1, {{"name", "Переименованный банк"}}));
        QVERIFY(p.db.insert("bank", {{"name", "Новый банк"}}));
        const QStringList changed = p.content();
        QVERIFY(changed != atBackup);

        const DatabaseRestore::Outcome out =
            DatabaseRestore::restore(p.db, p.dir.path(), "15_5_2026.dump", Now);
        QVERIFY2(out.restored, qPrintable(out.error));
        QVERIFY2(out.reopenError.isEmpty(), qPrintable(out.reopenError));
        QCOMPARE(out.keptSchema, QString("zelvano_replaced_20260515_103005"));
        QVERIFY(out.keptAs.isEmpty());
        QVERIFY(p.db.isOpen());
        QCOMPARE(p.content(), atBackup);
        QCOMPARE(p.content(out.keptSchema), changed);
        QCOMPARE(p.schemas(), (QStringList{"zelvano", out.keptSchema}));
        QCOMPARE(folderListing(p.backupFolder()), QStringList{"15_5_2026.dump"});
        QCOMPARE(p.db.insert("bank", {{"name", "После восстановления"}}).value(), lastBank + 1);

        Database other;
        const DbResult<void> opened = other.connectServer(p.server(reader));
        QVERIFY2(opened, qPrintable(opened.error().description));
        QCOMPARE(other.scalar("SELECT count(*) FROM payment").value().toInt(), 300);
        QCOMPARE(other.insert("bank", {{"name", "Чужой"}}).error().number,
                 int(Database::PermissionDenied));
    }

    // A backup that is cut short, is no dump at all, holds more than the program's schema, lacks
    // a column the program needs or was made by a newer program is refused; one the user may not
    // put in place fails on the server. Either way the database, the server's schemas and the
    // folder stay as they were, and the database is open again.
    void failedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("said");
        QTest::newRow("cut short")
            << "cut" << true << "Резервная копия '1_5_2026.dump' повреждена или неполна";
        QTest::newRow("no dump") << "text" << true
                                 << "Файл '1_5_2026.dump' не читается как резервная копия";
        QTest::newRow("other schemas")
            << "whole" << true
            << "Резервная копия '1_5_2026.dump' содержит не только таблицы программы";
        QTest::newRow("missing column")
            << "column" << true
            << "В таблице 'bank' резервной копии '1_5_2026.dump' нет столбца 'sity'";
        QTest::newRow("newer version")
            << "newer" << true
            << "Резервная копия '1_5_2026.dump' создана более новой версией программы";
        QTest::newRow("not the schema's owner")
            << "rights" << false << "must be owner of schema zelvano";
    }
    void failedRestoreChangesNothing() {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        QFETCH(QString, said);
        ServerProgram p;
        QVERIFY2(p.made, qPrintable(p.why));
        QString error;
        QVERIFY2(p.backupNow(&error), qPrintable(error));
        const QString dump = p.backup("1_5_2026.dump");
        if (kind == "cut" || kind == "rights") {
            QVERIFY(QFile::copy(p.backup("15_5_2026.dump"), dump));
            if (kind == "cut")
                // Cut in its data, past the table of contents.
                QVERIFY(QFile::resize(dump, QFileInfo(dump).size() * 9 / 10));
        } else if (kind == "text") {
            QFile f(dump);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Это не резервная копия.\n");
        } else {
            ServerProgram other(2);
            QVERIFY2(other.made, qPrintable(other.why));
            other.db.disconnect();
            if (kind == "column")
                QVERIFY(other.admin("ALTER TABLE zelvano.bank DROP COLUMN sity"));
            if (kind == "newer")
                QVERIFY(other.admin(QString("UPDATE zelvano.schema_version SET version = %1")
                                        .arg(Database::SchemaVersion + 1)));
            if (kind == "whole") {
                QVERIFY(other.admin("CREATE TABLE public.extra (x integer)"));
                QProcess pgDump;
                pgDump.setProcessEnvironment(ServerBackup::environment(other.server()));
                pgDump.start(ServerBackup::tool("pg_dump"), {"-Fc", "--no-owner", "-f", dump});
                QVERIFY(pgDump.waitForFinished(60000));
                QCOMPARE(pgDump.exitCode(), 0);
            } else {
                QVERIFY2(ServerBackup::dump(other.server(), dump, &error), qPrintable(error));
            }
        }
        if (kind == "rights") {
            const QString clerk = "clerk_" + p.name;
            QVERIFY(p.admin(QString("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN; "
                                    "GRANT USAGE ON SCHEMA zelvano TO %1; "
                                    "GRANT ALL ON ALL TABLES IN SCHEMA zelvano TO %1; "
                                    "GRANT ALL ON ALL SEQUENCES IN SCHEMA zelvano TO %1")
                                .arg(clerk)));
            QVERIFY(p.db.connectServer(p.server(clerk)));
        }
        QVERIFY(p.db.execute("DELETE FROM payment WHERE id > 250"));
        const QStringList before = p.content();
        const QStringList files = folderListing(p.backupFolder());

        const DatabaseRestore::Outcome out =
            DatabaseRestore::restore(p.db, p.dir.path(), "1_5_2026.dump", Now);
        QVERIFY(!out.restored);
        QCOMPARE(out.refused, refused);
        QVERIFY2(out.error.contains(said), qPrintable(out.error));
        QVERIFY(out.keptSchema.isEmpty());
        QVERIFY2(out.reopenError.isEmpty(), qPrintable(out.reopenError));
        QVERIFY(p.db.isOpen());
        QCOMPARE(p.content(), before);
        QCOMPARE(p.schemas(), QStringList{"zelvano"});
        QCOMPARE(folderListing(p.backupFolder()), files);
    }

    // pg_dump that cannot reach the server, or may not read everything: the backup fails with
    // pg_dump's own words, and the day's earlier dump and the folder are as they were.
    void failedBackupKeepsTheEarlierOne_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("server unreachable") << "unreachable"
                                            << "No such file or directory";
        QTest::newRow("no rights") << "rights"
                                   << "permission denied for sequence";
    }
    void failedBackupKeepsTheEarlierOne() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        ServerProgram p;
        QVERIFY2(p.made, qPrintable(p.why));
        QString error;
        QVERIFY2(p.backupNow(&error), qPrintable(error));
        const QString dump = p.backup("15_5_2026.dump");
        const QByteArray earlier = fileHash(dump);

        QTemporaryDir sockets;
        ServerConnection server = p.server();
        if (kind == "unreachable") {
            // The program reaches the server through a socket that is gone by the backup.
            const QString socket = QString("/.s.PGSQL.%1").arg(TestServer::port());
            QVERIFY(QFile::link(TestServer::socketDir() + socket, sockets.path() + socket));
            server.host = sockets.path();
            QVERIFY(p.db.connectServer(server));
            QVERIFY(QFile::remove(sockets.path() + socket));
        } else {
            // Reading the tables is not enough: the sequences must be read too.
            server.user = "reader_" + p.name;
            QVERIFY(p.admin(TestServer::readOnlyRole(server.user)));
            QVERIFY(p.db.connectServer(server));
        }
        DatabaseBackup backup(p.db, p.dir.path(), Today);
        QVERIFY(backup.closeDatabase());
        QVERIFY(backup.prepareFolder());
        QVERIFY(!backup.copy());
        QVERIFY2(backup.error().startsWith("Программа pg_dump не смогла выгрузить базу данных " +
                                           server.description() + ":\r\npg_dump: error: "),
                 qPrintable(backup.error()));
        QVERIFY2(backup.error().contains(said), qPrintable(backup.error()));
        QCOMPARE(backup.reopen(), kind == "rights");
        QCOMPARE(fileHash(dump), earlier);
        QCOMPARE(folderListing(p.backupFolder()), QStringList{"15_5_2026.dump"});
    }
};

QTEST_GUILESS_MAIN(tst_serverbackup)
#include "tst_serverbackup.moc"
