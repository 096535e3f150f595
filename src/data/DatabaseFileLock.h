#pragma once

#include <QString>

// The lock that tells programs on the same database file about one another. SQLite's own
// locks last only for a transaction, so they cannot say whether another program has the file
// open; this one lasts as long as the file is open.
//
// It is a flock() on a companion file beside the database, "<database>.lock", created
// readable and writable by its owner only. Every program that opens the database holds it
// shared; the restore of a backup, which puts a new file in the database's place, holds it
// exclusively, so it goes ahead only when no other program has the file open and no program
// opens the file while the new one is being put in place.
//
// The lock belongs to one open file description: a second lock in the same process is another
// holder, as a second program would be. The descriptor is not inherited by child processes.
class DatabaseFileLock {
public:
    enum class Kind { Shared, Exclusive };
    enum class Outcome {
        Held,  // the lock is held
        Busy,  // another program holds it in a way that excludes this one
        Failed // the lock file could not be made or opened; the reason is in *error
    };

    DatabaseFileLock() = default;
    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock&) = delete;
    DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

    // The companion file of a database: database + ".lock".
    static QString pathFor(const QString& database);

    // Takes the lock of `database`, waiting up to `waitMs` while another holder keeps it from
    // this one. A lock held before is given up first.
    Outcome take(const QString& database, Kind kind, int waitMs, QString* error = nullptr);
    bool isHeld() const { return m_fd >= 0; }

    // Gives the lock up; the file stays for the next program.
    void release();
    // Gives the lock up after an open that was refused: when this lock made the file and no
    // other program holds it, the file goes too, so that a refused open leaves the folder as
    // it was.
    void abandon();

private:
    int m_fd = -1;
    QString m_path;
    bool m_made = false;
};
