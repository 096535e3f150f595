/*
 * Translates between a DatabaseLocation and text entries of the settings store. load and save go
 * through the same root, section and keys, so each reads what the other wrote. Neither reports an
 * error: an unusable entry is replaced by a default on the way in, and an unknown SSL mode also on
 * the way out.
 */
#include "settings/DatabaseSettings.h"

#include "settings/SettingsStore.h"

namespace DatabaseSettings {

QString driverText(DatabaseDriver driver) {
    return driver == DatabaseDriver::PostgreSQL ? PostgreSQLValue : SQLiteValue;
}

int portFromText(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // The range is checked as well as the parse: "70000" is a valid int but still gives 0, just as
    // "54x" does.
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

DatabaseLocation load(const SettingsStore& store) {
    const auto text = [&store](const QString& key) {
        return store.value(SettingsPaths::Root, Section, key).trimmed();
    };
    DatabaseLocation location;
    // Any other text, empty included, leaves the driver as DatabaseLocation initialises it.
    if (text(DriverKey).compare(PostgreSQLValue, Qt::CaseInsensitive) == 0)
        location.driver = DatabaseDriver::PostgreSQL;
    location.server.host = text(HostKey);
    location.server.port = portFromText(text(PortKey));
    location.server.name = text(NameKey);
    location.server.user = text(UserKey);
    // A mode written by hand in capitals still means that mode, not a weaker one.
    const QString mode = text(SslModeKey).toLower();
    location.server.sslMode = ServerConnection::isSslMode(mode) ? mode : QStringLiteral("prefer");
    return location;
}

void save(SettingsStore& store, const DatabaseLocation& location) {
    const auto put = [&store](const QString& key, const QString& value) {
        store.setValue(SettingsPaths::Root, Section, key, value);
    };
    const ServerConnection& server = location.server;
    put(DriverKey, driverText(location.driver));
    put(HostKey, server.host);
    // Port 0 is written as empty text, which portFromText turns back into 0.
    put(PortKey, server.port > 0 ? QString::number(server.port) : QString());
    put(NameKey, server.name);
    put(UserKey, server.user);
    put(SslModeKey,
        ServerConnection::isSslMode(server.sslMode) ? server.sslMode : QStringLiteral("prefer"));
    store.sync();
}

} // namespace DatabaseSettings
