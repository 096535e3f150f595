#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Where the program's database is: the embedded SQLite file my_database.mdb in the program
// folder (the default), or a database on a PostgreSQL server shared by an office.
enum class DatabaseDriver { SQLite, PostgreSQL };

// A PostgreSQL server and database, as libpq takes them. No password is ever held here: libpq
// finds it in the user's password file (~/.pgpass or PGPASSFILE) or service file, as
// PostgreSQL's own tools do.
struct ServerConnection {
    QString host;                               // a host name, an address or a Unix socket folder;
                                                // empty: libpq's default
    int port = 0;                               // 0: libpq's default (5432)
    QString name;                               // the database
    QString user;                               // empty: libpq's default (the login name)
    QString sslMode = QStringLiteral("prefer"); // libpq's sslmode: TLS when the server offers it

    // Reads a libpq connection string ("host=... port=... dbname=... user=... sslmode=...").
    // Keys other than these, a password and the URI form ("postgresql://...") are refused with
    // a Russian reason in *error, which never quotes a password.
    static std::optional<ServerConnection> parse(const QString& connInfo, QString* error);
    // The connection string of these settings, without a password.
    QString connInfo() const;
    // How messages name the database: "name на host:port".
    QString description() const;
    // A Qt connection named `connectionName` to this database, set up but not opened: no
    // password, sslmode as set ("prefer" when unknown), a 10 s connect timeout.
    QSqlDatabase addQtConnection(const QString& connectionName) const;
    // The sslmode values libpq accepts.
    static bool isSslMode(const QString& mode);

    bool operator==(const ServerConnection&) const = default;
};

// The database the program opens: the driver and, for PostgreSQL, the server.
struct DatabaseLocation {
    DatabaseDriver driver = DatabaseDriver::SQLite;
    ServerConnection server;
};
