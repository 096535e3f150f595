#pragma once

#include "data/Database.h"
#include "data/ServerConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

// Another program on the same database file: a second connection that holds a transaction
// (BEGIN EXCLUSIVE keeps readers and writers out; BEGIN IMMEDIATE keeps other writers out)
// until release() or the end of its scope. On a server, another user who holds every table of
// the program locked (ACCESS EXCLUSIVE for "BEGIN EXCLUSIVE", EXCLUSIVE, which lets readers
// in, for "BEGIN IMMEDIATE").
class HeldLock {
public:
    // The database of `where`: the file `path`, or the server database it names.
    HeldLock(const DatabaseLocation& where, const QString& path,
             const QString& begin = QStringLiteral("BEGIN EXCLUSIVE"))
        : m_name(QUuid::createUuid().toString()) {
        if (where.driver == DatabaseDriver::SQLite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(path);
            m_held = db.open() && QSqlQuery(db).exec(begin);
            return;
        }
        QSqlDatabase db = where.server.addQtConnection(m_name);
        const QString mode = begin.contains(QLatin1String("IMMEDIATE"))
                                 ? QStringLiteral("EXCLUSIVE")
                                 : QStringLiteral("ACCESS EXCLUSIVE");
        m_held =
            db.open() &&
            QSqlQuery(db).exec(QStringLiteral("SET search_path TO ") + Database::ServerSchema) &&
            QSqlQuery(db).exec(QStringLiteral("BEGIN")) &&
            QSqlQuery(db).exec(QStringLiteral("LOCK TABLE %1, schema_version IN %2 MODE")
                                   .arg(Database::tableNames().join(QStringLiteral(", ")), mode));
    }
    HeldLock(const QString& path, const QString& begin = QStringLiteral("BEGIN EXCLUSIVE"))
        : m_name(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec(begin);
    }
    ~HeldLock() {
        release(QStringLiteral("ROLLBACK"));
        QSqlDatabase::removeDatabase(m_name);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return m_held; }
    // Runs a statement inside the held transaction.
    bool exec(const QString& sql) {
        return QSqlQuery(QSqlDatabase::database(m_name, false)).exec(sql);
    }
    // Ends the transaction (COMMIT or ROLLBACK) and closes the connection.
    void release(const QString& end = QStringLiteral("COMMIT")) {
        if (!QSqlDatabase::contains(m_name))
            return;
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_held)
            QSqlQuery(db).exec(end);
        m_held = false;
        db.close();
    }

private:
    QString m_name;
    bool m_held = false;
};
