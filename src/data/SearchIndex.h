#pragma once

#include "data/DbResult.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The index of the payment orders' search text (payment.search_text, written by the program
// when an order is saved, see SearchText). On a file: an FTS5 table with the trigram tokenizer
// over that column, kept by triggers. On a server: a GIN index of the column's grams (every run
// of GramLength characters within a word, as text search lexemes) for the longer words, and a
// pg_trgm GIN index on the same column for the shorter ones; a role that may not create the
// extension gets a notice, and searches of short words then scan.
class Database;

class SearchIndex {
public:
    static inline const QString FileTable = QStringLiteral("payment_search");
    static inline const QString ServerIndex = QStringLiteral("payment_search_trgm");
    static inline const QString GramIndex = QStringLiteral("payment_search_grams");
    // The server's function (in the program's schema) that makes the grams of a text.
    static inline const QString GramFunction = QStringLiteral("search_grams");
    // Words at least this long are looked up by their grams on a server. A gram that long is
    // rare where a trigram is everywhere (those of the year in every date).
    static constexpr int GramLength = 6;

    // Creates the index on an open connection inside the caller's transaction (a server's
    // search path at the program's schema). False with *error on a failure that must stop the
    // caller; a missing extension is no failure: *notice then says what it means.
    static bool create(QSqlDatabase& db, bool server, QString* error, QString* notice = nullptr);
    // Creates the server's gram function and index (part of create()).
    static bool createGrams(QSqlDatabase& db, QString* error);
    // Writes the search text of every order that has none, in batches.
    static bool fill(QSqlDatabase& db, QString* error);
    // Writes anew the search text of every order to the payee `contractorId`, after its name
    // or INN changed.
    static DbResult<void> writeForPayee(Database& db, qint64 contractorId);
    // Writes anew the search text of the orders `rows` reads: their id, number, payee's name,
    // payee's INN and purpose, in that order.
    static DbResult<void> rewrite(Database& db, DbResult<QSqlQuery> rows);
    // What a server without pg_trgm means for the user.
    static QString missingExtensionText(const QString& reason);
};
