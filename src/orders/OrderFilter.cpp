#include "orders/OrderFilter.h"

#include "data/SearchIndex.h"
#include "data/SearchText.h"

#include <algorithm>

namespace {

// Half a kopeck: the REAL amounts of the file are compared to the kopeck whatever their
// binary fraction.
constexpr double HalfKopeck = 0.005;

// A typed text as a LIKE pattern that takes every character for itself (with ESCAPE '\').
QString likeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// An FTS5 phrase that holds the word as it is: inside double quotes only a double quote has a
// meaning, and doubled it stands for itself.
QString ftsPhrase(const QString& word) {
    return u'"' + QString(word).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A text search query of the word's first gram, the gram taken as one lexeme: inside single
// quotes a quote and a backslash stand for themselves when doubled, nothing else has a meaning.
// Characters are counted as the server counts them (code points).
QString firstGramQuery(const QList<uint>& word) {
    QString quoted = QString::fromUcs4(reinterpret_cast<const char32_t*>(word.constData()),
                                       SearchIndex::GramLength);
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// The condition of the search words, its parameters appended; `scanned`: the long words too
// looked for in the text itself rather than in its index, and no index of the payees read.
QString searchCondition(Database::Backend backend, const QString& search, QVariantList& params,
                        bool scanned) {
    QStringList longWords;
    QStringList shortWords;
    for (const QString& word : SearchText::words(search))
        (word.size() < SearchText::IndexedLength ? shortWords : longWords) << word;
    QStringList parts;
    if (!longWords.isEmpty()) {
        if (scanned) {
            for (const QString& word : longWords) {
                parts << Database::containsText(backend, QStringLiteral("payment.search_text"));
                params << word;
            }
        } else if (backend == Database::Backend::PostgreSQL) {
            for (const QString& word : longWords) {
                const QList<uint> characters = word.toUcs4();
                if (characters.size() < SearchIndex::GramLength) {
                    // The trigram index serves a LIKE on the normalised column.
                    parts << QStringLiteral("payment.search_text LIKE ? ESCAPE '\\'");
                    params << u'%' + likeLiteral(word) + u'%';
                    continue;
                }
                // The gram index finds the orders with the word's first gram (one lexeme,
                // which the server's estimate weighs as it is), and the text itself is then
                // looked at. The server reads one posting list per word and can intersect
                // them, where trigrams would have it read those of every date's year.
                parts << QStringLiteral("%1.%2(payment.search_text) @@ CAST(? AS tsquery) AND ")
                                 .arg(Database::ServerSchema, SearchIndex::GramFunction) +
                             Database::containsText(backend, QStringLiteral("payment.search_text"));
                params << firstGramQuery(characters) << word;
            }
        } else {
            QStringList phrases;
            for (const QString& word : longWords)
                phrases << ftsPhrase(word);
            parts << QStringLiteral("payment.id IN (SELECT rowid FROM payment_search WHERE "
                                    "payment_search MATCH ?)");
            params << phrases.join(u' ');
        }
    }
    for (const QString& word : shortWords) {
        QString part =
            QStringLiteral(
                "(CAST(payment.number AS TEXT) LIKE ? ESCAPE '\\' OR %1payment.id_org IN (SELECT "
                "contractor.id FROM contractor WHERE contractor.inn LIKE ? ESCAPE '\\')")
                .arg(scanned ? QStringLiteral("+") : QString());
        params << likeLiteral(word) + u'%' << likeLiteral(word) + u'%';
        if (!longWords.isEmpty()) {
            part += QStringLiteral(" OR ") +
                    Database::containsText(backend, QStringLiteral("payment.search_text"));
            params << word;
        }
        parts << part + u')';
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

OrderFilter OrderFilter::interval(const QDate& from, const QDate& to) {
    OrderFilter f;
    f.from = from;
    f.to = to;
    return f;
}

QString OrderFilter::condition(Database::Backend backend, QVariantList& params,
                               bool inDateOrder) const {
    // A unary plus keeps a column's index out of the database's choice.
    const QString plus = inDateOrder ? QStringLiteral("+") : QString();
    QStringList parts;
    if (marks != Marks::Any)
        parts << (marks == Marks::Unmarked ? QStringLiteral("payment.isdelete = 0")
                                           : QStringLiteral("payment.isdelete <> 0"));
    if (from.isValid()) {
        parts << QStringLiteral("payment.data_plat >= ?");
        params << Database::isoDate(from);
    }
    if (to.isValid()) {
        parts << QStringLiteral("payment.data_plat <= ?");
        params << Database::isoDate(to);
    }
    if (!ownAccount.isEmpty()) {
        parts << QStringLiteral("payment.my_account IN (SELECT account.id FROM account WHERE "
                                "account.id_org = 0 AND account.r_account = ?)");
        params << ownAccount;
    }
    if (contractorId != 0) {
        parts << plus + QStringLiteral("payment.id_org = ?");
        params << contractorId;
    }
    if (ids) {
        if (ids->isEmpty()) {
            parts << QStringLiteral("1 = 0");
        } else {
            // Ids are numbers, written into the statement as the program formats them: that
            // spares binding hundreds of values.
            QString in = QStringLiteral("payment.id IN (");
            in.reserve(in.size() + ids->size() * 8);
            for (qsizetype i = 0; i < ids->size(); ++i) {
                if (i)
                    in += u',';
                in += QString::number(ids->at(i));
            }
            parts << in + u')';
        }
    }
    if (number) {
        parts << plus + QStringLiteral("payment.number = ?");
        params << *number;
    }
    if (sumFrom) {
        parts << plus + QStringLiteral("payment.sum > ?");
        params << sumFrom->toReal() - HalfKopeck;
    }
    if (sumTo) {
        parts << plus + QStringLiteral("payment.sum < ?");
        params << sumTo->toReal() + HalfKopeck;
    }
    if (!purpose.isEmpty()) {
        parts << Database::containsText(backend, QStringLiteral("payment.commenting"));
        params << purpose;
    }
    if (bankState) {
        parts << QStringLiteral("payment.bank_state = ?");
        params << int(*bankState);
    }
    if (const QString words = searchCondition(backend, search, params, inDateOrder);
        !words.isEmpty())
        parts << words;
    if (parts.isEmpty())
        return QStringLiteral("1 = 1");
    return parts.join(QStringLiteral(" AND "));
}

bool OrderFilter::narrowsByIndex(Database::Backend backend) const {
    const QStringList words = SearchText::words(search);
    if (backend == Database::Backend::PostgreSQL)
        return std::any_of(words.cbegin(), words.cend(), [](const QString& word) {
            return word.toUcs4().size() >= SearchIndex::GramLength;
        });
    return contractorId != 0 || std::any_of(words.cbegin(), words.cend(), [](const QString& word) {
               return word.size() >= SearchText::IndexedLength;
           });
}

QString OrderFilter::payeeJoin() const {
    return payeeListed ? QStringLiteral("INNER JOIN contractor ON contractor.id = payment.id_org ")
                       : QStringLiteral("LEFT JOIN contractor ON contractor.id = payment.id_org ");
}

QString OrderFilter::tables() const {
    return QStringLiteral("FROM payment ") + payeeJoin();
}

QString OrderFilter::countedTables() const {
    // The payee is joined by its primary key, so a left join neither adds nor drops an order:
    // the orders are counted without it.
    return payeeListed ? tables() : QStringLiteral("FROM payment ");
}
