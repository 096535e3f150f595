#pragma once

#include "TestDatabase.h"

// One database several users work on at once: every user (a test's connection, a thread's, a
// second program's) opens it with open(). It is a file, or a server database when the run asks
// for the server (TestDatabase). Header-only and core-only.
class SharedDatabase {
public:
    SharedDatabase() {
        Database maker;
        m_made = m_database.make(maker, {}, &m_why);
    }

    // The empty database (schema only) was made.
    bool made() const { return m_made; }
    // Why it was not.
    const QString& why() const { return m_why; }
    // Opens another connection to it (another user's).
    DbResult<void> open(Database& db) const { return m_database.open(db); }
    // Where it is: a file in folder(), or the server database serverName().
    const TestDatabase& database() const { return m_database; }

private:
    TestDatabase m_database;
    QString m_why;
    bool m_made = false;
};
