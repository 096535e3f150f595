#include "admin/ServerBackup.h"

#include "data/FileErrorText.h"

#include "admin/BackupFiles.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace {

// The server's table of the schema version, beside the tables of schema.sql.
const QString VersionTable = QStringLiteral("schema_version");
// What the checks of a restore put before their own messages, to tell them from the server's.
const QString CheckMark = QStringLiteral("zelvano-check: ");

bool setError(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A tool's run: how it ended and what it wrote.
struct Run {
    bool ok = false;   // started and exited with 0
    QString failure;   // why not: its messages, or why it did not start or ended
    QByteArray output; // its standard output, when asked for
};

// Runs `program` with `args` and waits for it; the windows repaint meanwhile while clicks and
// keys wait, as in the backup wizard's pauses. Its standard input is empty; its output is kept
// when `keepOutput`, else dropped.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
        bool keepOutput = false) {
    Run result;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(-1)) {
        result.failure = QStringLiteral("Не удается запустить программу %1: %2")
                             .arg(native(program), FileErrorText(process.errorString()));
        return result;
    }
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        process.waitForFinished(-1);
    }
    const QString messages = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (keepOutput)
        result.output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit)
        result.failure = messages.isEmpty() ? QStringLiteral("программа %1 завершилась аварийно.")
                                                  .arg(QFileInfo(program).fileName())
                                            : messages;
    else if (process.exitCode() != 0)
        result.failure = messages.isEmpty() ? QStringLiteral("программа %1 завершилась с кодом %2.")
                                                  .arg(QFileInfo(program).fileName())
                                                  .arg(process.exitCode())
                                            : messages;
    else
        result.ok = true;
    return result;
}

QString missingTool(const QString& name) {
    return QStringLiteral("Не найдена программа %1. Установите клиент PostgreSQL (пакет "
                          "postgresql-client).")
        .arg(name);
}

// The tables whose data an archive of the program's database must hold.
QStringList programTables() {
    QStringList tables;
    for (const auto& [table, columns] : Schema::tables())
        tables << table;
    tables << VersionTable;
    return tables;
}

// An SQL string literal of text the program made itself.
QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Reads the table of contents of an archive: only the schema "zelvano" and its objects, and
// the data of every table of the program. `shown` names the archive in messages.
bool checkContents(const QString& pgRestore, const QString& path, const QString& shown,
                   QString* error) {
    const Run listed = run(pgRestore, {QStringLiteral("--list"), path},
                           QProcessEnvironment::systemEnvironment(), true);
    if (!listed.ok)
        return setError(error, QStringLiteral("Файл '%1' не читается как резервная копия базы "
                                              "данных на сервере:\r\n%2")
                                   .arg(shown, listed.failure));
    // "<id>; <table oid> <oid> <KIND OF ENTRY> <schema or -> <name...> <owner>"
    static const QRegularExpression entryLine(QStringLiteral("^\\d+; \\d+ \\d+ (.+)$"));
    static const QRegularExpression kindWord(QStringLiteral("^[A-Z]+$"));
    QSet<QString> withData;
    QStringList foreign;
    bool hasSchema = false;
    for (const QString& line : QString::fromUtf8(listed.output).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entryLine.match(line.trimmed());
        if (!m.hasMatch())
            continue; // comments and empty lines
        const QStringList words = m.captured(1).split(QLatin1Char(' '));
        qsizetype i = 0;
        QStringList kind;
        while (i < words.size() && kindWord.match(words[i]).hasMatch())
            kind << words[i++];
        const QString schema = words.value(i);
        const QString name = words.value(i + 1);
        const QString what = kind.join(QLatin1Char(' '));
        if (what == QLatin1String("SCHEMA") && schema == QLatin1String("-") &&
            name == Database::ServerSchema)
            hasSchema = true;
        else if (schema != Database::ServerSchema)
            foreign << what + QLatin1Char(' ') + name;
        else if (what == QLatin1String("TABLE DATA"))
            withData << name;
    }
    if (!foreign.isEmpty())
        return setError(error, QStringLiteral("Резервная копия '%1' содержит не только таблицы "
                                              "программы (схема %2): %3.")
                                   .arg(shown, Database::ServerSchema,
                                        foreign.mid(0, 3).join(QStringLiteral(", "))));
    if (!hasSchema)
        return setError(error, QStringLiteral("В резервной копии '%1' нет схемы %2 с таблицами "
                                              "программы.")
                                   .arg(shown, Database::ServerSchema));
    for (const QString& table : programTables()) {
        if (!withData.contains(table))
            return setError(error, QStringLiteral("В резервной копии '%1' нет данных таблицы "
                                                  "'%2'.")
                                       .arg(shown, table));
    }
    return true;
}

// Reads every entry of an archive to the end, writing the SQL to `script` (or nowhere). A read
// that fails is the archive's fault: damaged or cut short.
bool readWhole(const QString& pgRestore, const QString& path, const QString& script,
               const QString& shown, QString* error) {
    const Run read = run(
        pgRestore,
        {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
         QStringLiteral("--exit-on-error"),
         QStringLiteral("--file=") + (script.isEmpty() ? QProcess::nullDevice() : script), path},
        QProcessEnvironment::systemEnvironment());
    if (read.ok)
        return true;
    if (script.isEmpty())
        return setError(error, QStringLiteral("Резервная копия '%1' повреждена или неполна:\r\n%2")
                                   .arg(shown, read.failure));
    return setError(error, QStringLiteral("Не удается подготовить восстановление из копии "
                                          "'%1':\r\n%2")
                               .arg(shown, read.failure));
}

// The rows of each table of the program that the script's COPY sections hold; every table of
// the program must have its section (else *refused).
bool countRows(const QString& script, const QString& shown, QHash<QString, qint64>* rows,
               bool* refused, QString* error) {
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Не удается прочитать файл '%1': %2")
                                   .arg(native(script), FileErrorText(file)));
    const QByteArray copyStart = "COPY " + Database::ServerSchema.toUtf8() + '.';
    const QStringList tables = programTables();
    bool inCopy = false; // the lines are the rows of `table`, up to the line "\\."
    QString table;
    qint64 count = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (inCopy) {
            if (line == "\\.\n" || line == "\\.") {
                if (tables.contains(table))
                    rows->insert(table, count);
                inCopy = false;
            } else {
                ++count;
            }
        } else if (line.startsWith(copyStart) && line.trimmed().endsWith("FROM stdin;")) {
            const qsizetype end = line.indexOf(' ', copyStart.size());
            table = QString::fromUtf8(line.mid(copyStart.size(), end - copyStart.size()))
                        .remove(QLatin1Char('"'));
            count = 0;
            inCopy = true;
        }
    }
    if (file.error() != QFileDevice::NoError)
        return setError(error, QStringLiteral("Не удается прочитать файл '%1': %2")
                                   .arg(native(script), FileErrorText(file)));
    for (const QString& wanted : tables) {
        if (!rows->contains(wanted)) {
            *refused = true;
            return setError(error, QStringLiteral("В резервной копии '%1' нет данных таблицы '%2'.")
                                       .arg(shown, wanted));
        }
    }
    return true;
}

QString quotedName(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// A refusal of the checks, with its text made by the server from `format` and `args`.
QString refusal(const QString& format, const QString& args = {}) {
    return QStringLiteral("RAISE EXCEPTION USING MESSAGE = pg_catalog.format(%1%2);\n")
        .arg(literal(CheckMark + format), args.isEmpty() ? QString() : QStringLiteral(", ") + args);
}

// The statement run first: the old schema makes room for the restored one.
QString renameStatement(const QString& keptSchema) {
    return QStringLiteral("DO $zelvano$ BEGIN\n"
                          "IF EXISTS (SELECT FROM pg_catalog.pg_namespace WHERE nspname = %1) "
                          "THEN\n"
                          "ALTER SCHEMA %2 RENAME TO %3;\n"
                          "END IF;\n"
                          "END $zelvano$")
        .arg(literal(Database::ServerSchema), quotedName(Database::ServerSchema),
             quotedName(keptSchema));
}

// The statement run after the archive's script: the rights of the old schema, then the checks.
QString finishStatement(const QString& keptSchema, const QString& shown,
                        const QHash<QString, qint64>& rows) {
    const QString schema = Database::ServerSchema;
    QString sql = QStringLiteral("DO $zelvano$\n"
                                 "DECLARE\n"
                                 "r record;\n"
                                 "v integer;\n"
                                 "n bigint;\n"
                                 "cols text[];\n"
                                 "wanted text[];\n"
                                 "me oid := (SELECT oid FROM pg_catalog.pg_roles WHERE rolname = "
                                 "CURRENT_USER);\n"
                                 "BEGIN\n");
    // Who may do what is the server's business: the rights roles had on the replaced schema and
    // its tables and sequences (the owner's own included, when the owner was another role) are
    // given on the restored ones, which belong to the role that restores.
    const QString grantee =
        QStringLiteral("CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE "
                       "pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) END, "
                       "CASE WHEN r.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END");
    sql += QStringLiteral(
               "FOR r IN SELECT a.privilege_type, a.grantee, a.is_grantable "
               "FROM pg_catalog.pg_namespace s, pg_catalog.aclexplode(coalesce(s.nspacl, "
               "pg_catalog.acldefault('n', s.nspowner))) a "
               "WHERE s.nspname = %1 AND a.grantee <> me LOOP\n"
               "EXECUTE pg_catalog.format('GRANT %s ON SCHEMA %2 TO %s%s', r.privilege_type, "
               "%3);\n"
               "END LOOP;\n")
               .arg(literal(keptSchema), quotedName(schema), grantee);
    sql += QStringLiteral(
               "FOR r IN SELECT c.relname, c.relkind, a.privilege_type, a.grantee, a.is_grantable "
               "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace s ON s.oid = "
               "c.relnamespace CROSS JOIN LATERAL pg_catalog.aclexplode(coalesce(c.relacl, "
               "pg_catalog.acldefault(CASE WHEN c.relkind = 'S' THEN 's' ELSE 'r' END::\"char\", "
               "c.relowner))) a "
               "WHERE s.nspname = %1 AND c.relkind IN ('r', 'p', 'v', 'm', 'S') AND a.grantee <> "
               "me AND EXISTS (SELECT FROM pg_catalog.pg_class c2 JOIN pg_catalog.pg_namespace s2 "
               "ON s2.oid = c2.relnamespace WHERE s2.nspname = %2 AND c2.relname = c.relname AND "
               "c2.relkind = c.relkind) LOOP\n"
               "EXECUTE pg_catalog.format('GRANT %s ON %s %3.%I TO %s%s', r.privilege_type, "
               "CASE WHEN r.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, r.relname, %4);\n"
               "END LOOP;\n")
               .arg(literal(keptSchema), literal(schema), quotedName(schema), grantee);

    // The checks the program makes when it opens a server database, on the restored schema.
    sql += QStringLiteral("v := (SELECT max(version) FROM %1.%2);\n")
               .arg(quotedName(schema), quotedName(VersionTable));
    sql += QStringLiteral("IF v IS NULL OR v > %1 THEN\n").arg(Database::SchemaVersion) +
           refusal(QStringLiteral("Резервная копия '%s' создана более новой версией программы "
                                  "(версия базы данных %s, программа работает с версией %s). "
                                  "Установите новую версию программы."),
                   QStringLiteral("%1, coalesce(v::text, '?'), %2")
                       .arg(literal(shown))
                       .arg(Database::SchemaVersion)) +
           QStringLiteral("ELSIF v < %1 THEN\n").arg(Database::SchemaVersion) +
           refusal(QStringLiteral("Резервная копия '%s' сделана с базы данных версии %s; на "
                                  "сервере программа работает только с базой данных версии %s."),
                   QStringLiteral("%1, v, %2").arg(literal(shown)).arg(Database::SchemaVersion)) +
           QStringLiteral("END IF;\n");
    for (const auto& [table, columns] : Schema::tables()) {
        QStringList names;
        for (const QString& column : columns)
            names << literal(column.toLower());
        sql += QStringLiteral("cols := ARRAY(SELECT pg_catalog.lower(column_name::text) FROM "
                              "information_schema.columns WHERE table_schema = %1 AND "
                              "table_name = %2 ORDER BY ordinal_position);\n")
                   .arg(literal(schema), literal(table));
        sql += QStringLiteral("IF pg_catalog.cardinality(cols) = 0 THEN\n") +
               refusal(QStringLiteral("Не удается найти таблицу '%s' в резервной копии '%s'."),
                       literal(table) + QStringLiteral(", ") + literal(shown)) +
               QStringLiteral("END IF;\n");
        // Columns are addressed by position too, so each must be in its place; columns after
        // the known ones do no harm.
        sql +=
            QStringLiteral("wanted := ARRAY[%1]::text[];\n").arg(names.join(QStringLiteral(", ")));
        sql += QStringLiteral("FOR i IN 1 .. pg_catalog.cardinality(wanted) LOOP\n"
                              "IF cols[i] IS DISTINCT FROM wanted[i] THEN\n") +
               refusal(QStringLiteral("В таблице '%s' резервной копии '%s' нет столбца '%s' на "
                                      "месте %s."),
                       literal(table) + QStringLiteral(", ") + literal(shown) +
                           QStringLiteral(", wanted[i], i - 1")) +
               QStringLiteral("END IF;\nEND LOOP;\n");
    }
    // Every row the archive holds is in its table.
    QStringList counted = rows.keys();
    std::sort(counted.begin(), counted.end());
    for (const QString& table : counted) {
        const qint64 expected = rows.value(table);
        sql += QStringLiteral("n := (SELECT count(*) FROM %1.%2);\n")
                   .arg(quotedName(schema), quotedName(table));
        sql += QStringLiteral("IF n <> %1 THEN\n").arg(expected) +
               refusal(QStringLiteral("В таблице '%s' восстановлено строк: %s из %s."),
                       literal(table) + QStringLiteral(", n, ") + QString::number(expected)) +
               QStringLiteral("END IF;\n");
    }
    sql += QStringLiteral("END $zelvano$");
    return sql;
}

// psql's messages without the places in its script, and whether they are a refusal of the
// checks (then only that refusal).
QString psqlMessages(const QString& messages, bool* refused) {
    static const QRegularExpression place(QStringLiteral("^psql:[^\\n]*?:\\d+: "),
                                          QRegularExpression::MultilineOption);
    QString text = QString(messages).remove(place);
    const qsizetype mark = text.indexOf(CheckMark);
    *refused = mark >= 0;
    if (*refused) {
        text = text.mid(mark + CheckMark.size());
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end >= 0)
            text.truncate(end);
    }
    return text.trimmed();
}

} // namespace

QString ServerBackup::tool(const QString& name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(),
              [&numeric](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& version : found) {
        const QString path = versions.filePath(version + QStringLiteral("/bin/") + name);
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return {};
}

QProcessEnvironment ServerBackup::environment(const ServerConnection& server) {
    // What the settings leave empty is libpq's default, as for the program's own connection.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.host.isEmpty())
        env.insert(QStringLiteral("PGHOST"), server.host);
    if (server.port > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(server.port));
    env.insert(QStringLiteral("PGDATABASE"), server.name);
    if (!server.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), server.user);
    env.insert(QStringLiteral("PGSSLMODE"), ServerConnection::isSslMode(server.sslMode)
                                                ? server.sslMode
                                                : QStringLiteral("prefer"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("Zelvano"));
    return env;
}

bool ServerBackup::dump(const ServerConnection& server, const QString& target, QString* error) {
    const QString pgDump = tool(QStringLiteral("pg_dump"));
    const QString pgRestore = tool(QStringLiteral("pg_restore"));
    if (pgDump.isEmpty())
        return setError(error, missingTool(QStringLiteral("pg_dump")));
    if (pgRestore.isEmpty())
        return setError(error, missingTool(QStringLiteral("pg_restore")));
    const QString shown = QFileInfo(target).fileName();
    return BackupFiles::writeBeside(
        target, BackupFiles::Replace::Existing,
        [&](const QString& path, QString* err) {
            const Run dumped =
                run(pgDump,
                    {QStringLiteral("--format=custom"),
                     QStringLiteral("--schema=") + Database::ServerSchema,
                     QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                     QStringLiteral("--no-password"), QStringLiteral("--file=") + path},
                    environment(server));
            if (!dumped.ok)
                return setError(err, QStringLiteral("Программа pg_dump не смогла выгрузить базу "
                                                    "данных %1:\r\n%2")
                                         .arg(server.description(), dumped.failure));
            return checkContents(pgRestore, path, shown, err) &&
                   readWhole(pgRestore, path, {}, shown, err);
        },
        error);
}

bool ServerBackup::check(const QString& path, QString* error) {
    const QString pgRestore = tool(QStringLiteral("pg_restore"));
    if (pgRestore.isEmpty())
        return setError(error, missingTool(QStringLiteral("pg_restore")));
    const QString shown = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return setError(error, QStringLiteral("Не удается найти файл '%1'.").arg(native(path)));
    return checkContents(pgRestore, path, shown, error) &&
           readWhole(pgRestore, path, {}, shown, error);
}

bool ServerBackup::restore(const ServerConnection& server, const QString& path,
                           const QString& keptSchema, bool* refused, QString* error) {
    *refused = false;
    const QString pgRestore = tool(QStringLiteral("pg_restore"));
    const QString psql = tool(QStringLiteral("psql"));
    if (pgRestore.isEmpty())
        return setError(error, missingTool(QStringLiteral("pg_restore")));
    if (psql.isEmpty())
        return setError(error, missingTool(QStringLiteral("psql")));
    const QString shown = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return setError(error, QStringLiteral("Не удается найти файл '%1'.").arg(native(path)));
    if (!check(path, error)) {
        *refused = true;
        return false;
    }

    // The archive is written out as an SQL script first: psql commits only a script that
    // pg_restore wrote whole. The script holds the data in the clear, so it is owner-only and
    // removed whatever happens.
    const QString script = BackupFiles::newFileBeside(path + QStringLiteral(".sql"), error);
    if (script.isEmpty())
        return false;
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } removeScript{script};
    if (!readWhole(pgRestore, path, script, shown, error))
        return false;
    QHash<QString, qint64> rows;
    if (!countRows(script, shown, &rows, refused, error))
        return false;

    // One session, one transaction: psql stops at the first error and the server rolls back
    // what was begun; COMMIT is reached only when everything before it succeeded.
    const Run restored =
        run(psql,
            {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
             QStringLiteral("--no-password"), QStringLiteral("--set=ON_ERROR_STOP=1"),
             QStringLiteral("--set=SHOW_CONTEXT=never"), QStringLiteral("--command=BEGIN"),
             QStringLiteral("--command=") + renameStatement(keptSchema),
             QStringLiteral("--file=") + script,
             QStringLiteral("--command=") + finishStatement(keptSchema, shown, rows),
             QStringLiteral("--command=COMMIT")},
            environment(server));
    if (!restored.ok) {
        const QString reason = psqlMessages(restored.failure, refused);
        if (*refused)
            return setError(error, reason);
        return setError(error, QStringLiteral("Не удается восстановить базу данных %1 из копии "
                                              "'%2':\r\n%3")
                                   .arg(server.description(), shown, reason));
    }
    return true;
}
