#pragma once

#include "data/ServerConnection.h"

#include <QString>

class SettingsStore;

// Which database the program opens, in the settings store: application "Zelvano", section
// "Database", keys "Driver" ("SQLite" or "PostgreSQL"), "Host", "Port", "Name", "User" and
// "SslMode". No password is ever stored: libpq takes it from the user's password file or
// service file.
namespace DatabaseSettings {

inline const QString Section = QStringLiteral("Database");
inline const QString DriverKey = QStringLiteral("Driver");
inline const QString HostKey = QStringLiteral("Host");
inline const QString PortKey = QStringLiteral("Port");
inline const QString NameKey = QStringLiteral("Name");
inline const QString UserKey = QStringLiteral("User");
inline const QString SslModeKey = QStringLiteral("SslMode");

inline const QString SQLiteValue = QStringLiteral("SQLite");
inline const QString PostgreSQLValue = QStringLiteral("PostgreSQL");

// The stored location. A missing or unknown driver is SQLite (the file in the program folder,
// as before the setting existed); a port outside 1..65535 is 0 (libpq's default); an unknown
// SSL mode is "prefer".
DatabaseLocation load(const SettingsStore& store);
// Stores every part of the location, the server's too while SQLite is chosen, so that a
// server once typed is there again when the user goes back to it.
void save(SettingsStore& store, const DatabaseLocation& location);

// The driver as stored ("SQLite", "PostgreSQL").
QString driverText(DatabaseDriver driver);
// A port typed or stored as text: 1..65535, or 0 for an empty or unusable text.
int portFromText(const QString& text);

} // namespace DatabaseSettings
