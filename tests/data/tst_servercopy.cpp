// Moving a database file onto the test run's PostgreSQL server: every row arrives as it was, the
// ids continue, and a target that is not empty, of another version, a file with a date that
// cannot be read or a server that does not hold what was sent leave the server as it was. Then
// the same from the command line.
#include "TestServer.h"
#include "WindowlessRun.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/ServerCopy.h"
#include "orders/DatabaseMaker.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A demo database file with what the demo leaves out: a loaded BIK directory, marked rows, a
// date left empty, amounts that need rounding, a purpose with quotes, a backslash, braces, a
// comma and a line break, a text "NULL" and a text that is NULL.
struct Source {
    Source() {
        DatabaseMaker::Options options;
        options.demo = true;
        options.payments = 300;
        options.year = 2026;
        if (!DatabaseMaker::create(path(), options, &why) || !open())
            return;
        // A statement with one document, whose dates and amounts are carried over too.
        for (const DbResult<qint64>& row :
             {db.insert("statement", {{"r_account", "40702810900000000001"},
                                      {"date_from", QDate(2026, 3, 6)},
                                      {"date_to", QDate(2026, 3, 6)},
                                      {"opening", 10.5},
                                      {"closing", 10.5}}),
              db.insert("statement_doc", {{"id_statement", 1},
                                          {"doc_date", QDate(2026, 3, 5)},
                                          {"bank_date", QDate(2026, 3, 6)},
                                          {"sum", 0.07},
                                          {"id_payment", 5}})})
            if (!row) {
                why = row.error().description;
                return;
            }
        const DbResult<qint64> bik =
            db.insert("bic_directory", {{"bik", "044525000"},
                                        {"name", "ГУ Банка России по ЦФО"},
                                        {"settlement_type", "г"},
                                        {"settlement", "Москва"},
                                        {"directory_date", QDate(2026, 3, 11)}});
        if (!bik) {
            why = bik.error().description;
            return;
        }
        // In order: a braced list is evaluated from left to right.
        const QList<DbResult<void>> steps = {
            db.markDeleted("payment", 3),
            db.markGroupDeleted("fieldscontractor", 1),
            db.update("payment", 1, {{"sum", 1.005}, {"nds_sum", 0.1 + 0.2}}),
            db.update("payment", 2, {{"sum", 9999999999999.99}}),
            db.update("payment", 4,
                      {{"commenting", "Оплата 'по счету' \"срочно\" \\ {1,2} №1\nстрока 2"}}),
            db.update("bank", 1, {{"phones", "NULL"}}),
            db.execute("UPDATE contractor SET phone = NULL WHERE id = 3"),
            db.execute("UPDATE contractor SET data = '' WHERE id = 1"),
            db.execute("UPDATE contractor SET data = '1980-02-29' WHERE id = 2"),
            db.update("payment", 5, {{"bank_state", 2}, {"bank_date", QDate(2026, 3, 6)}})};
        for (const DbResult<void>& step : steps)
            if (!step) {
                why = step.error().description;
                return;
            }
        made = true;
    }
    QString path() const { return Database::pathIn(dir.path()); }
    bool open() {
        const DbResult<void> opened = db.connectFile(path());
        if (!opened)
            why = opened.error().description;
        return opened.ok();
    }

    QTemporaryDir dir;
    Database db;
    bool made = false;
    QString why;
};

// A new database on the server, with the program's (empty) tables when asked; dropped at the
// end.
struct Target {
    explicit Target(bool withTables) {
        name = TestServer::freshDatabase(&why);
        if (name.isEmpty())
            return;
        made = !withTables ||
               DatabaseMaker::makeServer(connection(), {}, &why) == DatabaseMaker::Result::Created;
    }
    ~Target() {
        if (!name.isEmpty())
            TestServer::dropDatabase(name);
    }
    ServerConnection connection() const { return TestServer::connection(name); }
    bool admin(const QString& sql) {
        const bool ok = TestServer::adminExec(name, sql, &why);
        if (!ok)
            qWarning("%s", qPrintable(why));
        return ok;
    }
    // The first value of `sql` run as the superuser; an invalid QVariant on failure.
    QVariant adminScalar(const QString& sql) {
        QVariant value;
        TestServer::asSuperuser(name, &why, [&](QSqlDatabase& db, QString* error) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) {
                value = q.value(0);
                return true;
            }
            *error = sql + ": " + q.lastError().text();
            return false;
        });
        return value;
    }
    bool hasSchema() {
        return adminScalar("SELECT count(*) FROM pg_namespace WHERE nspname = 'zelvano'").toInt() >
               0;
    }
    // Rows of every program table, for "nothing has changed".
    QString rowCounts() {
        QStringList counts;
        for (const QString& table : Database::tableNames())
            counts << table + "=" + adminScalar("SELECT count(*) FROM zelvano." + table).toString();
        return counts.join(' ');
    }

    QString name;
    QString why;
    bool made = false;
};

bool sameValue(const QString& table, const QString& column, const QVariant& a, const QVariant& b) {
    if (Schema::isDateColumn(table, column))
        return Database::toDate(a) == Database::toDate(b);
    if (Schema::columnDefinition(table, column).contains(" REAL"))
        return Money::fromReal(a.toDouble()) == Money::fromReal(b.toDouble());
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// The first row that differs between the two databases, column by column in id order; empty
// when every table holds the same rows.
QString firstDifference(Database& a, Database& b) {
    for (const QString& table : Database::tableNames()) {
        const QStringList columns = Schema::columnsOf(table);
        const QString sql = QString("SELECT %1 FROM %2 ORDER BY id").arg(columns.join(','), table);
        DbResult<QSqlQuery> qa = a.query(sql);
        DbResult<QSqlQuery> qb = b.query(sql);
        if (!qa || !qb)
            return table + ": " + qa.error().description + qb.error().description;
        for (int row = 0;; ++row) {
            const bool more = qa.value().next();
            if (more != qb.value().next())
                return QString("%1: a different number of rows (%2 in common)").arg(table).arg(row);
            if (!more)
                break;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant va = qa.value().value(i);
                const QVariant vb = qb.value().value(i);
                if (!sameValue(table, columns[i], va, vb))
                    return QString("%1 id %2, %3: '%4' and '%5'")
                        .arg(table, qa.value().value(0).toString(), columns[i], va.toString(),
                             vb.toString());
            }
        }
    }
    return {};
}

} // namespace

class tst_servercopy : public QObject {
    Q_OBJECT

    using Run = WindowlessRun;
    // The program with these arguments, where there is no display at all.
    static Run zelvano(const QStringList& arguments) {
        return WindowlessRun::of(ZELVANO, arguments);
    }

private slots:
    void initTestCase() {
        // The server is part of the run: without it the test fails, it never skips.
        QVERIFY2(TestServer::problem().isEmpty(), qPrintable(TestServer::problem()));
    }

    void copiesEveryRow_data() {
        QTest::addColumn<bool>("withTables");
        QTest::newRow("a database without the program's tables") << false;
        QTest::newRow("the program's empty tables") << true;
    }
    // Every row with its id and every column's value; then each table's next id is max + 1.
    void copiesEveryRow() {
        QFETCH(bool, withTables);
        Source source;
        QVERIFY2(source.made, qPrintable(source.why));
        Target target(withTables);
        QVERIFY2(target.made, qPrintable(target.why));
        // A number an editor holds on the file is no row of the users' data: a server holds
        // its numbers in advisory locks.
        QVERIFY(source.db.execute("INSERT INTO number_hold (number, holder, held_at) VALUES "
                                  "(301, 'editor', '2026-05-14T09:00:00Z')"));

        const ServerCopy::Result result = ServerCopy::run(source.db, target.connection());
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.tables.size(), Database::tableNames().size());
        QVERIFY2(!result.message.contains("number_hold"), qPrintable(result.message));
        QCOMPARE(result.tables.first().table, QString("payment"));
        QCOMPARE(result.tables.first().rows, qint64(300));
        QVERIFY2(result.message.startsWith("Перенесено: payment 300, contractor "),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains("bic_directory 1"), qPrintable(result.message));

        Database server;
        const DbResult<void> opened = server.connectServer(target.connection());
        QVERIFY2(opened, qPrintable(opened.error().description));
        const QString difference = firstDifference(source.db, server);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(server.scalar("SELECT count(*) FROM number_hold").value().toInt(), 0);
        // The amounts as the server holds them: rounded to the kopeck as Money rounds.
        QCOMPARE(server.scalar("SELECT sum::text || ' ' || nds_sum::text FROM payment WHERE id = 1")
                     .value()
                     .toString(),
                 QString("1.01 0.30"));
        QCOMPARE(server.scalar("SELECT sum::text FROM payment WHERE id = 2").value().toString(),
                 QString("9999999999999.99"));
        QVERIFY(server.scalar("SELECT data IS NULL FROM contractor WHERE id = 1").value().toBool());
        QVERIFY(
            server.scalar("SELECT phone IS NULL FROM contractor WHERE id = 3").value().toBool());
        QCOMPARE(server.scalar("SELECT phones FROM bank WHERE id = 1").value().toString(),
                 QString("NULL"));
        QCOMPARE(server.scalar("SELECT commenting FROM payment WHERE id = 4").value().toString(),
                 QString("Оплата 'по счету' \"срочно\" \\ {1,2} №1\nстрока 2"));

        for (const QString& table : Database::tableNames()) {
            const qint64 max =
                source.db.scalar("SELECT max(id) FROM " + table).value().toLongLong();
            QVERIFY2(max > 0, qPrintable(table));
            QVariantMap values;
            if (table == "bic_directory")
                values.insert("bik", "044525001");
            const DbResult<qint64> added = server.insert(table, values);
            QVERIFY2(added, qPrintable(table + ": " + added.error().description));
            QCOMPARE(added.value(), max + 1);
        }
    }

    // Tables that hold rows, or are of another version, are refused and keep what they had.
    void refusesATargetInUse_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("a bank") << "INSERT INTO zelvano.bank (name) VALUES ('Банк')"
                                << "Таблица «bank» базы данных";
        QTest::newRow("a loaded BIK")
            << "INSERT INTO zelvano.bic_directory (bik) VALUES ('044525000')"
            << "Таблица «bic_directory» базы данных";
        QTest::newRow("an older version")
            << QString("UPDATE zelvano.schema_version SET version = %1")
                   .arg(Database::SchemaVersion - 1)
            << QString("другой версии (%1, программа работает с версией %2)")
                   .arg(Database::SchemaVersion - 1)
                   .arg(Database::SchemaVersion);
        QTest::newRow("a newer version")
            << QString("UPDATE zelvano.schema_version SET version = %1")
                   .arg(Database::SchemaVersion + 1)
            << QString("другой версии (%1,").arg(Database::SchemaVersion + 1);
        QTest::newRow("a column missing") << "ALTER TABLE zelvano.payment DROP COLUMN uin"
                                          << "нет столбца «uin»";
    }
    void refusesATargetInUse() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Source source;
        QVERIFY2(source.made, qPrintable(source.why));
        Target target(true);
        QVERIFY2(target.made, qPrintable(target.why));
        QVERIFY(target.admin(change));
        const QString before = target.rowCounts();
        const QString version =
            target.adminScalar("SELECT version FROM zelvano.schema_version").toString();

        const ServerCopy::Result result = ServerCopy::run(source.db, target.connection());
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QVERIFY2(result.message.endsWith("На сервере ничего не изменено."),
                 qPrintable(result.message));
        if (message.startsWith("Таблица"))
            QVERIFY2(result.message.contains("не пуста"), qPrintable(result.message));
        QCOMPARE(target.rowCounts(), before);
        QCOMPARE(target.adminScalar("SELECT version FROM zelvano.schema_version").toString(),
                 version);
    }

    // A value the server could not take as it is stops the copy, named; the server keeps
    // nothing, not even the tables the copy made. (SQLite keeps a text or a fraction in any
    // column as it was given.)
    void refusesAnUnreadableValue_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("a Russian date") << "payment"
                                        << "data_plat"
                                        << "31.12.2026"
                                        << "Таблица «payment», запись с id 7, столбец "
                                           "«data_plat»: дата «31.12.2026» не читается";
        QTest::newRow("no such day") << "contractor"
                                     << "data"
                                     << "2026-02-30"
                                     << "«contractor», запись с id 7, столбец «data»";
        QTest::newRow("a date and a time") << "payment"
                                           << "data_plat"
                                           << "2026-03-01 10:00"
                                           << "дата «2026-03-01 10:00» не читается";
        QTest::newRow("a word in an amount") << "payment"
                                             << "sum"
                                             << "много"
                                             << "столбец «sum»: сумма «много» не читается";
        QTest::newRow("a fraction in a number") << "payment"
                                                << "queue"
                                                << "5.5"
                                                << "столбец «queue»: число «5.5» не читается";
        QTest::newRow("a number beyond the server's integer")
            << "payment"
            << "number"
            << "3000000000"
            << "столбец «number»: число «3000000000» не читается";
    }
    void refusesAnUnreadableValue() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Source source;
        QVERIFY2(source.made, qPrintable(source.why));
        QVERIFY(source.db.execute(QString("UPDATE %1 SET %2 = ? WHERE id = 7").arg(table, column),
                                  {text}));
        Target target(false);
        QVERIFY2(target.made, qPrintable(target.why));

        const ServerCopy::Result result = ServerCopy::run(source.db, target.connection());
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QVERIFY2(!target.hasSchema(), "the copy left the program's schema on the server");
    }

    // What the server holds is checked against the file before the commit: a server that keeps
    // other rows than it was sent (here a trigger that changes them) gets nothing.
    void checksTheServerBeforeTheCommit_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::newRow("a row dropped") << "IF NEW.id = 5 THEN RETURN NULL; END IF;"
                                       << "в таблице «payment» строк 299, а в исходной базе 300";
        QTest::newRow("an id moved") << "IF NEW.id = 300 THEN NEW.id := 1000; END IF;"
                                     << "в таблице «payment» наибольший id 1000, а в исходной "
                                        "базе 300";
        QTest::newRow("an amount changed")
            << "IF NEW.id = 9 THEN NEW.nds_sum := NEW.nds_sum + 0.01; END IF;"
            << "сумма столбца «nds_sum» таблицы «payment»";
    }
    void checksTheServerBeforeTheCommit() {
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        Source source;
        QVERIFY2(source.made, qPrintable(source.why));
        Target target(true);
        QVERIFY2(target.made, qPrintable(target.why));
        QVERIFY(target.admin("CREATE FUNCTION zelvano.meddle() RETURNS trigger LANGUAGE plpgsql "
                             "AS $$ BEGIN " +
                             trigger +
                             " RETURN NEW; END $$; CREATE TRIGGER meddle BEFORE INSERT ON "
                             "zelvano.payment FOR EACH ROW EXECUTE FUNCTION zelvano.meddle()"));

        const ServerCopy::Result result = ServerCopy::run(source.db, target.connection());
        QVERIFY(!result.ok);
        QVERIFY2(result.message.startsWith("Перенос отменен: данные в базе данных"),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QCOMPARE(target.rowCounts(), QString("payment=0 contractor=0 account=0 bank=0 "
                                             "fieldsbank=0 fieldscontractor=0 "
                                             "fieldsnomenclature=0 nomenclature=0 units=0 "
                                             "org_info=0 bic_directory=0 statement=0 "
                                             "statement_doc=0"));
    }

    // The windowless run: the summary on stdout and 0; a refusal on stderr and 1; options that
    // do not go together 2.
    void commandLine() {
        Source source;
        QVERIFY2(source.made, qPrintable(source.why));
        source.db.disconnect();
        Target target(false);
        QVERIFY2(target.made, qPrintable(target.why));
        const QString connInfo = target.connection().connInfo();

        Run r = zelvano({"--copy-to-server", connInfo, "--database", source.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith("Перенесено: payment 300, "), qPrintable(r.out));
        QVERIFY2(r.out.contains(target.name), qPrintable(r.out));
        QCOMPARE(target.adminScalar("SELECT count(*) FROM zelvano.payment").toInt(), 300);

        r = zelvano({"--copy-to-server", connInfo, "--database", source.path()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Таблица «payment» базы данных") && r.err.contains("не пуста"),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(target.adminScalar("SELECT count(*) FROM zelvano.payment").toInt(), 300);

        // A password is never taken on the command line, where others may read it.
        Target other(false);
        QVERIFY2(other.made, qPrintable(other.why));
        r = zelvano({"--copy-to-server", other.connection().connInfo() + " password=secret",
                     "--database", source.path()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Пароль в строке подключения не принимается"), qPrintable(r.err));
        QVERIFY(!other.hasSchema());

        r = zelvano({"--copy-to-server", other.connection().connInfo(), "--database",
                     source.dir.filePath("none.mdb")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("none.mdb"), qPrintable(r.err));
        QVERIFY(!other.hasSchema());

        r = zelvano({"--copy-to-server", connInfo, "--load-bic", source.dir.filePath("bic.zip")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("выполняются по отдельности"), qPrintable(r.err));
        r = zelvano({"--copy-to-server"});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("copy-to-server"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(tst_servercopy)
#include "tst_servercopy.moc"
