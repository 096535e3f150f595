/*
 * Turns the SQL script built into the program into statement lists, looks up tables and columns in
 * them, and rewrites them for PostgreSQL. The text goes from sql() through split() to
 * statements(), and the lookups match patterns against that list, so they depend on how the script
 * is written. The script is read and cut again on each such call; only the table list is kept, and
 * it comes from SQLite running the script in memory. Both kinds of database are made through
 * run(), which executes the statements in order and stops at the first failure.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/FileErrorText.h"
#include "data/SearchIndex.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

QString Schema::sql() {
    QFile file(QStringLiteral(":/data/schema.sql"));
    // An unreadable resource gives an empty text, which split() turns into an empty list, and
    // run() reports that list as an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Scans once, with `quote` holding the open quote character or null. A doubled quote inside a
// literal closes and reopens it at once, so 'it''s; ok' stays in one piece.
QStringList Schema::split(const QString& script) {
    QStringList result;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Reached only outside quotes, so a "--" within a literal is kept. The skip stops on the
        // line break and the loop's own ++i steps over it; a line break is put back so that the
        // words on either side of the comment don't run together.
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n')
                ++i;
            current += '\n';
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            current += c;
        } else if (c == ';') {
            // Blank pieces, as between two semicolons, are dropped.
            if (!current.trimmed().isEmpty())
                result << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last statement needs no closing semicolon.
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

QStringList Schema::statements() {
    return split(sql());
}

QStringList Schema::statementsOf(const QString& table) {
    // Group 1 is the table of a CREATE TABLE, group 2 the table an index is on; the group that
    // took no part is empty. Keywords match in any case, but the table name is compared exactly
    // and must directly follow TABLE or ON.
    static const QRegularExpression creates(
        QStringLiteral(
            "^CREATE\\s+(?:TABLE\\s+(\\w+)|(?:UNIQUE\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (const QString& statement : statements()) {
        const QRegularExpressionMatch match = creates.match(statement);
        if (match.hasMatch() && (match.captured(1) == table || match.captured(2) == table))
            result << statement;
    }
    return result;
}

namespace {

// The column definitions of a CREATE TABLE statement, cut at the commas outside brackets and
// quotes; empty for any other statement. *table receives the table's name.
QStringList columnParts(const QString& statement, QString* table, QString* head = nullptr) {
    static const QRegularExpression create(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = create.match(statement);
    if (!match.hasMatch())
        return {};
    *table = match.captured(1);
    // The head runs through the opening bracket, so a caller can append rewritten columns and a
    // closing bracket.
    if (head)
        *head = match.captured(0);
    const qsizetype start = match.capturedEnd();
    // The last bracket closes the column list; brackets before it belong to the definitions.
    const qsizetype end = statement.lastIndexOf(QLatin1Char(')'));
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    // For "(a TEXT DEFAULT 'x,y', b NUMERIC(5,2))" the comma in the literal and the one at depth 1
    // don't cut, which leaves two parts. The comma that does cut is skipped and not copied.
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = statement[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts << current.simplified();
            current.clear();
            continue;
        }
        current += c;
    }
    // No comma follows the last column, so it is added here. A matched CREATE TABLE therefore
    // gives at least one part, and callers take an empty list to mean another kind of statement.
    parts << current.simplified();
    return parts;
}

} // namespace

QString Schema::columnDefinition(const QString& table, const QString& column) {
    for (const QString& statement : statements()) {
        QString name;
        const QStringList parts = columnParts(statement, &name);
        if (parts.isEmpty() || name != table)
            continue;
        for (const QString& part : parts) {
            // The first word of a part is the column name; simplified() has already made the gaps
            // single spaces.
            if (part.section(QLatin1Char(' '), 0, 0) == column)
                return part;
        }
        return {};
    }
    return {};
}

int Schema::version() {
    static const QRegularExpression pragma(
        QStringLiteral("^PRAGMA\\s+user_version\\s*=\\s*(\\d+)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : statements()) {
        const QRegularExpressionMatch match = pragma.match(statement);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

bool Schema::isDateColumn(const QString& table, const QString& column) {
    // Table and column are matched together, since a name such as "data" means a date only in the
    // table listed. A date column missing here would stay TEXT on the server.
    static const QList<QPair<QString, QString>> dates = {
        {QStringLiteral("payment"), QStringLiteral("data_plat")},
        {QStringLiteral("contractor"), QStringLiteral("data")},
        {QStringLiteral("org_info"), QStringLiteral("reg_date")},
        {QStringLiteral("bic_directory"), QStringLiteral("directory_date")},
        {QStringLiteral("payment"), QStringLiteral("bank_date")},
        {QStringLiteral("statement"), QStringLiteral("date_from")},
        {QStringLiteral("statement"), QStringLiteral("date_to")},
        {QStringLiteral("statement"), QStringLiteral("imported_on")},
        {QStringLiteral("statement_doc"), QStringLiteral("doc_date")},
        {QStringLiteral("statement_doc"), QStringLiteral("bank_date")}};
    return dates.contains({table, column});
}

namespace {

// A column definition of the script as the server has it: ids as identity columns, money as
// numeric(17,2), dates as date, the rest as it stands.
QString serverColumn(const QString& table, const QString& part) {
    static const QRegularExpression key(QStringLiteral("^INTEGER PRIMARY KEY AUTOINCREMENT$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression real(QStringLiteral("^REAL\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression text(QStringLiteral("^TEXT\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only the leading type word is replaced for money and dates; what follows, such as NOT NULL
    // or a default, is carried over and must be valid in PostgreSQL too. BY DEFAULT lets an insert
    // supply its own id.
    const QString name = part.section(QLatin1Char(' '), 0, 0);
    QString type = part.section(QLatin1Char(' '), 1);
    if (key.match(type).hasMatch())
        type = QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    else if (real.match(type).hasMatch())
        type.replace(real, QStringLiteral("numeric(17,2)"));
    else if (Schema::isDateColumn(table, name))
        type.replace(text, QStringLiteral("date"));
    return name + QLatin1Char(' ') + type;
}

} // namespace

QString Schema::serverStatement(const QString& statement) {
    // Matches only a non-unique index that ends with its column list. A unique index passes
    // unchanged, because adding the id would make every key distinct and the constraint empty.
    static const QRegularExpression plainIndex(
        QStringLiteral("^CREATE\\s+INDEX\\s+\\w+\\s+ON\\s+\\w+\\s*\\(([^)]*)\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString table;
    QString head;
    const QStringList parts = columnParts(statement, &table, &head);
    if (parts.isEmpty()) {
        // An SQLite index ends with the row id, which keeps the rows of one key in id order;
        // the server's index is given the id for the same order.
        const QRegularExpressionMatch index = plainIndex.match(statement);
        // "CREATE INDEX i ON t (a, b)" becomes "CREATE INDEX i ON t (a, b, id)": the text up to
        // the first column, the columns, then the id.
        return index.hasMatch() ? statement.left(index.capturedStart(1)) + index.captured(1) +
                                      QStringLiteral(", id)")
                                : statement;
    }
    QStringList columns;
    for (const QString& part : parts)
        columns << serverColumn(table, part);
    return head + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString Schema::journalIndexStatement(bool server) {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ") + JournalIndex +
           (server ? QStringLiteral(" ON payment (data_plat, isdelete, id_org, id)")
                   : QStringLiteral(" ON payment (data_plat, isdelete, id_org)"));
}

QString Schema::serverColumnDefinition(const QString& table, const QString& column) {
    const QString definition = columnDefinition(table, column);
    // An empty definition is returned as it is: serverColumn() would make a single space of it,
    // and the upgrade's isEmpty() test for an unknown column would miss that.
    return definition.isEmpty() ? definition : serverColumn(table, definition);
}

QStringList Schema::serverStatements() {
    QStringList result;
    for (const QString& statement : statements()) {
        if (!statement.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
            result << serverStatement(statement);
    }
    // The journal's covering index from the start, so that a role with read rights only counts
    // through it too.
    result << journalIndexStatement(true);
    result << QStringLiteral("CREATE TABLE schema_version (version integer NOT NULL)");
    result << QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version());
    return result;
}

bool Schema::apply(QSqlDatabase& db, QString* error) {
    return run(db, statements(), error);
}

// Opens no transaction, so statements that ran before a failure are undone only if the caller has
// one open and rolls it back.
bool Schema::run(QSqlDatabase& db, const QStringList& list, QString* error) {
    // Without this, a script that could not be read would pass as a success that made no tables.
    if (list.isEmpty()) {
        if (error)
            *error = QStringLiteral("Описание таблиц базы данных недоступно.");
        return false;
    }
    for (const QString& statement : list) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            if (error)
                *error = DatabaseErrorText(q.lastError());
            // The statement goes to the log only; *error gets the engine's reason without it.
            qWarning().noquote() << "SQL failed:" << q.lastError().text() << "--" << statement;
            return false;
        }
    }
    return true;
}

const QList<QPair<QString, QStringList>>& Schema::tables() {
    static const QList<QPair<QString, QStringList>> cached = [] {
        // Let SQLite read the script: an in-memory database made from it lists the tables and
        // their columns exactly as a file made from it will have them.
        static QAtomicInteger<int> counter;
        const QString name = QStringLiteral("zelvano-schema-%1").arg(counter.fetchAndAddRelaxed(1));
        QList<QPair<QString, QStringList>> list;
        {
            // The inner block ends the connection handle and its queries before removeDatabase(),
            // which Qt requires to be called with none of them left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open() && apply(db)) {
                QSqlQuery tablesQuery(db);
                // Names starting with sqlite_ are SQLite's own, such as the sqlite_sequence table
                // that AUTOINCREMENT brings. Rowid order is the order of creation, so it follows
                // the script.
                tablesQuery.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'table' AND name NOT LIKE 'sqlite_%' ORDER BY "
                                                "rowid"));
                QStringList names;
                while (tablesQuery.next())
                    names << tablesQuery.value(0).toString();
                for (const QString& table : names) {
                    QSqlQuery info(db);
                    info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
                    QStringList columns;
                    // Field 1 of a table_info row is the column's name.
                    while (info.next())
                        columns << info.value(1).toString();
                    list.append({table, columns});
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return list;
    }();
    return cached;
}

QStringList Schema::columnsOf(const QString& table) {
    for (const auto& entry : tables()) {
        if (entry.first == table)
            return entry.second;
    }
    return {};
}

bool Schema::makeServerSchema(QSqlDatabase& db, QString* error) {
    // SET LOCAL lasts until the end of the current transaction, so the caller must have one open;
    // the later statements name their tables without a schema and rely on this path. CREATE SCHEMA
    // fails if the schema exists, so nothing is added to an existing one.
    for (const QString& sql :
         {QStringLiteral("CREATE SCHEMA ") + Database::ServerSchema,
          QStringLiteral("SET LOCAL search_path TO ") + Database::ServerSchema}) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            qWarning().noquote() << "SQL failed:" << q.lastError().text() << "--" << sql;
            if (error)
                *error = DatabaseErrorText(q.lastError());
            return false;
        }
    }
    if (!Schema::run(db, Schema::serverStatements(), error))
        return false;
    // A notice that comes with success is only logged, and the result stays true.
    QString notice;
    if (!SearchIndex::create(db, true, error, &notice))
        return false;
    if (!notice.isEmpty())
        qWarning().noquote() << notice;
    return true;
}
