#pragma once

#include <QString>
#include <functional>

class QFile;

// The file work of backup and restore. A file is never written in place: the new content goes
// to a new file beside it, is synced to the disk and only then renamed over the old name, so a
// copy that fails halfway leaves the old file as it was. Files made here are readable and
// writable by their owner only, the backup folder is its owner's only.
//
// Every function returns false on failure and puts the reason, in Russian, into *error.
class BackupFiles {
public:
    enum class Replace { Existing, Never };

    // Creates the backup folder when it is missing and gives it owner-only permissions. A
    // folder that is a symbolic link is refused, the link and what it points to left alone.
    static bool prepareFolder(const QString& folder, QString* error);
    // Whether the disk of `folder` has room for `bytes` more.
    static bool hasRoom(const QString& folder, qint64 bytes, QString* error);

    // Copies the file `source` to `target`. With Replace::Never an existing target is left
    // alone and the copy fails.
    static bool copyFile(const QString& source, const QString& target, Replace replace,
                         QString* error);

    // Writes the bytes of `source` into the existing file `path` (not synced).
    static bool copyInto(const QString& source, const QString& path, QString* error);

    // A consistent copy of the closed database file `database` to `target` (replacing it).
    // When SQLite's journal or write-ahead log lies beside the file (another program has it
    // open, or a write was interrupted), the file alone is not the whole database: SQLite
    // itself then writes the copy, with what the journal or log holds.
    static bool copyDatabase(const QString& database, const QString& target, QString* error);

    // Keeps the file `source` also under the name `target` without reading it (a hard link,
    // so it works for a file that cannot be read, and takes no room), owner-only; where the
    // disk cannot link, a copy. An existing `target` is never replaced.
    static bool keep(const QString& source, const QString& target, QString* error);

    // Whether a journal or write-ahead log of SQLite lies beside the database file.
    static bool hasJournal(const QString& database);

    // Makes a new file beside `target`, lets `fill` write it (`fill` gets the path of the
    // still empty, closed file), syncs it and renames it to `target`. On failure the new file
    // is removed and `target` is untouched.
    using Fill = std::function<bool(const QString& newPath, QString* error)>;
    static bool writeBeside(const QString& target, Replace replace, const Fill& fill,
                            QString* error);

    // Creates a new empty file beside `target`, owner-only; its path, or empty (then *error).
    static QString newFileBeside(const QString& target, QString* error);
    // Flushes the file's content to the disk.
    static bool sync(const QString& path, QString* error);
    // Renames `from` to `to`, replacing `to` or not, and syncs the folder.
    static bool rename(const QString& from, const QString& to, Replace replace, QString* error);
};
