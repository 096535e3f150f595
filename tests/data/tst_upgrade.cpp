// Opening a database of an older schema version upgrades it, keeping a copy of it first.
#include "DatabaseFiles.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes a version-1 database file with a bank, an account and a payment order, and runs `extra`
// statements on it.
bool makeVersion1(const QString& path, const QStringList& extra = {}) {
    // SCHEMA_V1 is a path set at build time. A script that cannot be opened makes the function
    // return false, so the calling test stops at its QVERIFY before the program touches a
    // database.
    QFile script(QStringLiteral(SCHEMA_V1));
    if (!script.open(QIODevice::ReadOnly))
        return false;
    QStringList statements = Schema::split(QString::fromUtf8(script.readAll()));
    // The tables are new, so the first rows get id 1: id_bank 1 is this bank and my_account 1 is
    // this account. The statements in `extra` run last, so they may alter or fill tables that
    // already hold these rows.
    statements << "INSERT INTO bank (name, bik, k_account) VALUES ('Банк', '044525225', "
                  "'30101810400000000225')"
               << "INSERT INTO account (name, r_account, id_bank) VALUES ('Основной', "
                  "'40702810938000012345', 1)"
               << "INSERT INTO payment (number, my_account, sum) VALUES (7, 1, 1234.5)"
               << "INSERT INTO contractor (name, inn) VALUES ('Поставщик', '7707083893')" << extra;
    bool ok = true;
    {
        // The inner block ends the life of the handle and its queries before removeDatabase. Qt
        // requires this: removing a connection still in use gives a warning and leaves its queries
        // invalid.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& s : statements) {
            QSqlQuery q(db);
            // After the first failure `ok` stays false, so the later statements are passed over
            // and the warning names the one that broke.
            if (ok && !q.exec(s)) {
                qWarning("%s: %s", qPrintable(q.lastError().text()), qPrintable(s));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("v1");
    return ok;
}

// What an older program added to a version-1 file to make it one of `version` (2 to 4), as it
// made it: the statements, then the version.
QStringList byHandTo(int version) {
    QStringList statements;
    if (version >= 2)
        statements << Schema::statementsOf("bic_directory");
    if (version >= 3) {
        statements << "ALTER TABLE contractor ADD COLUMN " +
                          Schema::columnDefinition("contractor", "kpp");
        for (const char* column :
             {"status", "kbk", "oktmo", "basis", "period", "docnumber", "docdate", "uin"})
            statements << "ALTER TABLE payment ADD COLUMN " +
                              Schema::columnDefinition("payment", column);
    }
    // The tables are listed by name because those of later versions, such as number_hold, do not
    // exist in a file of version 4.
    if (version >= 4) {
        for (const char* table :
             {"payment", "contractor", "account", "bank", "fieldsbank", "fieldscontractor",
              "fieldsnomenclature", "nomenclature", "units", "org_info"})
            statements << QString("ALTER TABLE %1 ADD COLUMN ").arg(table) +
                              Schema::columnDefinition(table, "row_version");
    }
    // This must stay the last statement: failedStepLeavesTheFile puts its clash just before the
    // last element.
    statements << QString("PRAGMA user_version = %1").arg(version);
    return statements;
}

} // namespace

// Each test works in a temporary directory of its own, so no test depends on the order or the
// result of another. The slots ending in _data fill the rows for the test of the same name, which
// runs once per row.
class tst_Upgrade : public QObject {
    Q_OBJECT
private slots:
    void upgradesVersion1KeepingItsData() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(makeVersion1(path));
        // The hash has to be taken before connect, which rewrites the file in place. Later it is
        // the only record of the old contents to hold the copy against.
        const QByteArray before = fileHash(path);

        // Declared after `dir`, so it is destroyed first and the file is closed before the
        // directory is removed.
        Database db;
        {
            const DbResult<void> opened = db.connect(dir.path());
            QVERIFY2(opened, qPrintable(opened.error().description));
        }
        QCOMPARE(db.scalar("PRAGMA user_version").value().toInt(), Database::SchemaVersion);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bic_directory").value().toInt(), 0);
        QCOMPARE(db.columns("bic_directory").value(), Schema::columnsOf("bic_directory"));
        QCOMPARE(db.scalar("SELECT k_account FROM bank").value().toString(),
                 QString("30101810400000000225"));
        QCOMPARE(db.scalar("SELECT r_account FROM account").value().toString(),
                 QString("40702810938000012345"));
        QCOMPARE(db.scalar("SELECT sum FROM payment WHERE number=7").value().toDouble(), 1234.5);
        // The new table's index came with it: a BIK is there once.
        QVERIFY(db.execute("INSERT INTO bic_directory (bik) VALUES ('044525225')"));
        // The same BIK again must fail. If the upgrade made the table without its unique index,
        // this insert would succeed.
        QVERIFY(!db.execute("INSERT INTO bic_directory (bik) VALUES ('044525225')"));

        // The copy is the file as it was, for its owner only.
        const QString copy = path + ".v1";
        QCOMPARE(fileHash(copy), before);
        // On Unix Qt also reports the rights of the current user as ReadUser and WriteUser, so
        // these are masked out. Any bit left for the group or for others fails the comparison.
        QCOMPARE(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);

        // Opened again it is of the program's version: nothing more is copied.
        db.disconnect();
        QVERIFY(db.connect(dir.path()));
        // The list holds every file in the directory, sorted by name, so a second copy such as
        // my_database.mdb.v1.2 would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"my_database.mdb", "my_database.mdb.lock", "my_database.mdb.v1"}));
    }

    // The name for the copy is already taken by a file with other contents. The upgrade must
    // neither overwrite it nor stop: it adds a number, giving .v1.2.
    void earlierCopyIsKept() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(makeVersion1(path));
        QFile earlier(path + ".v1");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier copy");
        earlier.close();

        Database db;
        {
            const DbResult<void> opened = db.connect(dir.path());
            QVERIFY2(opened, qPrintable(opened.error().description));
        }
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("an earlier copy"));
        QVERIFY(QFile::exists(path + ".v1.2"));
    }

    // An upgrade that fails leaves the file as it was and says why.
    void failedUpgradeLeavesTheFile() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        // The upgrade has to create bic_directory itself, so a table of that name with a different
        // column makes it fail partway.
        QVERIFY(makeVersion1(path, {"CREATE TABLE bic_directory (x TEXT)"}));
        const QByteArray before = fileHash(path);

        Database db;
        const DbResult<void> opened = db.connect(dir.path());
        QVERIFY(!opened);
        QCOMPARE(opened.error().number, int(Database::UpgradeFailed));
        const QString text = opened.error().description;
        // The text must give both versions, the table that clashed and the assurance that the file
        // is unchanged.
        QVERIFY2(text.contains(QString("с версии 1 до версии %1").arg(Database::SchemaVersion)) &&
                     text.contains("bic_directory") && text.contains("оставлен без изменений"),
                 qPrintable(text));
        QVERIFY(!db.isOpen());
        QCOMPARE(fileHash(path), before);
        // A failed upgrade leaves no copy behind either.
        QVERIFY(!QFile::exists(path + ".v1"));
    }

    // An older file gains what the later versions added, empty (the contractor's KPP and the
    // budget fields of the payment orders in version 3, the row versions, 0, in version 4, the
    // numbers held in version 5), and keeps every row.
    void upgradesKeepingEveryRow_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 3") << 3;
        QTest::newRow("version 4") << 4;
    }
    void upgradesKeepingEveryRow() {
        QFETCH(int, version);
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QStringList extra = {"INSERT INTO payment (number, commenting) VALUES (8, 'Аренда')",
                             "INSERT INTO org_info (name) VALUES ('Ромашка')",
                             "INSERT INTO units (shortname) VALUES ('шт')"};
        // The insert follows byHandTo because bic_directory exists only from version 2 on. This is
        // also why the count expected below is 0 for version 1 and 1 for the others.
        if (version > 1)
            extra << byHandTo(version)
                  << "INSERT INTO bic_directory (bik, name) VALUES ('044525225', 'Банк')";
        QVERIFY(makeVersion1(path, extra));

        Database db;
        {
            const DbResult<void> opened = db.connect(dir.path());
            QVERIFY2(opened, qPrintable(opened.error().description));
        }
        QCOMPARE(db.scalar("PRAGMA user_version").value().toInt(), Database::SchemaVersion);
        QVERIFY(QFile::exists(path + QString(".v%1").arg(version)));
        for (const QString& table : Database::tableNames())
            QCOMPARE(db.columns(table).value(), Schema::columnsOf(table));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM payment").value().toInt(), 2);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bic_directory").value().toInt(),
                 version >= 2 ? 1 : 0);
        QCOMPARE(db.scalar("SELECT commenting FROM payment WHERE number=8").value().toString(),
                 QString("Аренда"));
        QCOMPARE(db.scalar("SELECT status || kbk || oktmo || basis || period || docnumber || "
                           "docdate || uin FROM payment WHERE number=7")
                     .value()
                     .toString(),
                 QString());
        // In SQL, joining with NULL gives NULL, so the trailing slash shows that kpp was added as
        // an empty text and not as NULL.
        QCOMPARE(db.scalar("SELECT inn || '/' || kpp FROM contractor").value().toString(),
                 QString("7707083893/"));
        // Every stored row starts at version 0, and the positions the windows address stay.
        // The columns added after version 4 follow row_version, in the script's order.
        for (const QString& table : Database::tableNames()) {
            if (!Database::isVersioned(table))
                continue;
            const QStringList columns = db.columns(table).value();
            // value() returns an empty string for an index out of range, so a missing column fails
            // the comparison and does not crash the test.
            QCOMPARE(columns.value(Schema::columnsOf(table).indexOf(Database::RowVersion)),
                     Database::RowVersion);
            QCOMPARE(db.scalar(QString("SELECT COUNT(*) FROM %1 WHERE row_version<>0").arg(table))
                         .value()
                         .toInt(),
                     0);
        }
        QCOMPARE(db.columns("bank").value().mid(2, 6),
                 QStringList({"name", "sity", "bik", "k_account", "address", "phones"}));
        QCOMPARE(db.columns("org_info").value().at(14), QString("legal_form"));
        // The last argument, 0, equals the row version stored by the upgrade. The update is
        // accepted and raises it to 1.
        QVERIFY(db.update("payment", 1, {{"queue", 5}}, 0));
        QCOMPARE(db.scalar("SELECT row_version FROM payment WHERE id=1").value().toInt(), 1);
        // The table of held numbers came with its index: a number is held once.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM number_hold").value().toInt(), 0);
        QVERIFY(db.hasIndex("number_hold_number").value());
        // Only the holder differs between the two runs, so the second can be refused only for the
        // repeated number 9.
        const QString hold = "INSERT INTO number_hold (number, holder, held_at) VALUES (9, ?, "
                             "'2026-05-14T09:00:00Z')";
        QVERIFY(db.execute(hold, {"a"}));
        QVERIFY(!db.execute(hold, {"b"}));
    }

    // A step that fails leaves the older file as it was.
    void failedStepLeavesTheFile_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("clash");
        // A row is named after the version whose step fails, while its first value is the version
        // of the file: "version 3" starts from a file of version 2.
        QTest::newRow("version 3") << 2 << "ALTER TABLE payment ADD COLUMN uin TEXT";
        QTest::newRow("version 4") << 3 << "ALTER TABLE org_info ADD COLUMN row_version TEXT";
        QTest::newRow("version 5") << 4 << "CREATE TABLE number_hold (x TEXT)";
    }
    void failedStepLeavesTheFile() {
        QFETCH(int, version);
        QFETCH(QString, clash);
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        // The clashing column comes before the version is set.
        QStringList extra = byHandTo(version);
        extra.insert(extra.size() - 1, clash);
        QVERIFY(makeVersion1(path, extra));
        const QByteArray before = fileHash(path);
        Database db;
        const DbResult<void> opened = db.connect(dir.path());
        QVERIFY(!opened);
        // The message names the version the file had and the program's own, not the step that
        // failed.
        QVERIFY2(opened.error().description.contains(
                     QString("с версии %1 до версии %2").arg(version).arg(Database::SchemaVersion)),
                 qPrintable(opened.error().description));
        // Equal hashes also rule out traces of statements that succeeded before the clash.
        QCOMPARE(fileHash(path), before);
    }

    // The steps must start at 2 and rise by one without gaps or repeats: 2, 3, 5 would fail at the
    // third, where 4 is expected. The last check catches a SchemaVersion raised without a step
    // leading to it.
    void stepsReachTheProgramsVersion() {
        int version = 1;
        for (const auto& step : SchemaUpgrade::steps())
            QCOMPARE(step.version, ++version);
        QCOMPARE(version, Database::SchemaVersion);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_Upgrade)
#include "tst_upgrade.moc"
