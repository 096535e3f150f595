// The backup and restore wizards driven from the main menu, as the user runs them.
#include "BackupTestHelpers.h"
#include "TestSupport.h"
#include "admin/BackupFolder.h"
#include "admin/frmCreateBackup.h"
#include "admin/frmRestoreBackup.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "payments/frmPayment.h"
#include "registry/frmRegistry.h"
#include "registry/frmRegistrySet.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace backuptest;

namespace {

// A fixed clock that notes, at each pause of the backup wizard, what the window shows then,
// and tries to close it.
class WatchingClock : public FixedClock {
public:
    using FixedClock::FixedClock;
    void pause(int ms) const override {
        QString seen = QString::number(ms) + ":";
        if (auto* w = qobject_cast<frmCreateBackup*>(QApplication::activeModalWidget())) {
            for (QLabel* label : w->lblStep)
                seen += !label->isVisible() ? "-" : label->font().bold() ? "B" : "v";
            w->close();
            QTest::keyClick(w, Qt::Key_Escape);
            seen += w->isVisible() && !control<QPushButton>(w, "cmbCancel")->isEnabled()
                        ? " stays"
                        : " closed";
        }
        pauses << seen;
    }
    mutable QStringList pauses;
};

QStringList comboItems(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemData(i).toString() + " = " + box->itemText(i);
    return items;
}

// The keys of a list as it shows them now.
QStringList shownKeys(ListView* list) {
    QStringList keys;
    for (int r = 0; r < list->rowCount(); ++r)
        keys << list->rowKey(r);
    return keys;
}

QStringList journalKeys(frmPayment* journal) {
    journal->ShowRecord();
    return shownKeys(control<ListView>(journal, "lvTable"));
}

// Runs the backup wizard to its end and closes it.
void runBackup(TestApp& app) {
    answerNextModal([](QWidget* modal) {
        auto* w = qobject_cast<frmCreateBackup*>(modal);
        QVERIFY(w);
        QVERIFY(pressButton(w, "cmbNext"));
        QVERIFY(pressButton(w, "cmbCancel"));
    });
    app.menu("mnuAdminSave");
}

// Opens the restore wizard, chooses the entry of `fileName` and presses "Продолжить >".
void runRestore(TestApp& app, const QString& fileName, QStringList* offered = nullptr) {
    answerNextModal([=](QWidget* modal) {
        auto* w = qobject_cast<frmRestoreBackup*>(modal);
        QVERIFY(w);
        if (offered)
            *offered = comboItems(w->cbFile);
        const int index = w->cbFile->findData(fileName);
        QVERIFY(index >= 0);
        w->cbFile->setCurrentIndex(index);
        QVERIFY(pressButton(w, "cmbNext"));
        if (w->isVisible())
            w->reject();
    });
    app.menu("mnuAdminRestore");
}

} // namespace

class tst_backupwizards : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The four steps light up one after another, each with its pause, while the window can
    // be neither cancelled nor closed; then the message, "Закрыть", and the copy is there.
    void backupWizard() {
        TestApp app(TestApp::DemoDatabase);
        WatchingClock clock(app.clock.now());
        app.ctx.clock = &clock;
        app.start();
        QVERIFY(app.db.isOpen());

        QStringList before, after;
        bool openDuringMessage = false;
        app.dialogs.onMessage = [&](const ScriptedDialogs::Asked&) {
            openDuringMessage = app.db.isOpen();
        };
        answerNextModal([&](QWidget* modal) {
            auto* w = qobject_cast<frmCreateBackup*>(modal);
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), "Создание резервной копии базы данных");
            QVERIFY(w->lbl->text().startsWith("Вас приветствует модуль создания резервных "
                                              "копий базы данных!"));
            for (QLabel* label : w->lblStep)
                before << (label->isVisible() ? "shown " : "hidden ") + label->text();
            before << control<QPushButton>(w, "cmbNext")->text() +
                          (control<QPushButton>(w, "cmbNext")->isEnabled() ? " on" : " off")
                   << control<QPushButton>(w, "cmbCancel")->text();
            QVERIFY(pressButton(w, "cmbNext"));
            for (QLabel* label : w->lblStep)
                after << QString(label->isVisible() ? "shown" : "hidden") +
                             (label->font().bold() ? " bold" : "");
            after << control<QPushButton>(w, "cmbNext")->text() +
                         (control<QPushButton>(w, "cmbNext")->isEnabled() ? " on" : " off")
                  << control<QPushButton>(w, "cmbCancel")->text();
            QVERIFY(w->isVisible());
            QVERIFY(pressButton(w, "cmbCancel"));
            QVERIFY(!w->isVisible());
        });
        app.menu("mnuAdminSave");

        QCOMPARE(before, (QStringList{"hidden Закрытие текущей базы данных...",
                                      "hidden Проверка наличия места на диске и подготовка "
                                      "папки...",
                                      "hidden Создание копии базы данных...",
                                      "hidden Открытие базы данных для работы...",
                                      "Продолжить > on", "Отмена"}));
        QCOMPARE(clock.pauses, (QStringList{"1000:B--- stays", "500:vB-- stays", "1000:vvB- stays",
                                            "1000:vvvB stays"}));
        QCOMPARE(after,
                 (QStringList{"shown", "shown", "shown", "shown", "Продолжить > off", "Закрыть"}));
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Information);
        QCOMPARE(app.dialogs.asked[0].title, "Информация");
        QCOMPARE(app.dialogs.asked[0].text,
                 "Копия текущей базы данных успешно создана в папке:\r\n" +
                     QDir::toNativeSeparators(app.folder() + "/backup/"));
        QVERIFY(openDuringMessage);
        QCOMPARE(fileHash(app.folder() + "/backup/15_5_2026.backup"), fileHash(app.databasePath()));
    }

    void noBackupsToOffer_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("empty folder") << "empty";
        QTest::newRow("only other files") << "other";
        QTest::newRow("only a server's dump") << "dump";
    }
    void noBackupsToOffer() {
        QFETCH(QString, kind);
        TestApp app(TestApp::DemoDatabase);
        if (kind != "missing")
            QVERIFY(QDir(app.folder()).mkdir("backup"));
        if (kind == "other" || kind == "dump") {
            QFile f(app.folder() + (kind == "dump" ? "/backup/14_5_2026.dump"
                                                   : "/backup/copy of my_database.mdb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        app.start();
        bool nextEnabled = true;
        answerNextModal([&](QWidget* modal) {
            auto* w = qobject_cast<frmRestoreBackup*>(modal);
            QVERIFY(w);
            nextEnabled = control<QPushButton>(w, "cmbNext")->isEnabled();
            QCOMPARE(w->cbFile->count(), 0);
            QVERIFY(pressButton(w, "cmbCancel"));
        });
        app.menu("mnuAdminRestore");
        QVERIFY(!nextEnabled);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(app.dialogs.asked[0].title, "Ошибка");
        QCOMPARE(app.dialogs.asked[0].text,
                 "Не могу найти сохраненные копии баз данных\r\nВероятно Вы никогда не проводили "
                 "их резервное копирование!");
    }

    // The restored day's orders are in the open journal as soon as it reads again, without a
    // restart; the replaced database is offered back in the next restore list.
    void restoredDataInUseAtOnce() {
        TestApp app(TestApp::DemoDatabase);
        app.start();
        frmPayment* journal = app.windows.show<frmPayment>("frmPayment");
        QVERIFY(journal);
        const QStringList backedUp = journalKeys(journal);
        QVERIFY(backedUp.size() > 50);
        runBackup(app);
        QVERIFY(app.db.execute("UPDATE payment SET isdelete=1 WHERE id > 5"));
        QCOMPARE(journalKeys(journal).size(), 5);

        app.dialogs.asked.clear();
        QStringList offered;
        app.clock.set(QDateTime(QDate(2026, 5, 16), QTime(9, 0, 1)));
        runRestore(app, "15_5_2026.backup", &offered);
        QCOMPARE(offered, QStringList{"15_5_2026.backup = Резервная копия базы: 15 мая 2026"});
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, "Информация");
        QVERIFY2(app.dialogs.asked[0].text.startsWith(
                     "Текущая база данных успешно заменена на копию.\r\n"),
                 qPrintable(app.dialogs.asked[0].text));
        QVERIFY(app.db.isOpen());
        QCOMPARE(journalKeys(journal), backedUp);

        // A wrong choice can be undone.
        app.dialogs.asked.clear();
        app.clock.set(QDateTime(QDate(2026, 5, 16), QTime(9, 0, 2)));
        runRestore(app, "16_5_2026-before-restore-090001.backup", &offered);
        QCOMPARE(offered, (QStringList{"16_5_2026-before-restore-090001.backup = Копия перед "
                                       "восстановлением: 16 мая 2026 09:00:01",
                                       "15_5_2026.backup = Резервная копия базы: 15 мая 2026"}));
        QCOMPARE(app.dialogs.titles(), QStringList{"Информация"});
        QCOMPARE(journalKeys(journal).size(), 5);
    }

    // After a restore the open journal and books show the restored database without being
    // asked; an open registry stays the snapshot it was listed as.
    void openListsShowTheRestoredData() {
        TestApp app(TestApp::DemoDatabase);
        app.start();
        frmPayment* journal = app.windows.show<frmPayment>("frmPayment");
        QVERIFY(journal);
        ListWindow* units = app.windows.show<ListWindow>("frmUnits");
        QVERIFY(units);
        ListView* journalList = control<ListView>(journal, "lvTable");
        ListView* unitList = control<ListView>(units, "lvTable");
        const QStringList orders = shownKeys(journalList);
        const QStringList unitKeys = shownKeys(unitList);
        QVERIFY(orders.size() > 50);
        runBackup(app);

        QVERIFY(app.db.execute("UPDATE payment SET isdelete=1 WHERE id > 5"));
        QVERIFY(app.db.insert("units", {{"code", "999"}, {"shortname", "парсек"}}));
        journal->ShowRecord();
        units->ShowRecord();
        QCOMPARE(shownKeys(journalList).size(), 5);
        QCOMPARE(shownKeys(unitList).size(), unitKeys.size() + 1);
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<frmRegistrySet*>(modal);
            QVERIFY(dialog);
            dialog->cldBeginning->setDate(QDate(2000, 1, 1));
            dialog->cldEnd->setDate(QDate(2030, 12, 31));
            QVERIFY(pressButton(dialog, "cmbOk"));
        });
        app.menu("mnuRegistryAccount");
        auto* registry = app.windows.find<frmRegistry>("frmRegistry");
        QVERIFY(registry);
        const QStringList listed = shownKeys(registry->lvRegistry);
        QCOMPARE(listed.size(), 5);

        app.dialogs.asked.clear();
        runRestore(app, "15_5_2026.backup");
        QCOMPARE(app.dialogs.titles(), QStringList{"Информация"});
        QCOMPARE(shownKeys(journalList), orders);
        QCOMPARE(shownKeys(unitList), unitKeys);
        QCOMPARE(shownKeys(registry->lvRegistry), listed);
    }

    // A database refused at start as damaged: the start says so and points to the restore,
    // a backup of it is refused (the day's good copy stays), and the restore brings the
    // program back to work.
    void damagedDatabaseAtStart() {
        TestApp app(TestApp::DemoDatabase);
        QVERIFY(QDir(app.folder()).mkdir("backup"));
        const QString good = app.folder() + "/backup/15_5_2026.backup";
        QVERIFY(QFile::copy(app.databasePath(), good));
        const QByteArray goodHash = fileHash(good);
        QVERIFY(overwritePage(app.databasePath()));

        // Refused once the file's check, which runs after the window shows, has ended.
        app.start();
        QTRY_VERIFY(!app.db.isOpen());
        QVERIFY(app.dialogs.asked.value(0).text.contains("База данных повреждена: "));
        QVERIFY(app.dialogs.asked.value(0).text.contains(
            "«Файл» / «Администрирование» / «Восстановить базу данных из резервной копии»"));

        app.dialogs.asked.clear();
        runBackup(app);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].title, "Ошибка");
        QVERIFY2(app.dialogs.asked[0].text.startsWith(
                     "Резервная копия базы данных не создана:\r\nБаза данных повреждена: "),
                 qPrintable(app.dialogs.asked[0].text));
        QCOMPARE(fileHash(good), goodHash);

        app.dialogs.asked.clear();
        runRestore(app, "15_5_2026.backup");
        QCOMPARE(app.dialogs.titles(), QStringList{"Информация"});
        QVERIFY(app.db.isOpen());
        QCOMPARE(fileHash(app.databasePath()), goodHash);
        frmPayment* journal = app.windows.show<frmPayment>("frmPayment");
        QVERIFY(journal && !journalKeys(journal).isEmpty());
    }

    // The start removes what killed backups and restores left in the backup folder, and
    // beside the database once it holds the database open (a file the check in the background
    // refuses later is held open until then).
    void staleTemporariesRemovedAtStart_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("database opened") << false;
        QTest::newRow("database refused") << true;
    }
    void staleTemporariesRemovedAtStart() {
        QFETCH(bool, damaged);
        TestApp app(TestApp::DemoDatabase);
        QVERIFY(QDir(app.folder()).mkdir("backup"));
        if (damaged)
            QVERIFY(overwritePage(app.databasePath()));
        const QList<LeftOver> files = leaveTemporaries(app.folder());
        app.start();
        // The damaged page is found by the check in the background, after the start held the
        // file open and cleared beside it.
        QTRY_COMPARE(app.db.isOpen(), !damaged);
        const QStringList wrong = wronglyTreated(app.folder(), files, true, true);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

    // While another program has the database open the restore is refused as busy; the
    // database stays as it was, open.
    void restoreRefusedWhileAnotherProgramHasTheDatabase() {
        TestApp app(TestApp::DemoDatabase);
        app.start();
        runBackup(app);
        QVERIFY(app.db.execute("UPDATE payment SET isdelete=1 WHERE id > 5"));
        Database other;
        QVERIFY(other.connect(app.folder()));
        const QByteArray db = fileHash(app.databasePath());

        app.dialogs.asked.clear();
        runRestore(app, "15_5_2026.backup");
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(app.dialogs.asked[0].text,
                 "Произошла неизвестная ошибка при работе с базой данных.\r\n" +
                     Database::BusyText + "\r\nТекущая база данных не изменена.");
        QVERIFY(app.db.isOpen());
        QCOMPARE(fileHash(app.databasePath()), db);
        QVERIFY(other.markDeleted("payment", 1));
    }

    // A backup folder that is a symbolic link: the backup is refused with the link named, and
    // the folder it points to is left as it was, by the start too.
    void symlinkedBackupFolderRefused() {
        TestApp app(TestApp::DemoDatabase);
        QTemporaryDir elsewhere;
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
        QVERIFY(QFile::setPermissions(elsewhere.path(), open));
        QFile stale(elsewhere.filePath(".15_5_2026.backup.AbCdEf"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                  QFileDevice::FileModificationTime));
        stale.close();
        const QString link = app.folder() + "/backup";
        QVERIFY(QFile::link(elsewhere.path(), link));
        app.start();
        runBackup(app);
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY2(app.dialogs.asked[0].text.startsWith(
                     "Резервная копия базы данных не создана:\r\nПапка резервных копий '" +
                     QDir::toNativeSeparators(link) + "' является символической ссылкой"),
                 qPrintable(app.dialogs.asked[0].text));
        QVERIFY(app.db.isOpen());
        QCOMPARE(QFileInfo(elsewhere.path()).permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 open);
        QCOMPARE(listing(elsewhere.path()), QStringList{".15_5_2026.backup.AbCdEf"});
    }

    // A backup that is not this program's database is refused with its reason; the wizard
    // closes and the database is as it was, open.
    void unsuitableBackupRefused() {
        TestApp app(TestApp::DemoDatabase);
        QVERIFY(QDir(app.folder()).mkdir("backup"));
        QVERIFY(rawExec(app.folder() + "/backup/1_1_03.backup", {"CREATE TABLE t (x)"}).isEmpty());
        app.start();
        const QByteArray db = fileHash(app.databasePath());
        QStringList offered;
        runRestore(app, "1_1_03.backup", &offered);
        QCOMPARE(offered, QStringList{"1_1_03.backup = Резервная копия базы: 1 января 03"});
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY2(app.dialogs.asked[0].text.startsWith(
                     "Эту резервную копию нельзя восстановить:\r\nНе удается найти таблицу"),
                 qPrintable(app.dialogs.asked[0].text));
        QVERIFY(app.dialogs.asked[0].text.endsWith("Текущая база данных не изменена."));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(app.db.isOpen());
        app.db.disconnect();
        QCOMPARE(fileHash(app.databasePath()), db);
    }
};

QTEST_MAIN(tst_backupwizards)
#include "tst_backupwizards.moc"
