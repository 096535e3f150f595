/*
 * Checks the PostgreSQL server that the other database tests stand on, first that it is up at all
 * and then what it promises them. One test creates two databases and shows that a table made in
 * the first does not appear in the second. The other creates a login role, writes a password file
 * for it and connects over TCP, once without the file and once with it. Setup goes through
 * TestServer's administrative calls, while the connection under test is an ordinary QPSQL client
 * that is given no password.
 */
#include "TestServer.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The test run's PostgreSQL server: fresh databases of their own, and a password role that
// reaches it over TCP with TLS, its password read by libpq from the password file.
class TstPgServer : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the remaining tests if it fails, so a server that did not
    // start is reported once, with its reason.
    void initTestCase() {
        const QString problem = TestServer::problem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void freshDatabasesAreDistinctAndEmpty() {
        QString error;
        const QString first = TestServer::freshDatabase(&error);
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        const QString second = TestServer::freshDatabase(&error);
        QVERIFY2(!second.isEmpty(), qPrintable(error));
        QVERIFY(first != second);

        QVERIFY2(TestServer::adminExec(first, QStringLiteral("CREATE TABLE t (x int)"), &error),
                 qPrintable(error));
        QCOMPARE(userTables(first), 1);
        QCOMPARE(userTables(second), 0);

        QVERIFY2(TestServer::dropDatabase(first, &error), qPrintable(error));
        QVERIFY2(TestServer::dropDatabase(second, &error), qPrintable(error));
    }

    void passwordRoleConnectsOverTlsWithPasswordFile() {
        QString error;
        const QString dbname = TestServer::freshDatabase(&error);
        QVERIFY2(!dbname.isEmpty(), qPrintable(error));
        // Roles belong to the whole server and not to one database, so the name is built from the
        // fresh database's name to avoid meeting a role from another test.
        const QString role = dbname + QStringLiteral("_clerk");
        const QString password = QStringLiteral("Kl3rk-pw");
        const QString roleSql = QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'; "
                                               "GRANT CONNECT ON DATABASE %3 TO %1")
                                    .arg(role, password, dbname);
        QVERIFY2(TestServer::adminExec(dbname, roleSql, &error), qPrintable(error));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString passFile = dir.filePath(QStringLiteral("pgpass"));
        QFile file(passFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // libpq uses a line only when its host, port, database and user all match the connection,
        // so these four must agree with what tcpConnection returns below.
        file.write(QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
                       .arg(TestServer::port())
                       .arg(dbname, role, password)
                       .toUtf8());
        file.close();
        // On Unix libpq ignores a password file that group or others can read, so the permissions
        // are narrowed to the owner.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        const ServerConnection server = TestServer::tcpConnection(dbname, role);
        // With "prefer" libpq falls back to an unencrypted session if TLS is not available, so a
        // successful connection proves nothing about TLS. That is why the session itself is asked
        // further down.
        QCOMPARE(server.sslMode, QStringLiteral("prefer"));

        // Without the file there is no password, and the server asks for one.
        qputenv("PGPASSFILE", dir.filePath(QStringLiteral("none")).toLocal8Bit());
        // Pointing at a file that does not exist also keeps libpq away from a password file in the
        // home directory of whoever runs the test.
        QVERIFY(!connects(server, nullptr));

        qputenv("PGPASSFILE", passFile.toLocal8Bit());
        bool ssl = false;
        const bool ok = connects(server, &ssl);
        // Cleared before the checks, because a failing QVERIFY returns at once and would leave the
        // variable set for the rest of the process.
        qunsetenv("PGPASSFILE");
        QVERIFY(ok);
        QVERIFY(ssl);
    }

private:
    static int userTables(const QString& dbname) {
        // Stays -1 if the query fails, which no expected count can equal.
        int count = -1;
        QString error;
        const bool ok =
            TestServer::asSuperuser(dbname, &error, [&](QSqlDatabase& db, QString* why) {
                QSqlQuery query(db);
                if (!query.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname "
                                               "NOT IN ('pg_catalog', 'information_schema')")) ||
                    !query.next()) {
                    *why = query.lastError().text();
                    return false;
                }
                count = query.value(0).toInt();
                return true;
            });
        if (!ok)
            qWarning("%s", qPrintable(error));
        return count;
    }

    // Connects as `server` says, with no password of its own; *ssl: whether the session uses TLS.
    static bool connects(const ServerConnection& server, bool* ssl) {
        const QString name = QStringLiteral("tst_pgserver_client");
        bool ok = false;
        {
            // The inner block ends the life of the handle and the query before removeDatabase is
            // called for their connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setDatabaseName(server.name);
            db.setUserName(server.user);
            db.setConnectOptions(
                QStringLiteral("sslmode=%1;connect_timeout=10").arg(server.sslMode));
            ok = db.open();
            if (ok && ssl) {
                QSqlQuery query(db);
                // pg_stat_ssl has a row per server process; filtering by pg_backend_pid() picks
                // the one serving this very connection.
                ok = query.exec(QStringLiteral(
                         "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) &&
                     query.next();
                if (ok)
                    *ssl = query.value(0).toBool();
            }
            if (!ok)
                qInfo("%s", qPrintable(db.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }
};

QTEST_GUILESS_MAIN(TstPgServer)
#include "tst_pgserver.moc"
