#include "data/SchemaUpgrade.h"

#include "data/FileErrorText.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A step that adds tables of the script to a database that has none of them.
SchemaUpgrade::Apply addTables(const QStringList& tables) {
    return [tables](QSqlDatabase& db, bool server, QString* error) {
        for (const QString& table : tables) {
            QStringList statements = Schema::statementsOf(table);
            if (server) {
                for (QString& statement : statements)
                    statement = Schema::serverStatement(statement);
            }
            if (!Schema::run(db, statements, error))
                return false;
        }
        return true;
    };
}

// A step that appends columns of the script to older tables. The script lists them last in
// their tables, so the file's column order is the script's afterwards.
SchemaUpgrade::Apply addColumns(const QList<QPair<QString, QStringList>>& tables) {
    return [tables](QSqlDatabase& db, bool server, QString* error) {
        for (const auto& [table, columns] : tables) {
            for (const QString& column : columns) {
                const QString definition = server ? Schema::serverColumnDefinition(table, column)
                                                  : Schema::columnDefinition(table, column);
                if (definition.isEmpty()) {
                    if (error)
                        *error = QStringLiteral("в описании таблиц нет столбца %1.%2")
                                     .arg(table, column);
                    return false;
                }
                // Table and definition come from the program's own script.
                if (!Schema::run(
                        db, {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, definition)},
                        error))
                    return false;
            }
        }
        return true;
    };
}

// Version 6: what the bank did with the orders (their state and its date) and the imported
// bank statements with their documents. One step of its own, whatever number it takes.
bool addBankStatements(QSqlDatabase& db, bool server, QString* error) {
    return addColumns({{QStringLiteral("payment"),
                        {QStringLiteral("bank_state"), QStringLiteral("bank_date")}}})(db, server,
                                                                                       error) &&
           addTables({QStringLiteral("statement"), QStringLiteral("statement_doc")})(db, server,
                                                                                     error);
}

// Version 7: the search text of every order with its index, and the indexes of the journal's
// sorts. One step of its own: the column, the indexes, the texts of the rows there are, then
// the text index over them.
bool addSearchText(QSqlDatabase& db, bool server, QString* error) {
    if (!addColumns({{QStringLiteral("payment"), {QStringLiteral("search_text")}}})(db, server,
                                                                                    error))
        return false;
    static const QStringList indexes = {
        QStringLiteral("payment_number"), QStringLiteral("payment_sum"),
        QStringLiteral("payment_payee"), QStringLiteral("contractor_name"),
        QStringLiteral("payment_search_missing")};
    QStringList statements;
    for (const QString& table : {QStringLiteral("payment"), QStringLiteral("contractor")})
        for (const QString& statement : Schema::statementsOf(table))
            for (const QString& index : indexes)
                if (statement.contains(QStringLiteral("INDEX ") + index + u' '))
                    statements << (server ? Schema::serverStatement(statement) : statement);
    if (!Schema::run(db, statements, error) || !SearchIndex::fill(db, error))
        return false;
    QString notice;
    if (!SearchIndex::create(db, server, error, &notice))
        return false;
    if (!notice.isEmpty())
        qWarning().noquote() << notice;
    return true;
}

// Version 8: the server's index of the search text's grams (a file's search needs nothing new).
bool addSearchGrams(QSqlDatabase& db, bool server, QString* error) {
    return !server || SearchIndex::createGrams(db, error);
}

} // namespace

const QList<SchemaUpgrade::Step>& SchemaUpgrade::steps() {
    static const QList<Step> list = {
        // Version 2: the Bank of Russia's directory of BIKs.
        {2, addTables({QStringLiteral("bic_directory")})},
        // Version 3: the contractor's KPP and the budget fields of a payment order.
        {3, addColumns(
                {{QStringLiteral("contractor"), {QStringLiteral("kpp")}},
                 {QStringLiteral("payment"),
                  {QStringLiteral("status"), QStringLiteral("kbk"), QStringLiteral("oktmo"),
                   QStringLiteral("basis"), QStringLiteral("period"), QStringLiteral("docnumber"),
                   QStringLiteral("docdate"), QStringLiteral("uin")}}})},
        // Version 4: the version of every row the users edit, for saves by several users.
        {4, addColumns([] {
             QList<QPair<QString, QStringList>> tables;
             for (const char* table :
                  {"payment", "contractor", "account", "bank", "fieldsbank", "fieldscontractor",
                   "fieldsnomenclature", "nomenclature", "units", "org_info"})
                 tables.append({QLatin1String(table), {QStringLiteral("row_version")}});
             return tables;
         }())},
        // Version 5: the numbers that open editors of new payment orders hold, for programs
        // that share one file.
        {5, addTables({Database::NumberHoldTable})},
        {6, addBankStatements},
        {7, addSearchText},
        {8, addSearchGrams},
    };
    return list;
}

bool SchemaUpgrade::apply(QSqlDatabase& db, int fromVersion, QString* error, bool server) {
    int version = fromVersion;
    for (const Step& step : steps()) {
        if (step.version <= version)
            continue;
        if (step.version != version + 1) {
            if (error)
                *error = QStringLiteral("нет шага обновления до версии %1").arg(version + 1);
            return false;
        }
        if (!step.apply(db, server, error))
            return false;
        version = step.version;
    }
    QSqlQuery q(db);
    // The version is a number the program made itself.
    if (!q.exec(server ? QStringLiteral("UPDATE schema_version SET version = %1").arg(version)
                       : QStringLiteral("PRAGMA user_version = %1").arg(version))) {
        if (error)
            *error = DatabaseErrorText(q.lastError());
        return false;
    }
    return true;
}

QString SchemaUpgrade::keepCopy(const QString& path, int version, QString* error) {
    const QString base = path + QStringLiteral(".v%1").arg(version);
    QString copy = base;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = base + QStringLiteral(".%1").arg(n);
    QFile source(path);
    if (!source.copy(copy)) {
        if (error)
            *error = QStringLiteral("не удается сохранить копию '%1': %2")
                         .arg(QDir::toNativeSeparators(copy), FileErrorText(source));
        return {};
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}
