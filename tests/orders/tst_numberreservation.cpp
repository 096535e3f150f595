// The number proposed to a new payment order is held while its editor is open: two editors at
// once, on one connection, on two, or in two programs on one database, are never proposed the
// same number; a number given back, or left behind by a program that ended, is proposed again.
#include "HeldLock.h"
#include "SharedDatabase.h"
#include "data/Database.h"
#include "orders/NumberHoldRecords.h"
#include "orders/NumberReservation.h"
#include "orders/PaymentRecords.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSysInfo>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

void addOrders(Database& db, const QList<qint64>& numbers) {
    for (qint64 number : numbers)
        if (!db.insert("payment", {{"number", number}}))
            qFatal("cannot add an order");
}

// The other program of the tests: this test executable run with ZELVANO_HOLDER_CHILD naming
// the database ("file:" and its folder, or "server:" and the server database). It opens a new
// order's editor, that is, proposes a number and writes it on a line; then it gives the number
// back on the line "release" (answering "released"), and ends on "end" or at the end of its
// input, closing the editor.
int holderMain(const QString& where) {
    QTextStream out(stdout);
    Database db;
    const DbResult<void> opened = where.startsWith("server:")
                                      ? db.connectServer(TestServer::connection(where.mid(7)))
                                      : db.connect(where.mid(5));
    if (!opened) {
        out << "error: " << opened.error().description << Qt::endl;
        return 2;
    }
    NumberReservation editor(db);
    const DbResult<NumberReservation::Proposal> proposed = editor.propose();
    if (!proposed) {
        out << "error: " << proposed.error().description << Qt::endl;
        return 3;
    }
    out << proposed.value().number << Qt::endl;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 4;
    for (;;) {
        const QByteArray line = in.readLine().trimmed();
        if (line != "release")
            return 0;
        editor.release();
        out << "released" << Qt::endl;
    }
}

// Another user's program on the shared database, holding the number it was proposed.
class OtherProgram {
public:
    explicit OtherProgram(const SharedDatabase& shared) {
        const TestDatabase& database = shared.database();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZELVANO_HOLDER_CHILD", database.onServer() ? "server:" + database.serverName()
                                                               : "file:" + database.folder());
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        if (m_process.waitForReadyRead(20000))
            m_answer = m_process.readLine().trimmed();
        m_number = m_answer.toLongLong();
    }
    ~OtherProgram() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(20000);
        }
    }
    // The number proposed to it; 0 when it was not proposed one (answer() says why).
    qint64 number() const { return m_number; }
    const QByteArray& answer() const { return m_answer; }

    // Its editor gives the number back; the program goes on.
    bool release() {
        m_process.write("release\n");
        return m_process.waitForReadyRead(20000) && m_process.readLine().trimmed() == "released";
    }
    // It closes its editor and ends.
    bool end() {
        m_process.write("end\n");
        m_process.closeWriteChannel();
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }
    // It is killed: nothing of it runs to give the number back.
    bool kill() {
        m_process.kill();
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
    QByteArray m_answer;
    qint64 m_number = 0;
};

// The process id of a program of this computer that has ended.
qint64 endedProcess() {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {"-functions"});
    if (!process.waitForStarted(20000))
        return 0;
    const qint64 pid = process.processId();
    return process.waitForFinished(20000) ? pid : 0;
}

QString utcText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

class tst_numberreservation : public QObject {
    Q_OBJECT
private slots:
    void twoEditorsAtOnce_data() {
        QTest::addColumn<QList<qint64>>("orders");
        QTest::addColumn<bool>("oneConnection");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<qint64>("restartedAfter"); // of the second proposal
        const QList<qint64> none;
        for (bool one : {false, true}) {
            const char* where = one ? "one connection" : "two connections";
            QTest::addRow("no orders, %s", where)
                << none << one << qint64(1) << qint64(2) << qint64(0);
            QTest::addRow("5 then 3, %s", where)
                << QList<qint64>{5, 3} << one << qint64(4) << qint64(5) << qint64(0);
            QTest::addRow("the largest number but one, %s", where)
                << QList<qint64>{999998} << one << qint64(999999) << qint64(1) << qint64(999999);
            QTest::addRow("after the largest number, %s", where)
                << QList<qint64>{999999} << one << qint64(1) << qint64(2) << qint64(999999);
            QTest::addRow("after a longer typed number, %s", where)
                << QList<qint64>{999999998} << one << qint64(1) << qint64(2) << qint64(999999998);
        }
    }
    // The second editor is proposed the number after the one the first holds (past the six
    // digits a bank takes, 1); each proposal says whether the numbering started again.
    void twoEditorsAtOnce() {
        QFETCH(QList<qint64>, orders);
        QFETCH(bool, oneConnection);
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        QFETCH(qint64, restartedAfter);
        SharedDatabase shared;
        QVERIFY(shared.made());
        Database a;
        Database b;
        QVERIFY(shared.open(a));
        QVERIFY(shared.open(b));
        addOrders(a, orders);

        NumberReservation editorA(a);
        NumberReservation editorB(oneConnection ? a : b);
        const auto proposedA = editorA.propose();
        const auto proposedB = editorB.propose();
        QVERIFY(proposedA && proposedB);
        QCOMPARE(proposedA.value().number, first);
        QCOMPARE(proposedA.value().first, orders.isEmpty());
        QCOMPARE(proposedB.value().number, second);
        QVERIFY(!proposedB.value().first);
        QCOMPARE(proposedB.value().restartedAfter, restartedAfter);
        QCOMPARE(editorA.number(), first);
        QCOMPARE(editorB.number(), second);
    }

    // A number given back (the editor closed without saving) is proposed again, to the same
    // user as before or to another; a saved order moves the proposal on past it.
    void givenBackAndSaved() {
        SharedDatabase shared;
        QVERIFY(shared.made());
        Database a;
        Database b;
        QVERIFY(shared.open(a));
        QVERIFY(shared.open(b));
        addOrders(a, {7});

        {
            NumberReservation editor(a);
            QCOMPARE(editor.propose().value().number, 8);
            editor.release();
            QCOMPARE(editor.number(), 0);
            QCOMPARE(editor.propose().value().number, 8);
        } // closing gives it back too
        auto editorA = std::make_unique<NumberReservation>(a);
        QCOMPARE(editorA->propose().value().number, 8);
        NumberReservation editorB(b);
        QCOMPARE(editorB.propose().value().number, 9);
        editorA.reset();
        NumberReservation editorC(b);
        QCOMPARE(editorC.propose().value().number, 8);

        // B saves its order 9 and gives the number back; the next proposal follows it, and 8,
        // still held by C, is not offered either.
        addOrders(b, {9});
        editorB.release();
        NumberReservation editorD(a);
        QCOMPARE(editorD.propose().value().number, 10);
        // A number held is passed over even when it is the one after the last order.
        QVERIFY(!editorD.hold(8).value());
        QVERIFY(editorD.hold(11).value());
        NumberReservation editorE(a);
        QCOMPARE(editorE.propose().value().number, 10);
    }

    // Many users asking at the same moment, each on a connection of its own in a thread of its
    // own, are proposed different numbers: the next ones after the last order.
    void manyAtOnce() {
        SharedDatabase shared;
        QVERIFY(shared.made());
        {
            Database db;
            QVERIFY(shared.open(db));
            addOrders(db, {41});
        }
        constexpr int Users = 8;
        QSemaphore ready;
        QSemaphore go;
        QSemaphore done;
        QSemaphore finish;
        QList<qint64> numbers(Users, 0);
        QList<QThread*> threads;
        for (int user = 0; user < Users; ++user) {
            threads << QThread::create([&, user] {
                Database db;
                const bool opened = shared.open(db).ok();
                ready.release();
                go.acquire();
                // Each holds its number until every user has proposed.
                NumberReservation editor(db);
                if (opened)
                    numbers[user] = editor.propose().value().number;
                done.release();
                finish.acquire();
            });
            threads.last()->start();
        }
        ready.acquire(Users);
        go.release(Users);
        done.acquire(Users);
        finish.release(Users);
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(20000));
            delete thread;
        }
        std::sort(numbers.begin(), numbers.end());
        QList<qint64> expected;
        for (int i = 0; i < Users; ++i)
            expected << 42 + i;
        QCOMPARE(numbers, expected);
    }

    void anotherProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("its editor gives the number back") << "release";
        QTest::newRow("it ends") << "end";
        QTest::newRow("it is killed") << "kill";
    }
    // Another program on the same database is proposed the number after the ones this program
    // holds, and this program the one after the other's; once the other gives its number back,
    // ends, or is killed, its number is proposed again.
    void anotherProgram() {
        QFETCH(QString, how);
        SharedDatabase shared;
        QVERIFY(shared.made());
        Database db;
        QVERIFY(shared.open(db));
        addOrders(db, {7});

        NumberReservation first(db);
        QCOMPARE(first.propose().value().number, 8);
        OtherProgram other(shared);
        QVERIFY2(other.number() == 9, other.answer().constData());
        NumberReservation second(db);
        QCOMPARE(second.propose().value().number, 10);
        NumberReservation typed(db);
        QVERIFY(!typed.hold(9).value());
        QCOMPARE(typed.number(), 0);

        if (how == "release")
            QVERIFY(other.release());
        else if (how == "end")
            QVERIFY(other.end());
        else
            QVERIFY(other.kill());
        first.release();
        NumberReservation third(db);
        QCOMPARE(third.propose().value().number, 8);
        // A server notices a killed program's end a moment after it.
        NumberReservation fourth(db);
        QTRY_COMPARE_WITH_TIMEOUT(fourth.propose().value().number, qint64(9), 10000);
        NumberReservation fifth(db);
        QCOMPARE(fifth.propose().value().number, 11);
    }

    void holdsLeftBehind_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("host");
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("kept");
        const qint64 hour = 60 * 60;
        const QString here = QSysInfo::machineHostName();
        const QString me = NumberHoldRecords::thisProgram().id;
        QTest::newRow("another computer's, held for less than the expiry")
            << "another"
            << "elsewhere" << qint64(4242) << (NumberHoldRecords::ExpiryHours * hour - hour)
            << true;
        QTest::newRow("another computer's, held longer than the expiry")
            << "another"
            << "elsewhere" << qint64(4242) << (NumberHoldRecords::ExpiryHours * hour + 60) << false;
        QTest::newRow("of a program of this computer that runs")
            << "another" << here << qint64(1) << qint64(60) << true;
        QTest::newRow("of a program of this computer that has ended")
            << "another" << here << endedProcess() << qint64(60) << false;
        QTest::newRow("of an earlier program with this program's process id")
            << "another" << here << QCoreApplication::applicationPid() << qint64(60) << false;
        QTest::newRow("this program's own that no editor holds")
            << me << here << QCoreApplication::applicationPid() << qint64(60) << false;
    }
    // A hold that no running program keeps does not block its number: it expires after a
    // while, and at once when its program ran on this computer and has ended. Another's is
    // passed over, and kept.
    void holdsLeftBehind() {
        QFETCH(QString, holder);
        QFETCH(QString, host);
        QFETCH(qint64, pid);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, kept);
        SharedDatabase shared;
        QVERIFY(shared.made());
        if (shared.database().onServer())
            QSKIP("a server holds the numbers in advisory locks, which end with their session");
        QVERIFY(pid > 0);
        Database db;
        QVERIFY(shared.open(db));
        addOrders(db, {7});
        const QString heldAt = utcText(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds));
        QVERIFY(db.execute("INSERT INTO number_hold (number, holder, host, pid, held_at) VALUES "
                           "(8, ?, ?, ?, ?)",
                           {holder, host, pid, heldAt}));

        NumberReservation editor(db);
        QCOMPARE(editor.propose().value().number, kept ? 9 : 8);
        QCOMPARE(db.scalar("SELECT count(*) FROM number_hold WHERE held_at = ?", {heldAt})
                     .value()
                     .toInt(),
                 kept ? 1 : 0);
    }

    // On a file a held number is a row naming its program, gone once it is given back; a
    // server keeps the table empty and holds the number in an advisory lock of the session.
    void holdsAreRows() {
        SharedDatabase shared;
        QVERIFY(shared.made());
        Database db;
        QVERIFY(shared.open(db));
        addOrders(db, {7});
        const auto rows = [&db] {
            QStringList found;
            QSqlQuery q =
                db.query("SELECT number, holder, host, pid, held_at FROM number_hold ORDER BY "
                         "number")
                    .value();
            while (q.next()) {
                const QDateTime at = QDateTime::fromString(q.value(4).toString(), Qt::ISODate);
                const qint64 age = at.secsTo(QDateTime::currentDateTimeUtc());
                found << QString("%1 %2 %3 %4 %5")
                             .arg(q.value(0).toString(), q.value(1).toString(),
                                  q.value(2).toString(), q.value(3).toString(),
                                  at.timeSpec() == Qt::UTC && age >= 0 && age < 600 ? "now" : "?");
            }
            return found;
        };
        const NumberHoldRecords::Holder& me = NumberHoldRecords::thisProgram();
        const QString mine = QString("%1 %2 %3 now").arg(me.id, me.host).arg(me.pid);
        {
            NumberReservation editor(db);
            QCOMPARE(editor.propose().value().number, 8);
            NumberReservation typed(db);
            QVERIFY(typed.hold(20).value());
            if (shared.database().onServer()) {
                QCOMPARE(rows(), QStringList());
                QCOMPARE(db.scalar(QString("SELECT count(*) FROM pg_locks WHERE locktype = "
                                           "'advisory' AND classid = %1 AND objid IN (8, 20) "
                                           "AND pid = pg_backend_pid()")
                                       .arg(NumberReservation::AdvisoryClass))
                             .value()
                             .toInt(),
                         2);
                return;
            }
            QCOMPARE(rows(), QStringList({"8 " + mine, "20 " + mine}));
            editor.release();
            QCOMPARE(rows(), QStringList({"20 " + mine}));
        }
        QCOMPARE(rows(), QStringList());
    }

    // A file that another program keeps locked for writing is reported busy, and nothing of
    // the attempt is left: the number is proposed once the file is free.
    void busyFile() {
        SharedDatabase shared;
        QVERIFY(shared.made());
        if (shared.database().onServer())
            QSKIP("a proposal on a server takes no write lock");
        Database db;
        QVERIFY(shared.open(db));
        addOrders(db, {7});
        NumberReservation editor(db);
        {
            HeldLock lock(db.filePath(), "BEGIN IMMEDIATE");
            QVERIFY(lock.held());
            const DbResult<NumberReservation::Proposal> refused = editor.propose();
            QCOMPARE(refused.error().number, int(Database::Busy));
            QCOMPARE(refused.error().description, Database::BusyText);
            QCOMPARE(editor.number(), 0);
        }
        QCOMPARE(editor.propose().value().number, 8);
        QCOMPARE(db.scalar("SELECT count(*) FROM number_hold").value().toInt(), 1);
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString holder = qEnvironmentVariable("ZELVANO_HOLDER_CHILD");
    if (!holder.isEmpty())
        return holderMain(holder);
    tst_numberreservation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_numberreservation.moc"
