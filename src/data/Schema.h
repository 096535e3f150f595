#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// schema.sql, built into the program as the resource :/data/schema.sql: the tables of the
// database file with their columns in order.
class Schema {
public:
    // The script's text.
    static QString sql();
    // The script cut into single statements, without comments.
    static QStringList statements();
    // Every table of the script with its column names in ordinal order, in script order.
    static const QList<QPair<QString, QStringList>>& tables();
    // The columns of one table of the script; empty for a table it does not have.
    static QStringList columnsOf(const QString& table);
    // The statements of the script that make one table: its CREATE TABLE and the CREATE INDEX
    // statements on it, in script order. An upgrade step that adds a table runs these.
    static QStringList statementsOf(const QString& table);
    // The definition of one column as the script's CREATE TABLE gives it ("kpp TEXT DEFAULT
    // ''"); empty when the table or the column is not in the script. An upgrade step that adds
    // a column to an older table runs ALTER TABLE ... ADD COLUMN with it.
    static QString columnDefinition(const QString& table, const QString& column);
    // The version the script sets (its PRAGMA user_version).
    static int version();
    // The date columns of the script's tables (ISO text in the file, `date` on a server).
    static bool isDateColumn(const QString& table, const QString& column);
    // The script for a PostgreSQL database, to run with the search path set to the program's
    // schema: the same tables and columns in the same order, ids as identity columns, money as
    // numeric(17,2), dates as date, and the version in the table schema_version.
    static QStringList serverStatements();
    // The journal's covering index, so that its count reads the index alone: a database made
    // by the program has it from the start, and an older file is given it at the journal's
    // first open. SQLite's index ends with the row id by itself; the server's is given it.
    static inline const QString JournalIndex = QStringLiteral("payment_journal");
    static QString journalIndexStatement(bool server);
    // One statement of the script (a CREATE TABLE or CREATE INDEX) as the server runs it.
    static QString serverStatement(const QString& statement);
    // columnDefinition() as the server has it ("sum numeric(17,2) NOT NULL DEFAULT 0").
    static QString serverColumnDefinition(const QString& table, const QString& column);
    // Runs statements on an open connection, stopping at the first failure (described in
    // *error).
    static bool run(QSqlDatabase& db, const QStringList& statements, QString* error = nullptr);
    // Runs the script on an open, empty connection. On failure returns false and describes
    // the failure in *error.
    static bool apply(QSqlDatabase& db, QString* error = nullptr);
    // Cuts an SQL script into statements at the semicolons outside quotes; comments
    // ("-- ..." to the end of the line) are dropped.
    static QStringList split(const QString& script);
};
