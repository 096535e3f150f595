#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One file of the backup folder that can be restored.
struct BackupEntry {
    QString fileName; // the name in the backup folder, the key of the entry
    QString text;     // what the restore list shows
    QDateTime when;   // when it was made, for the order of the list
    bool beforeRestore = false;
};

// The backup folder beside the database and the names of its files: one backup a day,
// day_month_year.backup (5_9_2002.backup; old files may have a two-digit year, 5_9_02.backup),
// and the copies of the database kept before a restore replaced it,
// day_month_year-before-restore-hhmmss.backup.
//
// A database on a PostgreSQL server is backed up by pg_dump into day_month_year.dump files
// of the same folder. The two kinds never mix: each is listed, and restored, only for its own
// kind of database.
class BackupFolder {
public:
    enum class Kind { File, Server };

    // programFolder + "/backup".
    static QString pathIn(const QString& programFolder);

    // "5_9_2002.backup" ("5_9_2002.dump" for a server): day, month and a four-digit year
    // without leading zeros.
    static QString dailyName(const QDate& date, Kind kind = Kind::File);
    // "5_9_2002-before-restore-093015.backup".
    static QString beforeRestoreName(const QDateTime& at);

    // What the restore list says of a file name; nothing for a name that follows none of the
    // kind's patterns or names no real date.
    static std::optional<BackupEntry> entryFor(const QString& fileName, Kind kind = Kind::File);

    struct Listing {
        bool found = false; // the folder could be read
        QList<BackupEntry> entries;
    };
    // The restorable files of the kind in the folder, newest first. A daily backup's time of
    // day is its file's modification time when that falls on its day.
    static Listing list(const QString& folder, Kind kind = Kind::File);
};
