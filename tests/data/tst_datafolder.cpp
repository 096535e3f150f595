// Where the program keeps its database: beside itself in a build folder, in the user's data
// folder when it runs installed; and the installed program's first start, which makes the
// folder and an empty database there and leaves an existing one alone.
#include "UnwritableFolder.h"
#include "data/DataFolder.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An installation under `prefix`: its bin, and the installed schema where the install rules
// put it.
QString makeInstalledLayout(const QString& prefix) {
    const QString bin = prefix + "/bin";
    const QString schema = DataFolder::installedSchema(bin);
    if (!QDir().mkpath(bin) || !QDir().mkpath(QFileInfo(schema).absolutePath()))
        return {};
    QFile file(schema);
    if (!file.open(QIODevice::WriteOnly) || file.write("-- schema\n") < 0)
        return {};
    return bin;
}

QFile::Permissions ownerOnly() {
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
           QFile::WriteUser | QFile::ExeUser;
}

} // namespace

class tst_datafolder : public QObject {
    Q_OBJECT

private slots:
    // The schema lies in share/zelvano of the installation's prefix.
    void installedSchemaBesideBin() {
        QCOMPARE(DataFolder::installedSchema("/opt/z/bin"),
                 QString("/opt/z/share/zelvano/schema.sql"));
    }

    // A build folder keeps the database beside the program whatever XDG_DATA_HOME says; an
    // installed program (under any prefix) in $XDG_DATA_HOME/Zelvano, or in
    // ~/.local/share/Zelvano when the variable is empty or not an absolute path.
    void locate_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>(
            "expected"); // relative to the test's folder; "bin": the program's

        QTest::newRow("build folder") << false << "/data"
                                      << "bin";
        QTest::newRow("build folder, no XDG") << false << ""
                                              << "bin";
        QTest::newRow("installed, XDG") << true << "/data"
                                        << "/data/Zelvano";
        QTest::newRow("installed, XDG with a slash") << true << "/data/"
                                                     << "/data/Zelvano";
        QTest::newRow("installed, no XDG") << true << ""
                                           << "home/.local/share/Zelvano";
        QTest::newRow("installed, relative XDG") << true << "data"
                                                 << "home/.local/share/Zelvano";
    }
    void locate() {
        QFETCH(bool, installed);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QString bin = tmp.filePath("prefix/bin");
        if (installed)
            bin = makeInstalledLayout(tmp.filePath("prefix"));
        else
            QVERIFY(QDir().mkpath(bin));
        QVERIFY(!bin.isEmpty());

        const DataFolder folder = DataFolder::locate(bin, xdgDataHome, tmp.filePath("home"));
        QCOMPARE(folder.installed(), installed);
        const QString path = expected == "bin"                ? bin
                             : QDir::isAbsolutePath(expected) ? expected
                                                              : tmp.filePath(expected);
        QCOMPARE(folder.path(), path);
    }

    // The first start of an installed program makes every missing folder owner-only and the
    // database in it; a later start finds the database and leaves it as it is.
    void prepareMakesFolderAndDatabase() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString bin = makeInstalledLayout(tmp.filePath("prefix"));
        QVERIFY(!bin.isEmpty());
        const DataFolder folder = DataFolder::locate(bin, tmp.filePath("xdg/data"), tmp.path());

        QString error;
        QVERIFY2(folder.prepare(&error), qPrintable(error));
        const QString path = Database::pathIn(folder.path());
        for (const QString& made : {tmp.filePath("xdg"), tmp.filePath("xdg/data"), folder.path()})
            QCOMPARE(QFileInfo(made).permissions(), ownerOnly());
        {
            Database db;
            const DbResult<void> opened = db.connectFile(path);
            QVERIFY2(opened, qPrintable(opened.error().description));
            QVERIFY(db.execute("INSERT INTO units (shortname) VALUES (?)", {"шт"}));
        }
        QVERIFY(!QFile::exists(Database::pathIn(bin)));

        QVERIFY2(folder.prepare(&error), qPrintable(error));
        Database db;
        QVERIFY(db.connectFile(path));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM units").value().toInt(), 1);
    }

    // A build folder's database is the build's to make: nothing is made there or elsewhere.
    void prepareLeavesBuildFolder() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const DataFolder folder =
            DataFolder::locate(tmp.path(), tmp.filePath("xdg"), tmp.filePath("home"));
        QVERIFY(folder.prepare());
        QVERIFY(folder.makeFolder());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A folder that cannot be made (a file in its place, a parent nobody may write to): a
    // Russian reason naming it, and no database anywhere.
    void prepareFails() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString bin = makeInstalledLayout(tmp.filePath("prefix"));
        QVERIFY(!bin.isEmpty());
        {
            QFile file(tmp.filePath("xdg"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString error;
        QVERIFY(!DataFolder::locate(bin, tmp.filePath("xdg"), tmp.path()).prepare(&error));
        QCOMPARE(error, "Не удается создать папку '" + tmp.filePath("xdg") +
                            "': " + "там уже есть файл с таким именем.");

        QVERIFY(QDir().mkpath(tmp.filePath("locked")));
        UnwritableFolder unwritable(tmp.filePath("locked"));
        if (!unwritable.unwritable())
            QSKIP("this user can write to the folder whatever is done to it");
        error.clear();
        QVERIFY(!DataFolder::locate(bin, tmp.filePath("locked/data"), tmp.path()).prepare(&error));
        QVERIFY2(
            error.startsWith("Не удается создать папку '" + tmp.filePath("locked/data") + "': "),
            qPrintable(error));
        QVERIFY(!QFileInfo::exists(tmp.filePath("locked/data")));
    }
};

QTEST_GUILESS_MAIN(tst_datafolder)
#include "tst_datafolder.moc"
