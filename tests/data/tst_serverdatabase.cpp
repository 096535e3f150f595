// The database layer on a PostgreSQL server: the schema it makes, what it refuses to open, money
// and dates as stored, ids, the roles' rights, a lock held by another user, and TLS over TCP.
#include "TestDatabase.h"
#include "data/Schema.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A new server database with the program's tables, opened on `db`.
struct Fixture {
    // Three steps in order: a new database, the program's tables in it, then db connected to it. A
    // failure at one step returns early and leaves made false, so a test checks made before it
    // uses db and prints why when the check fails.
    Fixture() {
        name = TestServer::freshDatabase(&why);
        if (name.isEmpty())
            return;
        // The database has just been made, so Created is the one good answer here; Exists would
        // count as a failure too.
        if (DatabaseMaker::makeServer(TestServer::connection(name), {}, &why) !=
            DatabaseMaker::Result::Created)
            return;
        made = db.connectServer(TestServer::connection(name)).ok();
    }
    // Runs on the server through TestServer, not through db, so it works while db is closed and
    // can make changes behind its back. One string may hold several statements divided by
    // semicolons. The server's message goes out as a warning, since the caller's QVERIFY would
    // show no more than a false result.
    bool admin(const QString& sql) {
        QString error;
        const bool ok = TestServer::adminExec(name, sql, &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }
    // Empty when no database could be made. Tests also add it to the names of the roles they
    // create.
    QString name;
    QString why;
    Database db;
    bool made = false;
};

} // namespace

class tst_serverdatabase : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the tests, and a failure here keeps them from running.
    void initTestCase() {
        // The server is part of the run: without it the test fails, it never skips.
        QVERIFY2(TestServer::problem().isEmpty(), qPrintable(TestServer::problem()));
    }

    // The same tables and columns in the same order as in a file; money as numeric(17,2),
    // ids as identity columns, dates as date.
    void schemaMatchesTheFile() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        QCOMPARE(f.db.backend(), Database::Backend::PostgreSQL);
        // The lists are compared whole, so a column that is missing, added or in another place
        // fails the test.
        for (const auto& [table, columns] : Schema::tables())
            QCOMPARE(f.db.columns(table).value(), columns);
        // Describes a column in one string: type, precision and scale in brackets, then whether it
        // is an identity column. In SQL, joining text with NULL gives NULL, so coalesce turns the
        // bracket into an empty text for types without a precision: a date column has NULL there
        // and gives "date NO", not NULL.
        const auto type = [&](const QString& table, const QString& column) {
            return f.db
                .scalar("SELECT data_type || coalesce('(' || numeric_precision || ',' || "
                        "numeric_scale || ')', '') || coalesce(' ' || is_identity, '') FROM "
                        "information_schema.columns WHERE table_schema = 'zelvano' AND "
                        "table_name = ? AND column_name = ?",
                        {table, column})
                .value()
                .toString();
        };
        QCOMPARE(type("payment", "sum"), QString("numeric(17,2) NO"));
        QCOMPARE(type("nomenclature", "price"), QString("numeric(17,2) NO"));
        // For bigint the server gives the precision in bits, hence 64, while the 17 of numeric
        // counts decimal digits.
        QCOMPARE(type("payment", "id"), QString("bigint(64,0) YES"));
        QCOMPARE(type("payment", "data_plat"), QString("date NO"));
        QCOMPARE(type("bank", "name"), QString("text NO"));
        QCOMPARE(f.db.scalar("SELECT version FROM schema_version").value().toInt(),
                 Database::SchemaVersion);
        QVERIFY(f.db.hasIndex("payment_journal").value());

        // What "Проверить подключение" reports, on a connection of its own.
        DatabaseLocation location{DatabaseDriver::PostgreSQL, TestServer::connection(f.name)};
        QVERIFY(Database::probe(location, QString()));
        // Nothing but the database name changes, so the refusal below comes from the name and not
        // from the server or the role.
        location.server.name = "no_such_database";
        QCOMPARE(Database::probe(location, QString()).error().number, int(Database::CannotOpen));
    }

    // The refusals build on each other: one Database object is used for all the attempts, and the
    // later ones change the same server database step by step. A new step has to allow for the
    // state the one before it left.
    void refusesWhatIsNotTheProgramsDatabase() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        QString error;
        const QString empty = TestServer::freshDatabase(&error);
        QVERIFY2(!empty.isEmpty(), qPrintable(error));
        Database db;
        DbResult<void> opened = db.connectServer(TestServer::connection(empty));
        // The server answers and the database exists, but it has no tables; the message names the
        // command that makes them.
        QCOMPARE(opened.error().number, int(Database::MissingTable));
        QVERIFY(opened.error().description.contains("makedb --server"));

        opened = db.connectServer(TestServer::connection("no_such_database"));
        QCOMPARE(opened.error().number, int(Database::CannotOpen));
        QVERIFY(!db.isOpen());

        QVERIFY(f.admin(QString("UPDATE zelvano.schema_version SET version = %1")
                            .arg(Database::SchemaVersion + 1)));
        opened = db.connectServer(TestServer::connection(f.name));
        QCOMPARE(opened.error().number, int(Database::NewerVersion));

        // The version goes back to the current one together with the dropped column. With the
        // version still one too high, the refusal could be NewerVersion again and the missing
        // column would go untested.
        QVERIFY(f.admin(QString("UPDATE zelvano.schema_version SET version = %1; "
                                "ALTER TABLE zelvano.bank DROP COLUMN sity")
                            .arg(Database::SchemaVersion)));
        opened = db.connectServer(TestServer::connection(f.name));
        QCOMPARE(opened.error().number, int(Database::MissingColumn));

        // The tables are made once: a second makedb leaves them alone.
        QCOMPARE(DatabaseMaker::makeServer(TestServer::connection(f.name), {}, &error),
                 DatabaseMaker::Result::Exists);
    }

    // A server database of an older version is brought up by the same steps as a file, in one
    // transaction; a role that may not change the tables leaves it as it was.
    void olderVersionIsUpgraded() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        QVERIFY(f.db.insert("bank", {{"name", "Банк"}}));
        f.db.disconnect();
        // Back to version 3: no row versions, no table of held numbers, nothing of the bank
        // statements and no search text with its indexes yet.
        QString drop = "DROP TABLE zelvano.number_hold; DROP TABLE zelvano.statement_doc; "
                       "DROP TABLE zelvano.statement; ALTER TABLE zelvano.payment DROP COLUMN "
                       "bank_state, DROP COLUMN bank_date, DROP COLUMN search_text; "
                       "DROP INDEX zelvano.payment_number, zelvano.payment_sum, "
                       "zelvano.payment_payee, zelvano.contractor_name; ";
        for (const QString& table : Database::tableNames())
            if (Database::isVersioned(table) && !table.startsWith("statement"))
                drop += QString("ALTER TABLE zelvano.%1 DROP COLUMN row_version; ").arg(table);
        QVERIFY(f.admin(drop + "UPDATE zelvano.schema_version SET version = 3"));
        QVERIFY(f.admin(TestServer::readOnlyRole("old_reader_" + f.name)));

        Database reader;
        const DbResult<void> refused =
            reader.connectServer(TestServer::connection(f.name, "old_reader_" + f.name));
        QCOMPARE(refused.error().number, Database::UpgradeFailed);
        QVERIFY(refused.error().description.contains("оставлена без изменений"));

        Database db;
        const DbResult<void> opened = db.connectServer(TestServer::connection(f.name));
        QVERIFY2(opened, qPrintable(opened.error().description));
        QCOMPARE(db.scalar("SELECT version FROM schema_version").value().toInt(),
                 Database::SchemaVersion);
        QCOMPARE(db.columns("bank").value(), Schema::columnsOf("bank"));
        QCOMPARE(db.columns("number_hold").value(), Schema::columnsOf("number_hold"));
        QCOMPARE(db.scalar("SELECT row_version FROM bank").value().toInt(), 0);
        QCOMPARE(db.scalar("SELECT data_type FROM information_schema.columns WHERE "
                           "table_schema = 'zelvano' AND table_name = 'payment' AND "
                           "column_name = 'row_version'")
                     .value()
                     .toString(),
                 QString("integer"));
        const QString searchIndexes =
            "SELECT count(*) FROM pg_indexes WHERE schemaname = 'zelvano' AND indexname IN "
            "('payment_search_trgm', 'payment_search_grams')";
        QCOMPARE(db.scalar(searchIndexes).value().toInt(), 2);
        db.disconnect();

        // From the version before the gram index: the index and its function come back.
        QVERIFY(
            f.admin("DROP INDEX zelvano.payment_search_grams; DROP FUNCTION "
                    "zelvano.search_grams(text); UPDATE zelvano.schema_version SET version = 7"));
        Database again;
        const DbResult<void> reopened = again.connectServer(TestServer::connection(f.name));
        QVERIFY2(reopened, qPrintable(reopened.error().description));
        QCOMPARE(again.scalar(searchIndexes).value().toInt(), 2);
    }

    // Kopecks are kept exactly, dates come back as dates, ids grow from 1.
    void valuesRoundTrip() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        // The amounts go in as doubles, and the ids 1 and 2 come from the identity column of a
        // new, empty table.
        const DbResult<qint64> first =
            f.db.insert("payment", {{"number", 1}, {"sum", 0.1}, {"data_plat", QDate(2026, 3, 1)}});
        QVERIFY2(first, qPrintable(first.error().description));
        QCOMPARE(first.value(), qint64(1));
        const DbResult<qint64> second =
            f.db.insert("payment", {{"number", 2}, {"sum", 0.2}, {"data_plat", QDate(2026, 3, 2)}});
        QCOMPARE(second.value(), qint64(2));
        // In doubles 0.1 + 0.2 gives 0.30000000000000004; the numeric(17,2) column holds 0.10 and
        // 0.20 and adds them exactly. The sum is turned into text on the server, so no conversion
        // to double on the way can change what is compared.
        QCOMPARE(f.db.scalar("SELECT sum(sum)::text FROM payment").value().toString(),
                 QString("0.30"));
        QCOMPARE(f.db.scalar("SELECT sum FROM payment WHERE id = 1").value().toDouble(), 0.1);
        const auto row = f.db.row("payment", 2);
        QVERIFY(row && row.value());
        QCOMPARE(Database::toDate(row.value()->value("data_plat")), QDate(2026, 3, 2));
        // Both bounds are the same day and both are inclusive: the payment of 2 March is counted,
        // the one of 1 March is not.
        QCOMPARE(f.db.scalar("SELECT count(*) FROM payment WHERE data_plat >= ? AND data_plat <= ?",
                             {Database::isoDate(QDate(2026, 3, 2)),
                              Database::isoDate(QDate(2026, 3, 2))})
                     .value()
                     .toInt(),
                 1);
        QVERIFY(f.db.update("payment", 1, {{"commenting", "Оплата"}}));
        // To the server an UPDATE that matches no row is a success, so update itself has to report
        // the missing record.
        QCOMPARE(f.db.update("payment", 99, {{"commenting", "x"}}).error().number,
                 int(Database::NoCurrentRecord));
    }

    // makedb --server makes the tables with demo data once, and refuses a password.
    void makedbOnTheServer() {
        QString error;
        const QString name = TestServer::freshDatabase(&error);
        QVERIFY2(!name.isEmpty(), qPrintable(error));
        const QString conn = TestServer::connection(name).connInfo();
        // Runs makedb as a separate process, waiting up to two minutes, and returns its exit code
        // with both output streams joined, so the checks on the text do not depend on which stream
        // a message went to.
        const auto makedb = [](const QStringList& args) {
            QProcess p;
            p.start(MAKEDB, args);
            p.waitForFinished(120000);
            return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() +
                                                                  p.readAllStandardError()));
        };
        auto [code, text] = makedb({"--server", conn, "--demo", "--payments", "50"});
        QVERIFY2(code == 0 && text.contains("созданы таблицы"), qPrintable(text));
        Database db;
        QVERIFY(db.connectServer(TestServer::connection(name)));
        QCOMPARE(db.scalar("SELECT count(*) FROM payment").value().toInt(), 50);
        QVERIFY(db.scalar("SELECT count(*) FROM bank").value().toInt() > 0);

        // The names code and text stand for the parts of a stored pair, so std::tie can write the
        // result of the next run into them. Tables that already exist are no failure: the exit
        // code stays 0.
        std::tie(code, text) = makedb({"--server", conn});
        QVERIFY2(code == 0 && text.contains("уже есть"), qPrintable(text));
        QCOMPARE(db.scalar("SELECT count(*) FROM payment").value().toInt(), 50);

        // The same connection string has just worked twice, so it is the added password that is
        // refused.
        std::tie(code, text) = makedb({"--server", conn + " password=secret"});
        QCOMPARE(code, 2);
        QVERIFY2(text.contains("Пароль в строке подключения не принимается"), qPrintable(text));
    }

    // A role with read rights only browses; every write is refused with the one text.
    void readOnlyRoleMayReadButNotWrite() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        QVERIFY(f.db.insert("bank", {{"name", "Банк"}}));
        QVERIFY(f.admin(TestServer::readOnlyRole("reader_" + f.name)));
        Database reader;
        const DbResult<void> opened =
            reader.connectServer(TestServer::connection(f.name, "reader_" + f.name));
        QVERIFY2(opened, qPrintable(opened.error().description));
        QCOMPARE(reader.scalar("SELECT name FROM bank").value().toString(), QString("Банк"));
        const DbResult<qint64> added = reader.insert("bank", {{"name", "Другой"}});
        QCOMPARE(added.error().number, int(Database::PermissionDenied));
        // The description and failureText give the same sentence, so the user reads the program's
        // own text with nothing added.
        QCOMPARE(added.error().description, Database::PermissionDeniedText);
        QCOMPARE(Database::failureText(added.error()), Database::PermissionDeniedText);
        QCOMPARE(reader.update("bank", 1, {{"name", "x"}}).error().number,
                 int(Database::PermissionDenied));
        QCOMPARE(reader.markDeleted("bank", 1).error().number, int(Database::PermissionDenied));
        // Opening a transaction writes nothing, so a reader may do it even with Lock::Immediate;
        // error number 0 means success. The rollback below ends it.
        QCOMPARE(reader.transaction(Database::Lock::Immediate).error().number, 0);
        QVERIFY(reader.rollback());
    }

    // A row another user holds locked past the wait is a busy database, as a locked file is.
    void lockHeldByAnotherUserIsBusy() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        QVERIFY(f.db.insert("bank", {{"name", "Банк"}}));
        // The lock needs a second connection, since a session is not blocked by its own row locks.
        Database other;
        QVERIFY(other.connectServer(TestServer::connection(f.name)));
        // FOR UPDATE holds the row until the transaction ends; without a transaction the lock
        // would be gone as soon as the statement finished.
        QVERIFY(other.transaction());
        QVERIFY(other.execute("SELECT id FROM bank WHERE id = 1 FOR UPDATE"));
        // PostgreSQL by default waits for a row lock without end, so this line returns at all only
        // because the connection's wait is limited.
        const DbResult<void> changed = f.db.update("bank", 1, {{"name", "Новый"}});
        QCOMPARE(changed.error().number, int(Database::Busy));
        QCOMPARE(changed.error().description, Database::BusyText);
        QVERIFY(other.rollback());
        // The same update now succeeds, which shows that the connection is still usable after a
        // Busy error.
        QVERIFY(f.db.update("bank", 1, {{"name", "Новый"}}));
    }

    // Over TCP the connection is encrypted when the server offers TLS (sslmode=prefer), and the
    // password comes from the user's password file, never from the program.
    void tcpUsesTlsAndThePasswordFile() {
        Fixture f;
        QVERIFY2(f.made, qPrintable(f.why));
        const QString role = "clerk_" + f.name;
        QVERIFY(f.admin(TestServer::readOnlyRole(role, "Secret-1")));
        QTemporaryDir home;
        const QString passFile = home.filePath("pgpass");
        QFile file(passFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fields are host, port, database, role and password. The client library takes the
        // password only from a line whose first four fields match the connection.
        file.write(QString("127.0.0.1:%1:%2:%3:Secret-1\n")
                       .arg(TestServer::port())
                       .arg(f.name, role)
                       .toUtf8());
        file.close();
        // On Unix the client library ignores a password file that the group or others can read,
        // and the login would then have no password.
        QFile::setPermissions(passFile, QFile::ReadOwner | QFile::WriteOwner);
        // The library looks the variable up while connecting, so it has to be set before
        // connectServer.
        qputenv("PGPASSFILE", passFile.toLocal8Bit());
        Database clerk;
        const ServerConnection tcp = TestServer::tcpConnection(f.name, role);
        QCOMPARE(tcp.sslMode, QString("prefer"));
        const DbResult<void> opened = clerk.connectServer(tcp);
        // Removed before the result is checked: a failed QVERIFY2 leaves the function at once, and
        // the variable would stay set for the rest of the process.
        qunsetenv("PGPASSFILE");
        QVERIFY2(opened, qPrintable(opened.error().description));
        // With prefer a connection without TLS would succeed as well, so the server is asked
        // whether this very session is encrypted.
        QCOMPARE(clerk.scalar("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")
                     .value()
                     .toBool(),
                 true);
    }
};

// Makes a main without a GUI application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_serverdatabase)
#include "tst_serverdatabase.moc"
