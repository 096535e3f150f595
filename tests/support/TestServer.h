#pragma once

#include "data/ServerConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>
#include <atomic>

// The PostgreSQL server of the test run, started by the CTest fixture PgServer
// (tests/support/pg-test-server). A test registered with zelvano_on_postgresql runs a second
// time with ZELVANO_TEST_BACKEND=postgresql; one registered with zelvano_needs_postgresql uses the
// server whatever its backend. Both find the server through ZELVANO_TEST_PG_DIR/server.env.
// The superuser "postgres" is trusted on the server's Unix socket; TCP on 127.0.0.1 asks for a
// password and offers TLS. A server that is not there is a failure, never a reason to skip.
// Header-only and core-only (QtCore and QtSql), for the tests with and without windows.
namespace TestServer {

// The run asks for the PostgreSQL backend.
inline bool wanted() {
    return qEnvironmentVariable("ZELVANO_TEST_BACKEND") == QLatin1String("postgresql");
}

// The fixture's folder, empty when the test was not given the server.
inline QString folder() {
    return qEnvironmentVariable("ZELVANO_TEST_PG_DIR");
}

namespace detail {
inline QString serverEnv(const QString& key) {
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    QFile file(dir + QStringLiteral("/server.env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    const QString prefix = key + QLatin1Char('=');
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

inline QString nextName(const char* prefix) {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}
} // namespace detail

// The server's Unix socket folder and its port (the same for the socket and for TCP).
inline QString socketDir() {
    return detail::serverEnv(QStringLiteral("PGHOST"));
}
inline int port() {
    return detail::serverEnv(QStringLiteral("PGPORT")).toInt();
}

// Why the server cannot be used; empty when it can be.
inline QString problem() {
    if (folder().isEmpty())
        return QStringLiteral("ZELVANO_TEST_PG_DIR is not set: register the test with "
                              "zelvano_on_postgresql or zelvano_needs_postgresql");
    if (socketDir().isEmpty() || port() <= 0)
        return QStringLiteral("no running server: %1/server.env is missing (did pg_server_start "
                              "fail?)")
            .arg(folder());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's QPSQL driver is missing (Debian package libqt6sql6-psql)");
    return {};
}

// The connection to `dbname` as `user` over the server's Unix socket.
inline ServerConnection connection(const QString& dbname,
                                   const QString& user = QStringLiteral("postgres")) {
    ServerConnection server;
    server.host = socketDir();
    server.port = port();
    server.name = dbname;
    server.user = user;
    server.sslMode = QStringLiteral("prefer");
    return server;
}

// The connection to `dbname` as `user` over TCP to 127.0.0.1: a password is asked for (libpq
// finds it in PGPASSFILE) and TLS is offered.
inline ServerConnection tcpConnection(const QString& dbname, const QString& user) {
    ServerConnection server = connection(dbname, user);
    server.host = QStringLiteral("127.0.0.1");
    return server;
}

// Runs `work(db)` on a connection of its own as the superuser to `dbname`, then removes the
// connection. False with the reason in *error when the server could not be reached or `work`
// failed (it sets *error itself then).
template <typename Work> bool asSuperuser(const QString& dbname, QString* error, Work work) {
    QString why = problem();
    bool ok = false;
    if (why.isEmpty()) {
        const QString name = detail::nextName("zelvano_test_admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(socketDir());
            db.setPort(port());
            db.setDatabaseName(dbname);
            db.setUserName(QStringLiteral("postgres"));
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (!db.open())
                why = QStringLiteral("cannot connect to %1 on %2:%3: %4")
                          .arg(dbname, socketDir())
                          .arg(port())
                          .arg(db.lastError().text());
            else
                ok = work(db, &why);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!ok && error)
        *error = why;
    return ok;
}

// Runs `sql` (one or more statements) as the superuser on `dbname`: for roles, grants and the
// like.
inline bool adminExec(const QString& dbname, const QString& sql, QString* error) {
    return asSuperuser(dbname, error, [&](QSqlDatabase& db, QString* why) {
        QSqlQuery query(db);
        if (query.exec(sql))
            return true;
        *why = QStringLiteral("%1: %2").arg(sql, query.lastError().text());
        return false;
    });
}

// The statements that make `role` a login role with read rights only on the program's tables
// (with a password when one is given), dropping an older role of that name first.
inline QString readOnlyRole(const QString& role, const QString& password = {}) {
    return QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN%2; "
                          "GRANT USAGE ON SCHEMA zelvano TO %1; "
                          "GRANT SELECT ON ALL TABLES IN SCHEMA zelvano TO %1")
        .arg(role, password.isEmpty() ? QString() : " PASSWORD '" + password + "'");
}

// Creates a new, empty database with a name of its own and returns the name; empty, with the
// reason in *error, when it could not.
inline QString freshDatabase(QString* error) {
    QString created;
    asSuperuser(QStringLiteral("postgres"), error, [&](QSqlDatabase& db, QString* why) {
        // A name left by an earlier process of the same id is passed over.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name = detail::nextName("zt");
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("CREATE DATABASE %1")
                               .arg(db.driver()->escapeIdentifier(name, QSqlDriver::TableName)))) {
                created = name;
                return true;
            }
            if (query.lastError().nativeErrorCode() != QLatin1String("42P04")) {
                *why = QStringLiteral("CREATE DATABASE %1: %2").arg(name, query.lastError().text());
                return false;
            }
        }
        *why = QStringLiteral("no free database name");
        return false;
    });
    return created;
}

// Drops a database, closing the connections still open to it.
inline bool dropDatabase(const QString& name, QString* error = nullptr) {
    return asSuperuser(QStringLiteral("postgres"), error, [&](QSqlDatabase& db, QString* why) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                           .arg(db.driver()->escapeIdentifier(name, QSqlDriver::TableName))))
            return true;
        *why = QStringLiteral("DROP DATABASE %1: %2").arg(name, query.lastError().text());
        return false;
    });
}

} // namespace TestServer
