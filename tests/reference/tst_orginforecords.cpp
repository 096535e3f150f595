// The own details' reads and writes on real files, with a second connection holding locks as
// another running copy of the program would.
#include "HeldLock.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "reference/OrgInfoRecords.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

OrgInfo details(const QString& name) {
    OrgInfo info;
    info.regDate = QDate(2020, 3, 1);
    info.texts[0] = name;
    info.texts[1] = "ООО " + name;
    info.texts[5] = "7701000000";
    return info;
}

} // namespace

class tst_orginforecords : public QObject {
    Q_OBJECT
private slots:
    void saveAndReadBack() {
        QTemporaryDir dir;
        QVERIFY(DatabaseMaker::create(Database::pathIn(dir.path())));
        Database db;
        QVERIFY(db.connect(dir.path()));
        QVERIFY(!OrgInfoRecords::read(db).value());
        QVERIFY(OrgInfoRecords::save(db, details("Ромашка"), 0));
        QCOMPARE(OrgInfoRecords::read(db).value()->rowVersion, std::optional<qint64>(0));
        OrgInfo second = details("Лютик");
        second.rowVersion = 0;
        QVERIFY(OrgInfoRecords::save(db, second, 0));
        const auto read = OrgInfoRecords::read(db);
        QVERIFY(read && read.value());
        QCOMPARE(read.value()->name(), QString("Лютик"));
        QCOMPARE(read.value()->rowVersion, std::optional<qint64>(1));
        QCOMPARE(read.value()->inn(), QString("7701000000"));
        QCOMPARE(read.value()->regDate, QDate(2020, 3, 1));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM org_info").value().toInt(), 1);
    }

    // Another copy of the program adds the row while this one saves into the empty table: the
    // save waits for it and adds no second row; nor does it write over the other program's
    // details, which this one never read: it is refused as a change by another user.
    void concurrentSaveIntoEmptyTableKeepsOneRow() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        HeldLock other(path, "BEGIN IMMEDIATE");
        QVERIFY(other.held());
        QVERIFY(
            other.exec("INSERT INTO org_info (name, full_title) VALUES ('Чужая', 'ООО Чужая')"));

        DbResult<void> saved = DbError{-1, "not run"};
        QThread* saver = QThread::create([&] {
            Database db;
            if (const DbResult<void> opened = db.connect(dir.path()); !opened) {
                saved = opened;
                return;
            }
            saved = OrgInfoRecords::save(db, details("Ромашка"), 0);
        });
        saver->start();
        // Long enough for the save to reach the lock; well inside SQLite's 5 s busy wait.
        QThread::msleep(500);
        other.release();
        QVERIFY(saver->wait(10000));
        delete saver;
        QCOMPARE(saved.error().number, int(Database::ChangedByOther));

        Database db;
        QVERIFY(db.connect(dir.path()));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM org_info").value().toInt(), 1);
        QCOMPARE(OrgInfoRecords::read(db).value()->name(), QString("Чужая"));
    }

    // A read that cannot get past another program's lock is an error, never empty details.
    void lockedReadIsAnError() {
        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        Database db;
        QVERIFY(db.connect(dir.path()));
        QVERIFY(OrgInfoRecords::save(db, details("Ромашка"), 0));
        HeldLock other(path);
        QVERIFY(other.held());
        const auto read = OrgInfoRecords::read(db);
        QVERIFY(!read);
        QCOMPARE(read.error().number, int(Database::Busy));
        QVERIFY(!OrgInfoRecords::save(db, OrgInfo(), 0));
        other.release();
        QCOMPARE(OrgInfoRecords::read(db).value()->name(), QString("Ромашка"));
    }
};

QTEST_GUILESS_MAIN(tst_orginforecords)
#include "tst_orginforecords.moc"
