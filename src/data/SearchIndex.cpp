#include "data/SearchIndex.h"

#include "data/Database.h"
#include "data/FileErrorText.h"
#include "data/SearchText.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool run(QSqlDatabase& db, const QString& sql, QString* error) {
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = DatabaseErrorText(q.lastError());
    qWarning().noquote() << "SQL failed:" << q.lastError().text() << "--" << sql;
    return false;
}

// The schema that holds pg_trgm, or an empty text when the database lacks it.
QString trigramSchema(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON "
                              "n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'")) &&
        q.next())
        return q.value(0).toString();
    return {};
}

bool createServerIndex(QSqlDatabase& db, QString* error, QString* notice) {
    if (!SearchIndex::createGrams(db, error))
        return false;
    QString schema = trigramSchema(db);
    if (schema.isEmpty()) {
        // In "public", which a restore of the program's schema leaves in place, so the index
        // of a restored dump finds its operator class. Tried within a savepoint: a role that
        // may not create it leaves the transaction usable.
        QString reason;
        if (!run(db, QStringLiteral("SAVEPOINT zelvano_trigram"), error))
            return false;
        if (run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public"),
                &reason)) {
            if (!run(db, QStringLiteral("RELEASE SAVEPOINT zelvano_trigram"), error))
                return false;
            schema = trigramSchema(db);
        } else {
            if (!run(db, QStringLiteral("ROLLBACK TO SAVEPOINT zelvano_trigram"), error))
                return false;
            if (notice)
                *notice = SearchIndex::missingExtensionText(reason);
            return true;
        }
    }
    // The schema's name comes from the catalog, quoted as an identifier.
    const QString quoted = u'"' + QString(schema).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return run(db,
               QStringLiteral("CREATE INDEX IF NOT EXISTS ") + SearchIndex::ServerIndex +
                   QStringLiteral(" ON payment USING gin (search_text ") + quoted +
                   QStringLiteral(".gin_trgm_ops)"),
               error);
}

bool createFileIndex(QSqlDatabase& db, QString* error) {
    // The table keeps no copy of the text: it indexes payment.search_text, and the triggers
    // tell it every change of that column.
    const QStringList statements = {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS payment_search USING "
                       "fts5(search_text, content='payment', content_rowid='id', "
                       "tokenize='trigram case_sensitive 1')"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS payment_search_insert AFTER INSERT ON "
                       "payment BEGIN INSERT INTO payment_search (rowid, search_text) VALUES "
                       "(new.id, new.search_text); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS payment_search_delete AFTER DELETE ON "
                       "payment BEGIN INSERT INTO payment_search (payment_search, rowid, "
                       "search_text) VALUES ('delete', old.id, old.search_text); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS payment_search_update AFTER UPDATE OF "
                       "search_text ON payment BEGIN INSERT INTO payment_search "
                       "(payment_search, rowid, search_text) VALUES ('delete', old.id, "
                       "old.search_text); INSERT INTO payment_search (rowid, search_text) "
                       "VALUES (new.id, new.search_text); END"),
        QStringLiteral("INSERT INTO payment_search (payment_search) VALUES ('rebuild')")};
    for (const QString& statement : statements)
        if (!run(db, statement, error))
            return false;
    return true;
}

} // namespace

bool SearchIndex::create(QSqlDatabase& db, bool server, QString* error, QString* notice) {
    return server ? createServerIndex(db, error, notice) : createFileIndex(db, error);
}

bool SearchIndex::createGrams(QSqlDatabase& db, QString* error) {
    // The lexemes are the grams as they are (array_to_tsvector does not parse them); a word
    // shorter than a gram gives none. The function must stay immutable for the index. Only
    // the text's first 10 000 characters give grams, which keeps any text far below the size
    // a tsvector may have (a save never fails on it); the texts the program makes are shorter.
    const QString function = Database::ServerSchema + u'.' + GramFunction;
    return run(db,
               QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1(t text) RETURNS tsvector LANGUAGE sql "
                   "IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT "
                   "pg_catalog.array_to_tsvector(coalesce(pg_catalog.array_agg(DISTINCT "
                   "pg_catalog.substr(w, i, %2)), '{}')) FROM "
                   "pg_catalog.unnest(pg_catalog.string_to_array(pg_catalog.left(t, 10000), ' ')) "
                   "AS w, "
                   "pg_catalog.generate_series(1, pg_catalog.length(w) - %3) AS i $$")
                   .arg(function)
                   .arg(GramLength)
                   .arg(GramLength - 1),
               error) &&
           run(db,
               QStringLiteral(
                   "CREATE INDEX IF NOT EXISTS %1 ON payment USING gin (%2(search_text))")
                   .arg(GramIndex, function),
               error);
}

bool SearchIndex::fill(QSqlDatabase& db, QString* error) {
    constexpr int Batch = 4096;
    qint64 after = 0;
    for (;;) {
        QSqlQuery read(db);
        read.setForwardOnly(true);
        read.prepare(QStringLiteral(
            "SELECT payment.id, payment.number, contractor.name, contractor.inn, "
            "payment.commenting FROM payment LEFT JOIN contractor ON contractor.id = "
            "payment.id_org WHERE payment.search_text IS NULL AND payment.id > ? ORDER BY "
            "payment.id LIMIT ?"));
        read.addBindValue(after);
        read.addBindValue(Batch);
        if (!read.exec()) {
            if (error)
                *error = DatabaseErrorText(read.lastError());
            return false;
        }
        QList<QPair<qint64, QString>> texts;
        while (read.next())
            texts.append({read.value(0).toLongLong(),
                          SearchText::ofOrder(read.value(1).toLongLong(), read.value(2).toString(),
                                              read.value(3).toString(), read.value(4).toString())});
        read.finish();
        QSqlQuery write(db);
        write.prepare(QStringLiteral("UPDATE payment SET search_text = ? WHERE id = ?"));
        for (const auto& [id, text] : texts) {
            write.addBindValue(text);
            write.addBindValue(id);
            if (!write.exec()) {
                if (error)
                    *error = DatabaseErrorText(write.lastError());
                return false;
            }
        }
        if (texts.size() < Batch)
            return true;
        after = texts.last().first;
    }
}

DbResult<void> SearchIndex::writeForPayee(Database& db, qint64 contractorId) {
    DbResult<QSqlQuery> q = db.query(
        QStringLiteral("SELECT payment.id, payment.number, contractor.name, contractor.inn, "
                       "payment.commenting FROM payment INNER JOIN contractor ON contractor.id = "
                       "payment.id_org WHERE payment.id_org = ?"),
        {contractorId});
    return rewrite(db, std::move(q));
}

DbResult<void> SearchIndex::rewrite(Database& db, DbResult<QSqlQuery> rows) {
    if (!rows)
        return rows.error();
    QList<QPair<qint64, QString>> texts;
    QSqlQuery& r = rows.value();
    while (r.next())
        texts.append({r.value(0).toLongLong(),
                      SearchText::ofOrder(r.value(1).toLongLong(), r.value(2).toString(),
                                          r.value(3).toString(), r.value(4).toString())});
    r.finish();
    for (const auto& [id, text] : texts)
        if (const DbResult<void> written = db.execute(
                QStringLiteral("UPDATE payment SET search_text = ? WHERE id = ?"), {text, id});
            !written)
            return written;
    return {};
}

QString SearchIndex::missingExtensionText(const QString& reason) {
    return QStringLiteral("Расширение pg_trgm на сервере недоступно (%1): поиск в журнале "
                          "слов короче шести букв работает без индекса и на большой базе "
                          "медленнее. Администратор сервера может подключить его командой "
                          "CREATE EXTENSION pg_trgm SCHEMA public.")
        .arg(reason.endsWith(u'.') ? reason.chopped(1) : reason);
}
