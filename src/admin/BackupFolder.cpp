/*
 * Builds the file names of the backup folder and reads them back into entries for the restore
 * list. The names carry the dates, so no index is kept: list() passes each file name to
 * entryFor(), skips what it rejects, refines the time of daily backups from the file and sorts the
 * rest. No state is shared between calls.
 */
#include "admin/BackupFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString datePart(const QDate& date) {
    return QStringLiteral("%1_%2_%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// The locale is fixed, so the text doesn't follow the system's language. monthName() gives the
// form used inside a date ("5 сентября"); standaloneMonthName() would give "сентябрь".
QString monthName(int month) {
    return QLocale(QLocale::Russian, QLocale::Russia).monthName(month, QLocale::LongFormat);
}

} // namespace

QString BackupFolder::pathIn(const QString& programFolder) {
    return programFolder + QStringLiteral("/backup");
}

QString BackupFolder::dailyName(const QDate& date, Kind kind) {
    return datePart(date) +
           (kind == Kind::Server ? QStringLiteral(".dump") : QStringLiteral(".backup"));
}

QString BackupFolder::beforeRestoreName(const QDateTime& at) {
    return datePart(at.date()) + QStringLiteral("-before-restore-") +
           at.time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".backup");
}

std::optional<BackupEntry> BackupFolder::entryFor(const QString& fileName, Kind kind) {
    static const QRegularExpression daily(
        QStringLiteral("^([0-9]{1,2})_([0-9]{1,2})_([0-9]{4}|[0-9]{2})\\.backup$"));
    static const QRegularExpression kept(QStringLiteral(
        "^([0-9]{1,2})_([0-9]{1,2})_([0-9]{4})-before-restore-([0-9]{2})([0-9]{2})([0-9]{2})"
        "\\.backup$"));
    // A server's replaced database stays on the server: only daily dumps are in the folder.
    static const QRegularExpression dump(
        QStringLiteral("^([0-9]{1,2})_([0-9]{1,2})_([0-9]{4})\\.dump$"));

    BackupEntry entry;
    entry.fileName = fileName;
    QRegularExpressionMatch m;
    if (kind == Kind::Server) {
        m = dump.match(fileName);
    } else {
        // No name fits both patterns: a daily one ends right after the year. The flag also tells
        // below whether groups 4 to 6 exist.
        m = kept.match(fileName);
        entry.beforeRestore = m.hasMatch();
        if (!entry.beforeRestore)
            m = daily.match(fileName);
    }
    if (!m.hasMatch())
        return std::nullopt;

    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const QString yearText = m.captured(3);
    // A two-digit year is one of this century's.
    const int year = yearText.size() == 2 ? 2000 + yearText.toInt() : yearText.toInt();
    // The pattern checks digits only: 31_2_2002.backup matches it and is turned away here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // A daily name has no time of day, so midnight stands until list() finds a better one.
    QTime time(0, 0);
    if (entry.beforeRestore) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    entry.when = QDateTime(date, time);

    // The year is shown as the name spells it: 5_9_02 gives "02" here, while `when` holds 2002.
    const QString day_month_year =
        QStringLiteral("%1 %2 %3").arg(day).arg(monthName(month), yearText);
    if (entry.beforeRestore)
        entry.text = QStringLiteral("Копия перед восстановлением: ") + day_month_year +
                     QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    else
        entry.text = QStringLiteral("Резервная копия базы: ") + day_month_year;
    return entry;
}

BackupFolder::Listing BackupFolder::list(const QString& folder, Kind kind) {
    Listing listing;
    const QDir dir(folder);
    // `found` stays false here, which sets a missing or unreadable folder apart from an empty one.
    if (!dir.exists() || !QFileInfo(folder).isReadable())
        return listing;
    listing.found = true;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        std::optional<BackupEntry> entry = entryFor(file.fileName(), kind);
        if (!entry)
            continue;
        if (!entry->beforeRestore) {
            const QDateTime modified = file.lastModified();
            // 5_9_2002.backup modified that day at 18:30 sorts above a copy kept at 09:30:15;
            // modified on another day, it keeps 00:00 and sorts below, since the date in the name
            // wins.
            if (modified.date() == entry->when.date())
                entry->when.setTime(modified.time());
        }
        listing.entries << *entry;
    }
    // Entries of equal time, such as 5_9_02.backup and 5_9_2002.backup both at midnight, stay in
    // name order.
    std::stable_sort(listing.entries.begin(), listing.entries.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.when > b.when; });
    return listing;
}
