#pragma once

#include "TestServer.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"

#include <QTemporaryDir>

// A new database made from the schema for one test: a file in a temporary folder, or, when the
// run asks for the server (ZELVANO_TEST_BACKEND=postgresql), a new database on the test server.
// The same record tests thus run on both engines. Header-only and core-only.
class TestDatabase {
public:
    TestDatabase() = default;
    // A server database goes with the test, so that a run does not leave hundreds behind.
    ~TestDatabase() {
        if (!m_server.isEmpty())
            TestServer::dropDatabase(m_server);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Makes the database (with demo data when asked) and opens it on `db`. False with the
    // reason in *error.
    bool make(Database& db, const DatabaseMaker::Options& options = {}, QString* error = nullptr) {
        QString why;
        if (TestServer::wanted()) {
            why = TestServer::problem();
            if (why.isEmpty()) {
                m_server = TestServer::freshDatabase(&why);
                if (!m_server.isEmpty() &&
                    DatabaseMaker::makeServer(TestServer::connection(m_server), options, &why) ==
                        DatabaseMaker::Result::Created)
                    why.clear();
                else if (why.isEmpty())
                    why = QStringLiteral("the tables could not be made");
            }
        } else if (!DatabaseMaker::create(Database::pathIn(m_dir.path()), options, &why)) {
            if (why.isEmpty())
                why = QStringLiteral("the file could not be made");
        }
        if (why.isEmpty()) {
            if (const DbResult<void> opened = open(db); !opened)
                why = opened.error().description;
        }
        if (error)
            *error = why;
        return why.isEmpty();
    }
    // Opens the database made by make() on another connection (another user's, say).
    DbResult<void> open(Database& db) const {
        if (!m_server.isEmpty())
            return db.connectServer(TestServer::connection(m_server));
        return db.connect(m_dir.path());
    }
    bool onServer() const { return !m_server.isEmpty(); }
    // The server database's name; empty for a file.
    QString serverName() const { return m_server; }
    // The file's folder (a temporary one, also there for a server database).
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_server;
};
