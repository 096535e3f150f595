// The Russian reasons of file, database and XML failures.
#include "data/FileErrorText.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cerrno>
#include <cstring>

// Checks the wording a user sees when an operation fails, by feeding errors to FileErrorText,
// DatabaseErrorText and XmlErrorText and comparing the Russian results. Three tests are
// table-driven: Qt Test runs the slot once for each row that its _data partner adds, and QTEST
// compares with the row's expected column. The last two tests provoke real failures through QFile
// and pass the file object itself. The tests share no state, so their order does not matter.
class tst_ErrorTexts : public QObject {
    Q_OBJECT

private slots:
    // The system's reasons read in Russian, also inside a longer text; an unknown one keeps its
    // text in parentheses.
    void systemTexts_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("text");
        // The expected input comes from the running C library, so the rows don't depend on one
        // spelling of its messages. The text is copied into a QString at once, because a later
        // strerror call may overwrite its buffer.
        const auto c = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
        QTest::newRow("no such file") << c(ENOENT) << "нет такого файла или папки";
        QTest::newRow("not a folder") << c(ENOTDIR) << "нет такого файла или папки";
        QTest::newRow("no permission") << c(EACCES) << "нет доступа";
        QTest::newRow("not permitted") << c(EPERM) << "нет доступа";
        QTest::newRow("read-only") << c(EROFS) << "нет доступа";
        QTest::newRow("disk full") << c(ENOSPC) << "на диске не хватает места";
        QTest::newRow("quota") << c(EDQUOT) << "на диске не хватает места";
        QTest::newRow("input/output") << c(EIO) << "ошибка ввода-вывода на диске";
        QTest::newRow("a folder") << c(EISDIR) << "это папка, а не файл";
        // The reason has to be found within the text: an exact match of the whole string would
        // miss it behind the prefix.
        QTest::newRow("inside a longer text")
            << "Error opening file: " + c(ENOSPC) << "на диске не хватает места";
        // This text carries no detail worth keeping, so the result has no parentheses, unlike in
        // the next row.
        QTest::newRow("Qt's unknown error") << "Unknown error"
                                            << "неизвестная ошибка";
        QTest::newRow("nothing maps") << "Frobnication failed"
                                      << "неизвестная ошибка (Frobnication failed)";
    }
    void systemTexts() {
        QFETCH(QString, system);
        QTEST(FileErrorText(system), "text");
    }

    // SQLite's result codes and PostgreSQL's SQLSTATEs, whatever the text says; then the text.
    void databaseErrors_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("russian");
        QTest::newRow("sqlite full") << "13"
                                     << "database or disk is full"
                                     << "на диске не хватает места";
        // An extended code holds the primary code in its low byte: 1032 = 4 * 256 + 8, and 8 is
        // SQLite's read-only error.
        QTest::newRow("sqlite read-only, extended code")
            << "1032"
            << "attempt to write a readonly database"
            << "база данных доступна только для чтения";
        QTest::newRow("sqlite I/O") << "10"
                                    << "disk I/O error"
                                    << "ошибка ввода-вывода на диске";
        QTest::newRow("sqlite corrupt") << "11"
                                        << "database disk image is malformed"
                                        << "база данных повреждена";
        QTest::newRow("sqlite not a database") << "26"
                                               << "file is not a database"
                                               << "файл не является базой данных";
        QTest::newRow("sqlite busy") << "5"
                                     << "database is locked"
                                     << "база данных занята другим пользователем";
        // Code 1 is SQLite's general error and gives no reason by itself, so the text decides. The
        // last row has the same code with a text that maps to nothing.
        QTest::newRow("sqlite column by text") << "1"
                                               << "no such column: nosuch"
                                               << "в базе данных нет нужного столбца";
        // The text does not mention a full disk, so only the SQLSTATE can lead to this reason.
        QTest::newRow("server disk full") << "53100"
                                          << "could not extend file \"base/1/2\""
                                          << "на диске не хватает места";
        QTest::newRow("server privilege") << "42501"
                                          << "permission denied for table payment"
                                          << "нет доступа";
        QTest::newRow("server gone") << "08006"
                                     << "server closed the connection unexpectedly"
                                     << "нет связи с сервером базы данных";
        QTest::newRow("nothing maps") << "1"
                                      << "near \"SELEC\": syntax error"
                                      << "неизвестная ошибка (near \"SELEC\": syntax error)";
    }
    void databaseErrors() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        // The arguments are driver text, database text, type and code. The driver text is a filler
        // that must not show up in the result: the unmapped row expects only the database text in
        // parentheses.
        const QSqlError error("driver text", text, QSqlError::StatementError, code);
        QTEST(DatabaseErrorText(error), "russian");
    }

    // Why the XML reader stopped, for documents cut short, malformed or with bytes their
    // declared encoding lacks.
    void xmlErrors_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("russian");
        QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?><a><b>")
                                   << "файл обрывается раньше конца документа";
        QTest::newRow("tags mismatch")
            << QByteArray("<a><b></a>") << "открывающий и закрывающий теги не совпадают";
        QTest::newRow("content after the root")
            << QByteArray("<a/><b/>") << "после конца документа есть лишние данные";
        // No encoding is declared, so the reader takes UTF-8, in which the bytes FF and FE never
        // occur.
        QTest::newRow("bad UTF-8")
            << QByteArray("<a>\xff\xfe</a>") << "байты файла не соответствуют его кодировке";
    }
    void xmlErrors() {
        QFETCH(QByteArray, document);
        QXmlStreamReader reader(document);
        // atEnd() also turns true when an error stops the reader, so the loop ends on malformed
        // documents too.
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY(reader.hasError());
        QTEST(XmlErrorText(reader), "russian");
    }

    // A write to a full disk names the full disk, not the English of the C library.
    void fullDiskWrite() {
        // Linux's /dev/full opens normally but fails writes with ENOSPC, which gives a full disk
        // without filling one.
        QFile full("/dev/full");
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full on this machine");
        const QByteArray block(64 * 1024, 'x');
        // The failure may surface in the write or only at the flush; flush() runs only if the
        // write reported success.
        QVERIFY(full.write(block) < 0 || !full.flush());
        QCOMPARE(FileErrorText(full), QString("на диске не хватает места"));
    }

    // A file that cannot be opened says why in Russian.
    void unopenableFile() {
        QTemporaryDir dir;
        // The parent folder is missing as well.
        QFile missing(dir.filePath("nosuch/file.txt"));
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(FileErrorText(missing), QString("нет такого файла или папки"));
        QFile folder(dir.path());
        // Opened for writing, because the system refuses that for a folder with EISDIR, while a
        // plain read-only open of one can succeed at system level.
        QVERIFY(!folder.open(QIODevice::WriteOnly));
        QCOMPARE(FileErrorText(folder), QString("это папка, а не файл"));
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_ErrorTexts)
#include "tst_errortexts.moc"
