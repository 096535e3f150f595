#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Makes a new database file from schema.sql, with whatever rows the caller adds.
//
// A file that is already there is never touched. The new file is written under a temporary
// name in the same folder, made readable and writable by its owner only, and renamed into
// place only when it is complete, so a failure leaves nothing behind.
class DatabaseFileMaker {
public:
    enum class Result {
        Created, // the file has been made
        Exists,  // a file (or anything else) is already at the path; it was left alone
        Failed   // nothing was made; *error says why
    };
    // Adds rows to the new, open file; false with the reason.
    using Fill = std::function<bool(QSqlDatabase& db, QString* error)>;

    // Makes the database file `path` (a file path, not a folder): the schema, the rows of
    // `fill` when there is one, the journal's covering index once the rows are in.
    static Result make(const QString& path, const Fill& fill = {}, QString* error = nullptr);
};
