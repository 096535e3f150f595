/*
 * Loads a directory file in two steps, reading it completely and then replacing the stored
 * directory, and joins the progress of both into one scale from 0 to 100. A file that cannot be
 * read ends the run before the database is touched.
 */
#include "reference/BicDirectoryLoad.h"

#include "reference/BicDirectoryRecords.h"
#include "reference/Ed807Reader.h"

QString BicDirectoryLoad::summary(qsizetype count, const QDate& date) {
    return QStringLiteral("Загружено банков: %1 (дата справочника %2)")
        .arg(count)
        .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
}

BicDirectoryLoad::Result BicDirectoryLoad::run(Database& db, const QString& path,
                                               const Progress& progress) {
    Result result;
    // Reading takes the first half of the way, writing the second.
    const Ed807Reader::Result read = Ed807Reader::readFile(
        path, [&](int percent) { return !progress || progress(percent / 2); });
    if (!read.ok()) {
        result.message = read.error;
        return result;
    }
    QString error;
    const bool written = BicDirectoryRecords::replace(
        db, read.date, read.entries, &error, [&](qsizetype done, qsizetype total) {
            // Maps the rows written to 50 to 100: with 1000 entries, 256 rows give 50 + 12 = 62.
            // qMax() avoids a division by zero when the total is 0.
            return !progress || progress(50 + int(done * 50 / qMax<qsizetype>(total, 1)));
        });
    if (!written) {
        result.message = error;
        return result;
    }
    // The answer is ignored, as the new directory is already committed and can no longer be
    // stopped.
    if (progress)
        progress(100);
    result.ok = true;
    result.count = read.entries.size();
    result.date = read.date;
    result.message = summary(result.count, result.date);
    return result;
}
