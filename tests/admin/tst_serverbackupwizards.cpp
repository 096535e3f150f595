// The backup and restore wizards on a database on the PostgreSQL server, driven from the main
// menu as the user runs them.
#include "DatabaseFiles.h"
#include "TestServer.h"
#include "TestSupport.h"
#include "admin/frmCreateBackup.h"
#include "admin/frmRestoreBackup.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "payments/frmPayment.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

QStringList journalKeys(frmPayment* journal) {
    journal->ShowRecord();
    QStringList keys;
    for (int r = 0; r < control<ListView>(journal, "lvTable")->rowCount(); ++r)
        keys << control<ListView>(journal, "lvTable")->rowKey(r);
    return keys;
}

// Runs the backup wizard to its end and closes it; what its steps showed when it ended.
QStringList runBackup(TestApp& app) {
    QStringList steps;
    answerNextModal([&](QWidget* modal) {
        auto* w = qobject_cast<frmCreateBackup*>(modal);
        QVERIFY(w);
        QVERIFY(pressButton(w, "cmbNext"));
        for (QLabel* label : w->lblStep)
            steps << QString(label->isVisible() ? "shown " : "hidden ") + label->text();
        QVERIFY(pressButton(w, "cmbCancel"));
    });
    app.menu("mnuAdminSave");
    return steps;
}

// Opens the restore wizard, chooses the entry of `fileName` and presses "Продолжить >"; what
// the list offered, as "key = text".
QStringList runRestore(TestApp& app, const QString& fileName) {
    QStringList offered;
    answerNextModal([&](QWidget* modal) {
        auto* w = qobject_cast<frmRestoreBackup*>(modal);
        QVERIFY(w);
        for (int i = 0; i < w->cbFile->count(); ++i)
            offered << w->cbFile->itemData(i).toString() + " = " + w->cbFile->itemText(i);
        const int index = w->cbFile->findData(fileName);
        QVERIFY(index >= 0);
        w->cbFile->setCurrentIndex(index);
        QVERIFY(pressButton(w, "cmbNext"));
        if (w->isVisible())
            w->reject();
    });
    app.menu("mnuAdminRestore");
    return offered;
}

// Drops the test's server database when the test is over (declared before its TestApp, so
// that the program has closed it by then).
struct DropDatabase {
    QString name;
    ~DropDatabase() {
        if (!name.isEmpty())
            TestServer::dropDatabase(name);
    }
};

bool adminExec(TestApp& app, const QString& sql) {
    QString error;
    const bool ok = TestServer::adminExec(app.location.server.name, sql, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

} // namespace

class tst_serverbackupwizards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The server is part of the run: without it the test fails, it never skips.
        QVERIFY2(TestServer::problem().isEmpty(), qPrintable(TestServer::problem()));
        QVERIFY2(TestServer::wanted(), "run with ZELVANO_TEST_BACKEND=postgresql");
    }
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The same steps and messages as for a file. The dump is the day's backup beside the file
    // copies, which are neither replaced nor offered; the restore brings the day's orders back
    // into the open journal and names the schema the replaced database is kept in. A dump cut
    // short is refused and the database stays as it is.
    void backupAndRestore() {
        DropDatabase drop;
        TestApp app(TestApp::DemoDatabase);
        drop.name = app.location.server.name;
        QVERIFY(app.onServer());
        app.start();
        QVERIFY(app.db.isOpen());
        QCOMPARE(app.db.backend(), Database::Backend::PostgreSQL);
        frmPayment* journal = app.windows.show<frmPayment>("frmPayment");
        QVERIFY(journal);
        const QStringList backedUp = journalKeys(journal);
        QVERIFY(backedUp.size() > 50);
        QVERIFY(QDir(app.folder()).mkdir("backup"));
        const QString fileCopy = app.folder() + "/backup/15_5_2026.backup";
        {
            QFile f(fileCopy);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a copy of a database file");
        }
        const QByteArray fileCopyHash = fileHash(fileCopy);

        QCOMPARE(runBackup(app), (QStringList{"shown Закрытие текущей базы данных...",
                                              "shown Проверка наличия места на диске и "
                                              "подготовка папки...",
                                              "shown Создание копии базы данных...",
                                              "shown Открытие базы данных для работы..."}));
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Information);
        QCOMPARE(app.dialogs.asked[0].text,
                 "Копия текущей базы данных успешно создана в папке:\r\n" +
                     QDir::toNativeSeparators(app.folder() + "/backup/"));
        QVERIFY(app.db.isOpen());
        QCOMPARE(folderListing(app.folder() + "/backup"),
                 (QStringList{"15_5_2026.backup", "15_5_2026.dump"}));
        QCOMPARE(fileHash(fileCopy), fileCopyHash);

        QVERIFY(app.db.execute("DELETE FROM payment WHERE id > 5"));
        QCOMPARE(journalKeys(journal).size(), 5);
        app.dialogs.asked.clear();
        app.clock.set(QDateTime(QDate(2026, 5, 16), QTime(9, 0, 1)));
        QCOMPARE(runRestore(app, "15_5_2026.dump"),
                 QStringList{"15_5_2026.dump = Резервная копия базы: 15 мая 2026"});
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, "Информация");
        QCOMPARE(app.dialogs.asked[0].text,
                 "Текущая база данных успешно заменена на копию.\r\nПрежняя база данных "
                 "сохранена на сервере в схеме:\r\nzelvano_replaced_20260516_090001");
        QVERIFY(app.db.isOpen());
        QCOMPARE(journalKeys(journal), backedUp);
        QCOMPARE(fileHash(fileCopy), fileCopyHash);

        const QString dump = app.folder() + "/backup/15_5_2026.dump";
        QVERIFY(QFile::resize(dump, QFileInfo(dump).size() / 2));
        QVERIFY(app.db.execute("DELETE FROM payment WHERE id > 7"));
        app.dialogs.asked.clear();
        app.clock.set(QDateTime(QDate(2026, 5, 16), QTime(9, 0, 2)));
        runRestore(app, "15_5_2026.dump");
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY2(
            app.dialogs.asked[0].text.startsWith("Эту резервную копию нельзя восстановить:\r\n"),
            qPrintable(app.dialogs.asked[0].text));
        QVERIFY(app.dialogs.asked[0].text.contains("'15_5_2026.dump'"));
        QVERIFY(app.dialogs.asked[0].text.contains(
            ":\r\npg_restore: error: could not read from input file: end of file"));
        QVERIFY(app.dialogs.asked[0].text.endsWith("\r\nТекущая база данных не изменена."));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(app.db.isOpen());
        QCOMPARE(journalKeys(journal).size(), 7);
    }

    // A dump that fails (here the user may read the tables but not their sequences): the
    // wizard says so with pg_dump's words, and the day's earlier dump stays as it was.
    void failedDumpReported() {
        DropDatabase drop;
        TestApp app(TestApp::DemoDatabase);
        drop.name = app.location.server.name;
        app.start();
        QVERIFY(app.db.isOpen());
        runBackup(app);
        const QString dump = app.folder() + "/backup/15_5_2026.dump";
        const QByteArray earlier = fileHash(dump);
        QVERIFY(!earlier.isEmpty());

        ServerConnection reader = app.location.server;
        reader.user = "reader_" + reader.name;
        QVERIFY(adminExec(app, TestServer::readOnlyRole(reader.user)));
        QVERIFY(app.db.connectServer(reader));
        app.dialogs.asked.clear();
        runBackup(app);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, "Ошибка");
        QVERIFY2(app.dialogs.asked[0].text.startsWith(
                     "Резервная копия базы данных не создана:\r\nПрограмма pg_dump не смогла "
                     "выгрузить базу данных " +
                     reader.description() + ":\r\npg_dump: error: "),
                 qPrintable(app.dialogs.asked[0].text));
        QVERIFY(app.dialogs.asked[0].text.contains("permission denied"));
        QCOMPARE(fileHash(dump), earlier);
        QCOMPARE(folderListing(app.folder() + "/backup"), QStringList{"15_5_2026.dump"});
        QVERIFY(app.db.isOpen());
    }

    // The program's tables gone from the server, so the database does not open: the restore
    // makes them again from the dump, with nothing to keep, and the program works on.
    void restoreWhereTheTablesAreGone() {
        DropDatabase drop;
        TestApp app(TestApp::DemoDatabase);
        drop.name = app.location.server.name;
        app.start();
        runBackup(app);
        frmPayment* journal = app.windows.show<frmPayment>("frmPayment");
        QVERIFY(journal);
        const QStringList backedUp = journalKeys(journal);
        // The journal's count, read on a worker, is in before the tables go.
        QTRY_VERIFY(journal->totals().has_value());
        QVERIFY(adminExec(app, "DROP SCHEMA zelvano CASCADE"));
        QCOMPARE(app.openDatabase().error().number, int(Database::MissingTable));
        QVERIFY(!app.db.isOpen());

        app.dialogs.asked.clear();
        QCOMPARE(runRestore(app, "15_5_2026.dump"),
                 QStringList{"15_5_2026.dump = Резервная копия базы: 15 мая 2026"});
        QCOMPARE(app.dialogs.texts(),
                 QStringList{"Текущая база данных успешно заменена на копию."});
        QVERIFY(app.db.isOpen());
        QCOMPARE(journalKeys(journal), backedUp);
    }
};

QTEST_MAIN(tst_serverbackupwizards)
#include "tst_serverbackupwizards.moc"
