// The program as `cmake --install` lays it out, under a temporary prefix: each file at its place,
// the desktop entry, icon, metadata and manual pages that go with it, and the installed program
// at its first start and without a window, with its database in the user's data folder.
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// `program` with a clean environment of its own: no display, the given variables on top
// (an empty value takes the variable away).
Run run(const QString& program, const QStringList& arguments,
        const QList<QPair<QString, QString>>& variables = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME",
                             "XDG_CONFIG_HOME", ZELVANO_EXIT_VARIABLE})
        env.remove(name);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    for (const auto& [name, value] : variables)
        value.isEmpty() ? env.remove(name) : env.insert(name, value);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = program + " did not finish";
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The key=value lines of a desktop entry.
QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(contents(path)).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !line.startsWith('#'))
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

bool hasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    return text.contains(cyrillic);
}

// The long options a program's --help lists ("--export-bank <FILE>" gives "--export-bank").
QStringList helpOptions(const QString& help) {
    static const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z][a-z-]*)"),
                                           QRegularExpression::MultilineOption);
    QStringList options;
    for (auto it = option.globalMatch(help); it.hasNext();)
        options << it.next().captured(1);
    return options;
}

} // namespace

class tst_install : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_prefix;

    QString installed(const QString& relative) const { return m_prefix + '/' + relative; }
    QString zelvano() const { return installed("bin/zelvano"); }
    QString makedb() const { return installed("bin/zelvano-makedb"); }

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        m_prefix = m_tmp.filePath("prefix");
        const Run r = run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", m_prefix});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    }

    void files_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << "bin/zelvano" << true;
        QTest::newRow("database maker") << "bin/zelvano-makedb" << true;
        QTest::newRow("schema") << "share/zelvano/schema.sql" << false;
        QTest::newRow("desktop entry") << "share/applications/zelvano.desktop" << false;
        QTest::newRow("icon") << "share/icons/hicolor/scalable/apps/zelvano.svg" << false;
        QTest::newRow("metadata") << "share/metainfo/example.zelvano.Zelvano.metainfo.xml" << false;
        QTest::newRow("manual page") << "share/man/man1/zelvano.1.gz" << false;
        QTest::newRow("maker's manual page") << "share/man/man1/zelvano-makedb.1.gz" << false;
        QTest::newRow("copyright") << "share/doc/zelvano/copyright" << false;
        QTest::newRow("changelog") << "share/doc/zelvano/changelog.Debian.gz" << false;
    }
    void files() {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo info(installed(path));
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(info.filePath()));
        QCOMPARE(info.isExecutable(), executable);
        QVERIFY(!(info.permissions() & QFile::WriteOther));
    }

    // The installed schema is the one the program makes its databases from.
    void schemaIsTheProgramsOwn() {
        QCOMPARE(contents(installed("share/zelvano/schema.sql")), contents(":/data/schema.sql"));
    }

    // The menu entry: in Russian, in the office and finance menus, starting the installed
    // program with its icon; the metadata names the entry and is well-formed XML.
    void desktopEntryAndMetadata() {
        const QMap<QString, QString> entry =
            desktopEntry(installed("share/applications/zelvano.desktop"));
        QCOMPARE(entry.value("Type"), "Application");
        QCOMPARE(entry.value("Exec"), "zelvano");
        QCOMPARE(entry.value("Categories"), "Office;Finance;");
        QCOMPARE(entry.value("Terminal"), "false");
        QVERIFY(!entry.value("Name").isEmpty());
        QVERIFY2(hasCyrillic(entry.value("GenericName")), qPrintable(entry.value("GenericName")));
        QVERIFY2(hasCyrillic(entry.value("Comment")), qPrintable(entry.value("Comment")));
        QVERIFY(QFileInfo::exists(
            installed("share/icons/hicolor/scalable/apps/" + entry.value("Icon") + ".svg")));

        QXmlStreamReader icon(contents(installed("share/icons/hicolor/scalable/apps/zelvano.svg")));
        while (!icon.atEnd())
            icon.readNext();
        QVERIFY2(!icon.hasError(), qPrintable(icon.errorString()));

        QXmlStreamReader xml(
            contents(installed("share/metainfo/example.zelvano.Zelvano.metainfo.xml")));
        QMap<QString, QString> elements;
        const QStringList wanted = {"id", "launchable", "summary"};
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                wanted.contains(xml.name().toString()))
                elements.insert(xml.name().toString(), xml.readElementText());
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(elements.value("id"), "example.zelvano.Zelvano");
        QCOMPARE(elements.value("launchable"), "zelvano.desktop");
        QVERIFY(hasCyrillic(elements.value("summary")));
    }

    // Every option either program lists in --help is described in its manual page, which is
    // in Russian and gzip-compressed.
    void manualPagesDescribeEveryOption_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        QTest::newRow("zelvano") << "bin/zelvano"
                                 << "share/man/man1/zelvano.1.gz";
        QTest::newRow("zelvano-makedb") << "bin/zelvano-makedb"
                                        << "share/man/man1/zelvano-makedb.1.gz";
    }
    void manualPagesDescribeEveryOption() {
        QFETCH(QString, program);
        QFETCH(QString, page);
        const Run help = run(installed(program), {"--help"});
        QVERIFY2(help.code == 0, qPrintable(help.err));
        const QStringList options = helpOptions(help.out);
        QVERIFY2(options.contains("--help"), qPrintable(help.out));
        const Run unpacked = run("gzip", {"-dc", installed(page)});
        QVERIFY2(unpacked.code == 0, qPrintable(unpacked.err));
        QVERIFY(unpacked.out.startsWith(".\\\""));
        QVERIFY(unpacked.out.contains(".SH ПАРАМЕТРЫ"));
        for (QString option : options) {
            // --help-all is Qt's own addition to --help.
            if (option == "--help-all")
                continue;
            option.replace('-', "\\-");
            QVERIFY2(unpacked.out.contains(option), qPrintable(page + ": " + option));
        }
    }

    // The installed program's first start, with a window on the offscreen platform: the
    // database is made in $XDG_DATA_HOME/Zelvano (~/.local/share/Zelvano without the
    // variable), never where the program is installed, and a later start keeps it.
    void firstStart_data() {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_DATA_HOME") << "xdg"
                                       << "xdg/Zelvano";
        QTest::newRow("home folder") << ""
                                     << "home/.local/share/Zelvano";
    }
    void firstStart() {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        QTemporaryDir user;
        QVERIFY(user.isValid());
        const QList<QPair<QString, QString>> env = {
            {"HOME", user.filePath("home")},
            {"XDG_DATA_HOME", xdgDataHome.isEmpty() ? QString() : user.filePath(xdgDataHome)},
            {"XDG_CONFIG_HOME", user.filePath("config")},
            {"QT_QPA_PLATFORM", "offscreen"},
            {ZELVANO_EXIT_VARIABLE, "1"}};
        const QString database = user.filePath(expected) + "/my_database.mdb";
        for (int start = 0; start < 2; ++start) {
            const Run r = run(zelvano(), {}, env);
            QVERIFY2(r.code == 0 && r.out.contains("painted"), qPrintable(r.out + r.err));
            QVERIFY2(QFileInfo(database).isFile(), qPrintable(database));
            Database db;
            QVERIFY(db.connectFile(database));
            if (start == 0)
                QVERIFY(db.execute("INSERT INTO units (shortname) VALUES (?)", {"шт"}));
            else
                QCOMPARE(db.scalar("SELECT COUNT(*) FROM units").value().toInt(), 1);
        }
        QVERIFY(!QFileInfo::exists(installed("bin/my_database.mdb")));
        QCOMPARE(QFileInfo(user.filePath(expected)).permissions() & 0x0077, 0);
    }

    // Without a window: zelvano-makedb makes the demo database where the installed program
    // looks, and the export reads it from there.
    void windowlessRunsShareTheDataFolder() {
        QTemporaryDir user;
        QVERIFY(user.isValid());
        const QList<QPair<QString, QString>> env = {{"HOME", user.path()}};
        const Run made = run(makedb(), {"--demo", "--year", "2026", "--payments", "20"}, env);
        QVERIFY2(made.code == 0, qPrintable(made.err));
        const QString database = user.filePath(".local/share/Zelvano/my_database.mdb");
        QVERIFY2(made.out.contains(database), qPrintable(made.out));

        QString account;
        {
            Database db;
            QVERIFY(db.connectFile(database));
            account = db.scalar("SELECT r_account FROM account WHERE id_org = 0 AND isdefault = 1")
                          .value()
                          .toString();
        }
        QCOMPARE(account.size(), 20);
        const QString file = user.filePath("bank.txt");
        const Run exported = run(zelvano(),
                                 {"--export-bank", file, "--from", "01.01.2026", "--to",
                                  "31.12.2026", "--account", account},
                                 env);
        QVERIFY2(exported.code == 0, qPrintable(exported.err));
        QVERIFY(contents(file).startsWith("1CClientBankExchange"));
    }
};

QTEST_GUILESS_MAIN(tst_install)
#include "tst_install.moc"
