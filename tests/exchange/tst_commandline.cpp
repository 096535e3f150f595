// The program run as a command, as a script or a scheduled job runs it: no display, the
// database given by --database, the exit code and the output telling what happened; a wrong
// command line, and a connection string that holds a password, refused without harm.
#include "ExchangeFixture.h"
#include "WindowlessRun.h"
#include "exchange/ExchangeReader.h"
#include "orders/PaymentOrder.h"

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
        for (const char* option : {"--export-bank <FILE>", "--from", "--to", "--account",
                                   "--database <PATH>", "--import-statement <FILE>"})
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
        // The fixture stores its order without a search text: the first open writes it.
        {
            Database first;
            QVERIFY(first.connectFile(db));
        }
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

        QStringList missingDatabase = exportArguments(f, file);
        missingDatabase.last() = f.dir.filePath("none.mdb");
        r = zelvano(missingDatabase);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("none.mdb"), qPrintable(r.err));
        QVERIFY(!QFile::exists(file));
    }

    // A statement imported without a window: exit 0 with what it stored and the documents not
    // in the journal on stdout; a second run says they were there; a refused file exits 1
    // with its lines on stderr and changes nothing.
    void importsStatement() {
        ExchangeFixture f;
        const qint64 paid = f.addPayment();
        const QString db = f.dir.filePath(Database::FileName);
        const QString file = QStringLiteral(FIXTURES "/statement_two_accounts.txt");
        Run r = zelvano({"--import-statement", file, "--database", db});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith("Загружено документов: 5 (поступлений: 2), исполнено "
                                  "платежных поручений: 1."),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains("Банковский ордер № 301 от 09.01.2026 на сумму 150,00 руб."),
                 qPrintable(r.out));
        {
            Database check;
            QVERIFY(check.connectFile(db));
            QCOMPARE(
                check.scalar("SELECT bank_state FROM payment WHERE id = ?", {paid}).value().toInt(),
                int(BankState::Executed));
        }
        r = zelvano({"--import-statement", file, "--database", db});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Уже были загружены раньше: 5"), qPrintable(r.out));

        const QString bad = f.dir.filePath("bad.txt");
        {
            QFile source(file);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray bytes = source.readAll();
            bytes.replace("=80773.00", "=80773.10");
            QFile target(bad);
            QVERIFY(target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size());
        }
        ExchangeFixture g;
        const QString otherDb = g.dir.filePath(Database::FileName);
        r = zelvano({"--import-statement", bad, "--database", otherDb});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Выписка не загружена:\nСтрока 14: остатки счета "
                                "40702810900000000001 не сходятся"),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(g.db.scalar("SELECT count(*) FROM statement_doc").value().toInt(), 0);
    }

    // A wrong command line does nothing: exit 2, what is wrong and the usage on stderr, no file
    // written, and no database opened in its place (an empty --database is not the settings'
    // database). FILE, DB and BIC stand for the export file, the database and a BIK file.
    void wrongCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        const QStringList dates = {"--from", "01.01.2026", "--to", "31.01.2026"};
        const QStringList account = {"--account", ExchangeFixture::OwnAccount};
        const QStringList db = {"--database", "DB"};
        const QStringList task = QStringList{"--export-bank", "FILE"} + dates + account + db;
        QTest::newRow("no --account")
            << QStringList{"--export-bank", "FILE"} + dates + db << "не указано: --account";
        QTest::newRow("no --from")
            << QStringList{"--export-bank", "FILE", "--to", "31.01.2026"} + account + db
            << "не указано: --from";
        QTest::newRow("no dates") << QStringList{"--export-bank", "FILE"} + account + db
                                  << "не указано: --from, --to";
        QTest::newRow("no --to") << QStringList{"--export-bank", "FILE", "--from", "01.01.2026"} +
                                        account + db
                                 << "не указано: --to";
        QTest::newRow("nothing but the file")
            << QStringList{"--export-bank", "FILE"} << "не указано: --from, --to, --account";
        QTest::newRow("empty --account")
            << QStringList{"--export-bank", "FILE", "--account", ""} + dates + db
            << "--account пустое значение";
        QTest::newRow("empty --from")
            << QStringList{"--export-bank", "FILE", "--from", "", "--to", "31.01.2026"} + account +
                   db
            << "--from пустое значение";
        QTest::newRow("empty --to=")
            << QStringList{"--export-bank", "FILE", "--from", "01.01.2026", "--to="} + account + db
            << "--to пустое значение";
        QTest::newRow("empty --database") << QStringList{"--export-bank", "FILE"} + dates +
                                                 account + QStringList{"--database", ""}
                                          << "--database пустое значение";
        QTest::newRow("empty --export-bank")
            << QStringList{"--export-bank", ""} + dates + account + db
            << "--export-bank пустое значение";
        QTest::newRow("empty --load-bic")
            << QStringList{"--load-bic", ""} + db << "--load-bic пустое значение";
        QTest::newRow("empty --import-statement")
            << QStringList{"--import-statement", ""} + db << "--import-statement пустое значение";
        QTest::newRow("statement and export")
            << task + QStringList{"--import-statement", "FILE2"} << "выполняются по отдельности";
        QTest::newRow("--from with the statement")
            << QStringList{"--import-statement", "FILE2"} + dates + db
            << "действуют только вместе с --export-bank";
        QTest::newRow("empty --copy-to-server")
            << QStringList{"--copy-to-server", ""} + db << "--copy-to-server пустое значение";
        QTest::newRow("--account twice")
            << task + QStringList{"--account", ExchangeFixture::OtherOwnAccount}
            << "--account указан больше одного раза";
        QTest::newRow("--from twice, once with =")
            << task + QStringList{"--from=02.01.2026"} << "--from указан больше одного раза";
        QTest::newRow("--database twice") << task + db << "--database указан больше одного раза";
        QTest::newRow("--export-bank twice") << task + QStringList{"--export-bank", "FILE2"}
                                             << "--export-bank указан больше одного раза";
        QTest::newRow("--from without the export")
            << QStringList{"--load-bic", "BIC"} + dates + db
            << "--from, --to и --account действуют только вместе с --export-bank";
        QTest::newRow("--account with the copy")
            << QStringList{"--copy-to-server", "dbname=office"} + account + db
            << "действуют только вместе с --export-bank";
        QTest::newRow("two tasks")
            << task + QStringList{"--load-bic", "BIC"} << "выполняются по отдельности";
        QTest::newRow("no task") << db << "--database действует только вместе с";
        QTest::newRow("--export-bank without its value")
            << QStringList{"--export-bank"} << "export-bank";
        QTest::newRow("an unknown option") << task + QStringList{"--bogus"} << "bogus";
        QTest::newRow("a word left over")
            << task + QStringList{"extra"} << "Лишние параметры: extra";
    }

    void wrongCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        ExchangeFixture f;
        f.addPayment();
        const QHash<QString, QString> paths = {{"FILE", f.dir.filePath("to_bank.txt")},
                                               {"FILE2", f.dir.filePath("to_bank2.txt")},
                                               {"DB", f.dir.filePath(Database::FileName)},
                                               {"BIC", f.dir.filePath("bic.zip")}};
        for (QString& argument : arguments)
            argument = paths.value(argument, argument);
        const Run r = zelvano(arguments);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        // The usage follows the reason.
        QVERIFY2(r.err.contains("--export-bank <FILE>") && r.err.contains("--database <PATH>"),
                 qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QVERIFY(!QFile::exists(paths["FILE"]));
        QVERIFY(!QFile::exists(paths["FILE2"]));
    }

    // A password in a connection string is refused in every form libpq knows, and neither the
    // program nor makedb ever prints it back.
    void passwordNeverPrinted_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("namesThePassword"); // the refusal says a password was given
        QTest::newRow("password=") << "host=localhost dbname=office password=Tz9secret" << true;
        QTest::newRow("password = quoted")
            << "dbname=office password = 'Tz9 secret' user=anna" << true;
        QTest::newRow("password= before a bad port")
            << "password=Tz9secret port=seventy dbname=office" << true;
        QTest::newRow("password= unclosed") << "dbname=office password='Tz9secret" << false;
        QTest::newRow("URI user:secret@") << "postgresql://anna:Tz9secret@localhost/office" << true;
        QTest::newRow("URI postgres:// with a port")
            << "postgres://anna:Tz9secret@localhost:5432/office?sslmode=require" << true;
        QTest::newRow("URI ?password=")
            << "postgresql://localhost/office?user=anna&password=Tz9secret" << true;
        QTest::newRow("URI with capitals")
            << "PostgreSQL://anna:Tz9secret@localhost/office" << true;
        QTest::newRow("URI with spaces around")
            << "  postgresql://anna:Tz9secret@db/office  " << true;
        QTest::newRow("user:secret@ without the scheme")
            << "anna:Tz9secret@localhost/office" << false;
        QTest::newRow("user:secret@ after a key")
            << "dbname=office anna:Tz9secret@localhost" << false;
        QTest::newRow("a connection string as dbname")
            << "dbname='postgresql://anna:Tz9secret@localhost/office'" << false;
        QTest::newRow("key=value as dbname")
            << "dbname='dbname=office password=Tz9secret'" << false;
    }

    void passwordNeverPrinted() {
        QFETCH(QString, connection);
        QFETCH(bool, namesThePassword);
        ExchangeFixture f;
        const Run copy = zelvano(
            {"--copy-to-server", connection, "--database", f.dir.filePath(Database::FileName)});
        const Run make = WindowlessRun::of(MAKEDB, {"--server", connection});
        for (const Run* r : {&copy, &make}) {
            QVERIFY2(r->code == 1 || r->code == 2, qPrintable(r->err));
            QVERIFY(!r->err.isEmpty());
            QVERIFY2(!r->err.contains("Tz9") && !r->out.contains("Tz9"), qPrintable(r->err));
            if (namesThePassword)
                QVERIFY2(r->err.contains("Пароль в строке подключения не принимается"),
                         qPrintable(r->err));
        }
        QCOMPARE(copy.code, 1);
        QCOMPARE(make.code, 2);
    }
};

QTEST_MAIN(tst_commandline)
#include "tst_commandline.moc"
