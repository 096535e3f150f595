// Killed while saving: a child process saves payment orders and the organisation's details in
// a loop and is killed (SIGKILL) at random moments; after every kill the database must be
// whole, hold every save the child had reported done, and keep the details consistent with the
// main account. ZELVANO_CRASH_KILLS sets the number of kills (10 by default; 100 by hand),
// ZELVANO_CRASH_SEED the random moments.
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "orders/PaymentOrder.h"
#include "orders/PaymentRecords.h"
#include "reference/OrgInfoRecords.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 Bank = 1;
constexpr qint64 Contractor = 1;
// The two own accounts the details switch between, and the contractor's account.
constexpr qint64 OwnAccounts[2] = {1, 2};
constexpr qint64 PayeeAccount = 3;

// The main account the details saved as round `n` name.
qint64 mainAccountOf(qint64 n) {
    return OwnAccounts[n % 2];
}

QString nameOf(qint64 n) {
    return QStringLiteral("Организация %1").arg(n);
}

// The organisation's details and its main account, stored as the details window stores them:
// over the details as they were read.
bool saveDetails(Database& db, qint64 n) {
    const DbResult<std::optional<OrgInfo>> stored = OrgInfoRecords::read(db);
    if (!stored)
        return false;
    OrgInfo info;
    if (stored.value())
        info.rowVersion = stored.value()->rowVersion;
    info.texts[0] = nameOf(n);
    info.texts[1] = nameOf(n) + " полностью";
    info.texts[5] = QString::number(7700000000 + n);
    return OrgInfoRecords::save(db, info, mainAccountOf(n)).ok();
}

// Appends a line to the log with one write, so a kill leaves whole lines only.
void logLine(int fd, const QByteArray& line) {
    const QByteArray whole = line + '\n';
    if (::write(fd, whole.constData(), size_t(whole.size())) != whole.size())
        ::_exit(3);
}

// The child: saves until it is killed. Each save is logged once it is committed: "P n" for the
// payment order numbered n, "O n" for the details of round n.
int childMain(const QString& folder) {
    Database db;
    if (!db.connect(folder))
        return 2;
    const int log = ::open(QFile::encodeName(folder + "/saves.log").constData(),
                           O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log < 0)
        return 2;
    qint64 n = PaymentRecords::lastNumber(db).value().value_or(0);
    QTextStream(stdout) << "ready" << Qt::endl;
    for (;;) {
        ++n;
        PaymentOrder o;
        o.number = n;
        o.myAccount = mainAccountOf(n);
        o.idOrg = Contractor;
        o.orgAccount = PayeeAccount;
        o.date = QDate(2026, 5, 15);
        o.aspect = QStringLiteral("Электронно");
        o.commenting = QStringLiteral("Оплата по счету %1").arg(n);
        o.sum = Money::fromKopecks(n * 100 + 50);
        o.ndsSum = Money::fromKopecks(n * 10);
        o.autoText = PaymentChoices::AmountAndVat;
        if (!PaymentRecords::insert(db, o))
            return 4;
        logLine(log, "P " + QByteArray::number(n));
        if (!saveDetails(db, n))
            return 5;
        logLine(log, "O " + QByteArray::number(n));
    }
}

struct Log {
    QSet<qint64> payments;
    qint64 lastDetails = 0;
};

Log readLog(const QString& path) {
    Log log;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return log;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const qint64 n = parts[1].toLongLong();
        if (parts[0] == "P")
            log.payments.insert(n);
        else if (parts[0] == "O")
            log.lastDetails = qMax(log.lastDetails, n);
    }
    return log;
}

} // namespace

class tst_crash : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSaving() {
        const int kills = qEnvironmentVariableIsSet("ZELVANO_CRASH_KILLS")
                              ? qEnvironmentVariableIntValue("ZELVANO_CRASH_KILLS")
                              : 10;
        const quint32 seed = qEnvironmentVariableIsSet("ZELVANO_CRASH_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZELVANO_CRASH_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("%d kills, ZELVANO_CRASH_SEED=%u", kills, seed);
        QRandomGenerator random(seed);

        QTemporaryDir dir;
        const QString path = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(path));
        {
            Database db;
            QVERIFY(db.connect(dir.path()));
            QCOMPARE(db.insert("bank", {{"name", "Банк"}, {"bik", "044525001"}}).value(), Bank);
            QCOMPARE(db.insert("account", {{"name", "Основной"}, {"id_bank", Bank}}).value(),
                     OwnAccounts[0]);
            QCOMPARE(db.insert("account", {{"name", "Второй"}, {"id_bank", Bank}}).value(),
                     OwnAccounts[1]);
            QCOMPARE(db.insert("contractor", {{"name", "Получатель"}}).value(), Contractor);
            QCOMPARE(
                db.insert("account",
                          {{"name", "Счет получателя"}, {"id_bank", Bank}, {"id_org", Contractor}})
                    .value(),
                PayeeAccount);
            QVERIFY(saveDetails(db, 0));
        }

        for (int kill = 1; kill <= kills; ++kill) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("ZELVANO_CRASH_CHILD", dir.path());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForReadyRead(20000));
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
            QThread::usleep(random.bounded(2000, 150000));
            QCOMPARE(child.state(), QProcess::Running);
            child.kill();
            QVERIFY(child.waitForFinished(20000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QString at =
                QStringLiteral("after kill %1 (ZELVANO_CRASH_SEED=%2)").arg(kill).arg(seed);
            Database db;
            {
                const DbResult<void> opened = db.connect(dir.path());
                QVERIFY2(opened, qPrintable(at + ": " + opened.error().description));
            }
            QCOMPARE(db.scalar("PRAGMA integrity_check").value().toString(), QString("ok"));
            const Log log = readLog(dir.filePath("saves.log"));
            QSet<qint64> stored;
            QSqlQuery q = db.query("SELECT number FROM payment").value();
            while (q.next())
                stored.insert(q.value(0).toLongLong());
            for (qint64 n : log.payments)
                QVERIFY2(stored.contains(n), qPrintable(at + ": order " + QString::number(n)));
            // Each kill may have caught one save committed but not yet logged, never more.
            QVERIFY2(stored.size() <= log.payments.size() + kill, qPrintable(at));

            // One row of details: those of the last logged round or of a later one whose save
            // was committed but not yet logged (each round's order comes first); and their
            // main account the only one.
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM org_info").value().toInt(), 1);
            const QString name = db.scalar("SELECT name FROM org_info").value().toString();
            const qint64 round = name.section(' ', 1).toLongLong();
            QVERIFY2(name == nameOf(round) && round >= log.lastDetails &&
                         (round == 0 || stored.contains(round)),
                     qPrintable(at + ": " + name));
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM account WHERE id_org=0 AND isdefault=1")
                         .value()
                         .toInt(),
                     1);
            QCOMPARE(db.scalar("SELECT id FROM account WHERE id_org=0 AND isdefault=1")
                         .value()
                         .toLongLong(),
                     mainAccountOf(round));
        }
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("ZELVANO_CRASH_CHILD");
    if (!child.isEmpty())
        return childMain(child);
    tst_crash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash.moc"
