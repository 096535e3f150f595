// The change signal of the database: which writes announce what and when (after the commit,
// never for a rolled back or refused write), the text the server's notification carries, and
// another connection's changes reaching this one: on a server by its notification, on a file by
// SQLite's data_version.
#include "SharedDatabase.h"
#include "data/DataChanges.h"
#include "data/Database.h"
#include "reference/OrgInfoRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>

namespace {

using Change = DataChanges::Change;
using Kind = DataChanges::Kind;
using Origin = DataChanges::Origin;

// Everything one connection announces.
struct Heard {
    QList<Change> changes;
    QMetaObject::Connection connection;
    explicit Heard(Database& db) {
        connection = QObject::connect(&db.changes(), &DataChanges::changed,
                                      [this](const Change& c) { changes.append(c); });
    }
    ~Heard() { QObject::disconnect(connection); }
    QStringList texts() const {
        QStringList list;
        for (const Change& c : changes)
            list << DataChanges::payload(c) +
                        (c.origin == Origin::ThisProgram ? QString() : QStringLiteral(" other"));
        return list;
    }
};

// Lets the events run for a while: a notification that should not come has its chance.
void settle(int ms = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(10);
    }
}

qint64 insertPayment(Database& db, int number) {
    return db.insert("payment", {{"number", number}, {"commenting", "Оплата"}}).valueOr(-1);
}

} // namespace

class tst_datachanges : public QObject {
    Q_OBJECT
private slots:
    void payload_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("kind");
        QTest::newRow("update") << "payment:17:updated"
                                << "payment" << qint64(17) << int(Kind::Updated);
        QTest::newRow("insert") << "bank:3:inserted"
                                << "bank" << qint64(3) << int(Kind::Inserted);
        QTest::newRow("mark") << "contractor:0:marked"
                              << "contractor" << qint64(0) << int(Kind::Marked);
        // Anything else is no change of a known row: every list reads its rows anew.
        for (const char* text : {"", "payment", "payment:17", "nosuch:1:updated",
                                 "payment:x:updated", "payment:-1:updated", "payment:1:dropped",
                                 "payment; DROP TABLE payment:1:updated", "payment:1:updated:9"})
            QTest::newRow(text) << text << QString() << qint64(0) << int(Kind::Any);
    }
    // The text of a notification and the change read back from it; another program's text
    // names a table of the schema or none.
    void payload() {
        QFETCH(QString, payload);
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(int, kind);
        const Change change = DataChanges::fromPayload(payload);
        QCOMPARE(change.table, table);
        QCOMPARE(change.id, id);
        QCOMPARE(int(change.kind), kind);
        QCOMPARE(int(change.origin), int(Origin::OtherProgram));
        QVERIFY(!change.savedHere());
        if (!table.isEmpty())
            QCOMPARE(DataChanges::payload(change), payload);
    }

    // Each write call announces its table, row and kind once it is committed; a write that
    // failed or changed no row announces nothing.
    void writesAnnounce() {
        SharedDatabase shared;
        QVERIFY2(shared.made(), qPrintable(shared.why()));
        Database db;
        QVERIFY(shared.open(db));
        Heard heard(db);

        const qint64 id = insertPayment(db, 1);
        QVERIFY(id > 0);
        QVERIFY(db.update("payment", id, {{"sum", 5}}));
        QVERIFY(db.update("payment", id, {{"sum", 6}}, 1));
        QVERIFY(db.markDeleted("payment", id));
        const qint64 group = db.insert("fieldsbank", {{"name", "Группа"}}).valueOr(-1);
        QVERIFY(db.markGroupDeleted("fieldsbank", group));
        const QString paymentId = QString::number(id);
        const QString groupId = QString::number(group);
        QCOMPARE(
            heard.texts(),
            (QStringList{"payment:" + paymentId + ":inserted", "payment:" + paymentId + ":updated",
                         "payment:" + paymentId + ":updated", "payment:" + paymentId + ":marked",
                         "fieldsbank:" + groupId + ":inserted", "fieldsbank:" + groupId + ":marked",
                         "bank:0:marked"}));
        QVERIFY(heard.changes.first().savedHere());
        QVERIFY(!heard.changes[3].savedHere());

        heard.changes.clear();
        QVERIFY(!db.update("payment", id, {{"sum", 7}}, 0)); // another version
        QVERIFY(!db.update("payment", id + 100, {{"sum", 7}}));
        QVERIFY(!db.markDeleted("payment", id + 100));
        // The numbers held by editors are no list's rows.
        QVERIFY(db.insert(Database::NumberHoldTable, {{"number", 5},
                                                      {"holder", "x"},
                                                      {"host", "h"},
                                                      {"pid", 1},
                                                      {"held_at", "2026-01-01T00:00:00"}}));
        QCOMPARE(heard.texts(), QStringList());
    }

    // Within a transaction the changes wait for the commit, and a rollback drops them; the
    // own details announce the accounts whose main flag they changed.
    void transactionsAnnounceAtCommit() {
        SharedDatabase shared;
        QVERIFY2(shared.made(), qPrintable(shared.why()));
        Database db;
        QVERIFY(shared.open(db));
        Heard heard(db);

        QVERIFY(db.transaction());
        const qint64 kept = insertPayment(db, 1);
        QCOMPARE(heard.texts(), QStringList());
        QVERIFY(db.commit());
        QCOMPARE(heard.texts(), QStringList{"payment:" + QString::number(kept) + ":inserted"});

        heard.changes.clear();
        QVERIFY(db.transaction(Database::Lock::Immediate));
        QVERIFY(insertPayment(db, 2) > 0);
        QVERIFY(db.rollback());
        QVERIFY(db.update("payment", kept, {{"sum", 1}}));
        QCOMPARE(heard.texts(), QStringList{"payment:" + QString::number(kept) + ":updated"});

        heard.changes.clear();
        const qint64 account =
            db.insert("account", {{"r_account", "1"}, {"id_org", 0}}).valueOr(-1);
        QVERIFY(account > 0);
        heard.changes.clear();
        OrgInfo info;
        QVERIFY(OrgInfoRecords::save(db, info, account));
        QVERIFY2(heard.texts().contains("account:0:updated"), qPrintable(heard.texts().join(',')));
    }

    // A save on one connection reaches another that has the database open, as a change of
    // another program; the saving connection hears its own change once, as its own.
    void otherConnectionsChanges() {
        SharedDatabase shared;
        QVERIFY2(shared.made(), qPrintable(shared.why()));
        Database mine;
        Database other;
        QVERIFY(shared.open(mine));
        QVERIFY(shared.open(other));
        Heard heardHere(mine);
        Heard heardThere(other);
        const bool server = shared.database().onServer();

        // A rolled back write reaches no one.
        QVERIFY(mine.transaction());
        QVERIFY(insertPayment(mine, 1) > 0);
        QVERIFY(mine.rollback());
        settle();
        other.pollOtherPrograms();
        QCOMPARE(heardThere.texts(), QStringList());

        const qint64 id = insertPayment(mine, 2);
        QVERIFY(id > 0);
        if (server) {
            // The notification names the row.
            QTRY_COMPARE_WITH_TIMEOUT(
                heardThere.texts(),
                QStringList{"payment:" + QString::number(id) + ":inserted other"}, 10000);
        } else {
            // The file tells only that something was committed.
            other.pollOtherPrograms();
            QCOMPARE(heardThere.texts(), QStringList{":0:any other"});
            QCOMPARE(heardThere.changes.first().table, QString());
            // Nothing new since the last look.
            other.pollOtherPrograms();
            QCOMPARE(heardThere.changes.size(), 1);
        }
        settle();
        mine.pollOtherPrograms();
        QCOMPARE(heardHere.texts(), QStringList{"payment:" + QString::number(id) + ":inserted"});
    }
};

QTEST_GUILESS_MAIN(tst_datachanges)
#include "tst_datachanges.moc"
