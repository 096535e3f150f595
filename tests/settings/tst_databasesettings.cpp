// The chosen database in the settings store: what is saved comes back the same from a fresh
// store, and texts that cannot be used fall back to the defaults.
#include "settings/DatabaseSettings.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets roundTrip_data put whole DatabaseLocation values in a test column, since addColumn and
// QFETCH go through Qt's meta-type system. The macro has to stand outside any namespace and ahead
// of the first use.
Q_DECLARE_METATYPE(DatabaseLocation)

namespace {

// The driver is fixed to PostgreSQL here; a row that wants the file with server details filled in
// changes the driver afterwards.
DatabaseLocation server(const QString& host, int port, const QString& name, const QString& user,
                        const QString& sslMode) {
    DatabaseLocation location;
    location.driver = DatabaseDriver::PostgreSQL;
    location.server.host = host;
    location.server.port = port;
    location.server.name = name;
    location.server.user = user;
    location.server.sslMode = sslMode;
    return location;
}

} // namespace

// Each test writes to and reads from one settings file in a temporary folder. The tests with data
// save in an inner block, so the writing store is gone before a second one opens the file and
// DatabaseSettings::load reads it.
class tst_databasesettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString iniFile() const { return dir.filePath("settings.ini"); }

private slots:
    // QtTest calls this before each test function and each data row. On the first run there is no
    // file yet, and the failed removal is harmless.
    void init() { QFile::remove(iniFile()); }

    void nothingStoredIsTheFileBesideTheProgram() {
        SettingsStore store(iniFile());
        const DatabaseLocation location = DatabaseSettings::load(store);
        QCOMPARE(location.driver, DatabaseDriver::SQLite);
        QCOMPARE(location.server, ServerConnection());
    }

    void roundTrip_data() {
        QTest::addColumn<DatabaseLocation>("location");
        QTest::newRow("server, every part")
            << server("db.office.local", 5433, "zelvano", "buh", "verify-full");
        // Empty texts and port 0 are values of their own and have to come back unchanged.
        QTest::newRow("server, libpq's defaults") << server("", 0, "zelvano", "", "prefer");
        // Quotes, spaces and Cyrillic letters have to survive the escaping and encoding of the
        // file.
        QTest::newRow("socket folder, names with spaces and quotes") << server(
            "/var/run/postgresql", 5432, "Бухгалтерия 'ООО Ромашка'", "Иванова И. И.", "disable");
        // The driver is switched after the server is filled in: choosing the file must not lose
        // the server details typed earlier.
        DatabaseLocation file = server("db.office.local", 5433, "zelvano", "buh", "require");
        file.driver = DatabaseDriver::SQLite;
        QTest::newRow("the file, with a server typed before") << file;
    }
    void roundTrip() {
        QFETCH(DatabaseLocation, location);
        {
            SettingsStore store(iniFile());
            DatabaseSettings::save(store, location);
        }
        SettingsStore next(iniFile());
        const DatabaseLocation read = DatabaseSettings::load(next);
        QCOMPARE(read.driver, location.driver);
        QCOMPARE(read.server, location.server);
        // The stored spelling is checked too, because save and load could agree on any other text
        // and still pass the comparisons above.
        QCOMPARE(next.value("Zelvano", "Database", "Driver"),
                 location.driver == DatabaseDriver::PostgreSQL ? QString("PostgreSQL")
                                                               : QString("SQLite"));
        // No password key, whatever was saved.
        QFile file(iniFile());
        // The search covers the raw bytes, values as well as keys, so no row of roundTrip_data may
        // contain "pass" in a host, name or user.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().toLower().contains("pass"));
    }

    // Texts as a user or an older program may have left them in the store.
    void storedTexts_data() {
        // The first three columns are the texts put in the store, the last three what load has to
        // make of them.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("sslMode");
        QTest::addColumn<bool>("isServer");
        QTest::addColumn<int>("expectedPort");
        QTest::addColumn<QString>("expectedSslMode");
        QTest::newRow("server as written") << "PostgreSQL"
                                           << "5432"
                                           << "require" << true << 5432 << "require";
        // Case and outer spaces are forgiven, and the SSL mode comes back in lower case:
        // "Verify-Full" gives "verify-full".
        QTest::newRow("other case, spaces") << " postgresql "
                                            << " 6543 "
                                            << "Verify-Full" << true << 6543 << "verify-full";
        // Port and SSL mode are read even when the driver is the file.
        QTest::newRow("file") << "SQLite"
                              << "5432"
                              << "allow" << false << 5432 << "allow";
        QTest::newRow("unknown driver") << "MySQL"
                                        << ""
                                        << "" << false << 0 << "prefer";
        QTest::newRow("empty driver") << ""
                                      << ""
                                      << "" << false << 0 << "prefer";
        QTest::newRow("port 0") << "PostgreSQL"
                                << "0"
                                << "prefer" << true << 0 << "prefer";
        // 65535 is the highest port kept. The next row, 65536, gives 0 and is not clamped to
        // 65535.
        QTest::newRow("port 65535") << "PostgreSQL"
                                    << "65535"
                                    << "prefer" << true << 65535 << "prefer";
        QTest::newRow("port 65536") << "PostgreSQL"
                                    << "65536"
                                    << "prefer" << true << 0 << "prefer";
        QTest::newRow("negative port") << "PostgreSQL"
                                       << "-5432"
                                       << "prefer" << true << 0 << "prefer";
        // The whole text has to be a number: "5432a" gives 0, not the leading 5432.
        QTest::newRow("port not a number") << "PostgreSQL"
                                           << "5432a"
                                           << "prefer" << true << 0 << "prefer";
        QTest::newRow("port with a fraction") << "PostgreSQL"
                                              << "5432.5"
                                              << "prefer" << true << 0 << "prefer";
        // Twenty digits exceed even a 64-bit integer, so this row covers a failed conversion,
        // where 65536 converts and is merely out of range.
        QTest::newRow("huge port") << "PostgreSQL"
                                   << "99999999999999999999"
                                   << "prefer" << true << 0 << "prefer";
        QTest::newRow("unknown SSL mode") << "PostgreSQL"
                                          << ""
                                          << "always" << true << 0 << "prefer";
        QTest::newRow("empty SSL mode") << "PostgreSQL"
                                        << ""
                                        << "" << true << 0 << "prefer";
    }
    // The keys are written one by one, not through DatabaseSettings::save, whose typed port could
    // not carry a text such as "5432a".
    void storedTexts() {
        QFETCH(QString, driver);
        QFETCH(QString, port);
        QFETCH(QString, sslMode);
        QFETCH(bool, isServer);
        QFETCH(int, expectedPort);
        QFETCH(QString, expectedSslMode);
        {
            SettingsStore store(iniFile());
            store.setValue("Zelvano", "Database", "Driver", driver);
            store.setValue("Zelvano", "Database", "Host", "db.office.local");
            store.setValue("Zelvano", "Database", "Port", port);
            store.setValue("Zelvano", "Database", "Name", "zelvano");
            store.setValue("Zelvano", "Database", "User", "buh");
            store.setValue("Zelvano", "Database", "SslMode", sslMode);
        }
        SettingsStore store(iniFile());
        const DatabaseLocation location = DatabaseSettings::load(store);
        QCOMPARE(location.driver, isServer ? DatabaseDriver::PostgreSQL : DatabaseDriver::SQLite);
        // Host, name and user are checked in each row: one unusable text must not cost the other
        // fields.
        QCOMPARE(location.server.host, QString("db.office.local"));
        QCOMPARE(location.server.port, expectedPort);
        QCOMPARE(location.server.name, QString("zelvano"));
        QCOMPARE(location.server.user, QString("buh"));
        QCOMPARE(location.server.sslMode, expectedSslMode);
    }
};

// Runs on QCoreApplication, so nothing here may create a widget.
QTEST_GUILESS_MAIN(tst_databasesettings)
#include "tst_databasesettings.moc"
