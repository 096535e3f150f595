// The export run as a command, as a script or a scheduled job runs it: no display, the
// database given by --database, the exit code and the output telling what happened.
#include "ExchangeFixture.h"
#include "WindowlessRun.h"
#include "exchange/ExchangeReader.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

class tst_commandline : public QObject {
    Q_OBJECT

    using Run = WindowlessRun;
    // The program with these arguments, where there is no display at all.
    static Run zelvano(const QStringList& arguments) {
        return WindowlessRun::of(ZELVANO, arguments);
    }

    static QStringList exportArguments(const ExchangeFixture& f, const QString& file) {
        return {"--export-bank", file,
                "--from",        "01.01.2026",
                "--to",          "31.01.2026",
                "--account",     ExchangeFixture::OwnAccount,
                "--database",    f.dir.filePath(Database::FileName)};
    }

private slots:
    void help() {
        const Run r = zelvano({"--help"});
        QCOMPARE(r.code, 0);
        for (const char* option :
             {"--export-bank <FILE>", "--from", "--to", "--account", "--database <PATH>"})
            QVERIFY2(r.out.contains(option), qPrintable(r.out));
    }

    void exports() {
        ExchangeFixture f;
        f.addPayment();
        f.addBudgetPayment();
        const QString file = f.dir.filePath("to_bank.txt");
        const Run r = zelvano(exportArguments(f, file));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Выгружено платежных поручений: 2, на сумму 123"),
                 qPrintable(r.out));
        const ExchangeReader::Result read = ExchangeReader::readFile(file);
        QVERIFY(read.ok());
        QCOMPARE(read.file.documents.size(), 2);
        QCOMPARE(read.file.headerValue("РасчСчет"), ExchangeFixture::OwnAccount);
    }

    // The database given as the file to write, or a FIFO: refused with the reason on stderr and
    // exit 1, left as it was; the database still opens.
    void refusesTargets() {
        ExchangeFixture f;
        f.addPayment();
        const QString db = f.dir.filePath(Database::FileName);
        const QString fifo = f.dir.filePath("fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const struct {
            QString path;
            QString why;
        } cases[] = {
            {db, "это база данных программы"},
            {fifo, "это не обычный файл, а устройство, канал или сокет"},
        };
        const QByteArray stored = [&] {
            QFile file(db);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!stored.isEmpty());
        for (const auto& c : cases) {
            const Run r = zelvano(exportArguments(f, c.path));
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains("Нельзя выгрузить в файл " + c.path + ": " + c.why),
                     qPrintable(r.err));
            QVERIFY(r.out.isEmpty());
            QFile file(db);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), stored);
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
        Database again;
        QVERIFY(again.connectFile(db));
        QCOMPARE(again.scalar("SELECT COUNT(*) FROM payment").value().toInt(), 1);
    }

    // Any problem: every one on stderr, exit 1, and no file.
    void refuses() {
        ExchangeFixture f;
        f.addPayment();
        f.addPayment({{"number", 0}, {"queue", 6}});
        const QString file = f.dir.filePath("to_bank.txt");
        Run r = zelvano(exportArguments(f, file));
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("Платежное поручение N 0 от 08.01.2026: номер 0 не принимается "
                               "банком"));
        QVERIFY(r.err.contains("Платежное поручение N 0 от 08.01.2026: Очередность 6 не "
                               "принимается банком, укажите 5"));
        QVERIFY(!QFile::exists(file));

        r = zelvano({"--export-bank", file, "--database", f.dir.filePath("none.mdb")});
        QCOMPARE(r.code, 1);
        QVERIFY(!QFile::exists(file));

        r = zelvano({"--export-bank"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("export-bank"));
        r = zelvano({"--database", f.dir.filePath(Database::FileName)});
        QCOMPARE(r.code, 2);
    }
};

QTEST_MAIN(tst_commandline)
#include "tst_commandline.moc"
