// The number proposed to a new payment order is held while its editor is open: two editors at
// once, on one connection or on two, are never proposed the same number; a number given back is
// proposed again.
#include "SharedDatabase.h"
#include "data/Database.h"
#include "payments/NumberReservation.h"
#include "payments/PaymentRecords.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

void addOrders(Database& db, const QList<qint64>& numbers) {
    for (qint64 number : numbers)
        if (!db.insert("payment", {{"number", number}}))
            qFatal("cannot add an order");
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
                << QList<qint64>{999999998} << one << qint64(999999999) << qint64(1)
                << qint64(999999999);
            QTest::addRow("after the largest number, %s", where)
                << QList<qint64>{999999999} << one << qint64(1) << qint64(2) << qint64(999999999);
        }
    }
    // The second editor is proposed the number after the one the first holds (past the largest
    // that fits, 1); each proposal says whether the numbering started again.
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
};

QTEST_GUILESS_MAIN(tst_numberreservation)
#include "tst_numberreservation.moc"
