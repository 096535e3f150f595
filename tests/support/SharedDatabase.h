#pragma once

#include "data/Database.h"
#include "data/DatabaseMaker.h"

#include <QTemporaryDir>

// One database several users work on at once: every user (a test's connection, a thread's, a
// second program's) opens it with open(). The database is made here and only here, so the tests
// built on it can be pointed at another engine by changing this class alone. Header-only and
// core-only.
class SharedDatabase {
public:
    SharedDatabase() : m_made(m_dir.isValid() && DatabaseMaker::create(path())) {}

    // The empty database (schema only) was made.
    bool made() const { return m_made; }
    // Opens another connection to it (another user's).
    DbResult<void> open(Database& db) const { return db.connectFile(path()); }
    QString path() const { return Database::pathIn(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    bool m_made;
};
