/*
 * Reads and writes the statements and their documents, and builds the lookups that an import
 * matches with. Two text keys tie it together: key() tells documents apart and statementKey()
 * account sections, and each must give the same text for a stored row as for one just read from a
 * file. Queries that return whole documents share one column list and docOf(), which reads it by
 * position. Nothing here opens a transaction, so a caller whose writes belong together must put
 * its own around them.
 */
#include "exchange/StatementRecords.h"

#include "data/Database.h"
#include "data/FileErrorText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The order is a contract with docOf(). The names carry their table because the joined tables
// share column names such as id and number.
const QString DocColumns = QStringLiteral(
    "statement_doc.id, statement_doc.id_statement, statement_doc.incoming, statement_doc.kind, "
    "statement_doc.number, statement_doc.doc_date, statement_doc.bank_date, statement_doc.sum, "
    "statement_doc.own_account, statement_doc.other_name, statement_doc.other_inn, "
    "statement_doc.other_kpp, statement_doc.other_account, statement_doc.other_bik, "
    "statement_doc.other_bank, statement_doc.purpose, statement_doc.id_org, "
    "statement_doc.id_payment, contractor.name, payment.number");

// LEFT JOIN keeps a document that has no contractor or no order (id 0); an inner join would drop
// it from the lists. The space at the end matters, as callers append their WHERE directly.
const QString DocTables = QStringLiteral(
    "FROM statement_doc LEFT JOIN contractor ON contractor.id = statement_doc.id_org "
    "LEFT JOIN payment ON payment.id = statement_doc.id_payment ");

// The indexes 0 to 19 follow DocColumns, so a column put in the middle shifts all that come after
// it. Where a join found nothing, the null name and number turn into an empty text and 0.
StatementDocRow docOf(const QSqlQuery& q) {
    StatementDocRow d;
    d.id = q.value(0).toLongLong();
    d.statementId = q.value(1).toLongLong();
    d.incoming = q.value(2).toInt() != 0;
    d.kind = q.value(3).toString();
    d.number = q.value(4).toString();
    d.date = Database::toDate(q.value(5));
    d.bankDate = Database::toDate(q.value(6));
    d.sum = Money::fromReal(q.value(7).toDouble());
    d.ownAccount = q.value(8).toString();
    d.otherName = q.value(9).toString();
    d.otherInn = q.value(10).toString();
    d.otherKpp = q.value(11).toString();
    d.otherAccount = q.value(12).toString();
    d.otherBik = q.value(13).toString();
    d.otherBank = q.value(14).toString();
    d.purpose = q.value(15).toString();
    d.contractorId = q.value(16).toLongLong();
    d.paymentId = q.value(17).toLongLong();
    d.contractorName = q.value(18).toString();
    d.paymentNumber = q.value(19).toLongLong();
    return d;
}

// Takes the result of a query as it comes, so a caller can wrap db.query() directly and a failed
// query passes through as the error.
DbResult<QList<StatementDocRow>> docsOf(DbResult<QSqlQuery> q) {
    if (!q)
        return q.error();
    QList<StatementDocRow> rows;
    while (q.value().next())
        rows.append(docOf(q.value()));
    return rows;
}

// Runs a query and lets `add` put each row into the hash, so `add` also decides which row wins
// when a key repeats. Callers must spell out Key and Value, because they cannot be deduced from a
// lambda passed as a std::function.
template <typename Key, typename Value>
DbResult<QHash<Key, Value>> pairs(Database& db, const QString& sql,
                                  const std::function<void(QHash<Key, Value>&, QSqlQuery&)>& add) {
    DbResult<QSqlQuery> q = db.query(sql);
    if (!q)
        return q.error();
    QHash<Key, Value> out;
    while (q.value().next())
        add(out, q.value());
    return out;
}

} // namespace

// An outgoing document 5 for 1000.00 gives own account, "-", kind, "5", date, "100000" and the
// other account, joined by "|". The sum is in kopecks, so no formatting of a floating-point number
// can make equal sums differ. The number stays text: "5" and "05" are two documents here. Changing
// the make-up means changing storedKeys() too.
QString StatementDocRow::key() const {
    return ownAccount + u'|' + (incoming ? u'+' : u'-') + u'|' + kind + u'|' + number.trimmed() +
           u'|' + Database::isoDate(date) + u'|' + QString::number(sum.kopecks()) + u'|' +
           otherAccount;
}

// Only the same account with exactly the same period counts as the same statement. Overlapping
// periods make separate statements, and their common documents are told apart by
// StatementDocRow::key().
QString StatementRecords::statementKey(const QString& account, const QDate& from, const QDate& to) {
    return account + u'|' + Database::isoDate(from) + u'|' + Database::isoDate(to);
}

DbResult<QSet<QString>> StatementRecords::ownAccounts(Database& db) {
    // Owner 0 is the organisation itself. The numbers are trimmed so that padding in the table
    // does not hide a match.
    DbResult<QSqlQuery> q =
        db.query(QStringLiteral("SELECT r_account FROM account WHERE id_org = 0"));
    if (!q)
        return q.error();
    QSet<QString> numbers;
    while (q.value().next())
        numbers.insert(q.value().value(0).toString().trimmed());
    return numbers;
}

DbResult<QSet<QString>> StatementRecords::storedKeys(Database& db, const QSet<QString>& accounts,
                                                     const QDate& from, const QDate& to) {
    QSet<QString> keys;
    // Nothing to look for is an empty set, not an error; a statement without documents comes here
    // with invalid dates.
    if (accounts.isEmpty() || !from.isValid() || !to.isValid())
        return keys;
    // Both ends of the interval are included. The accounts are filtered in the loop, so the query
    // text stays the same however many there are.
    DbResult<QSqlQuery> q = db.query(
        QStringLiteral("SELECT own_account, incoming, kind, number, doc_date, sum, other_account "
                       "FROM statement_doc WHERE doc_date >= ? AND doc_date <= ?"),
        {Database::isoDate(from), Database::isoDate(to)});
    if (!q)
        return q.error();
    QSqlQuery& r = q.value();
    while (r.next()) {
        // Only the fields that key() uses are filled. A field added to the key must be selected
        // and set here as well, or stored documents would no longer be recognised and would be
        // stored again.
        StatementDocRow d;
        d.ownAccount = r.value(0).toString();
        if (!accounts.contains(d.ownAccount))
            continue;
        d.incoming = r.value(1).toInt() != 0;
        d.kind = r.value(2).toString();
        d.number = r.value(3).toString();
        d.date = Database::toDate(r.value(4));
        d.sum = Money::fromReal(r.value(5).toDouble());
        d.otherAccount = r.value(6).toString();
        keys.insert(d.key());
    }
    return keys;
}

DbResult<QHash<QString, qint64>> StatementRecords::storedStatements(Database& db) {
    return pairs<QString, qint64>(
        db, QStringLiteral("SELECT r_account, date_from, date_to, id FROM statement"),
        [](QHash<QString, qint64>& out, QSqlQuery& q) {
            // The key is rebuilt from the stored columns through statementKey(), the function the
            // import uses for its sections, so the two texts can be compared.
            out.insert(statementKey(q.value(0).toString(), Database::toDate(q.value(1)),
                                    Database::toDate(q.value(2))),
                       q.value(3).toLongLong());
        });
}

DbResult<QHash<qint64, QString>> StatementRecords::accountNumbers(Database& db) {
    // No filter on owner or isdelete: an order may refer to any account, and its number is still
    // needed to match the order.
    return pairs<qint64, QString>(db, QStringLiteral("SELECT id, r_account FROM account"),
                                  [](QHash<qint64, QString>& out, QSqlQuery& q) {
                                      out.insert(q.value(0).toLongLong(),
                                                 q.value(1).toString().trimmed());
                                  });
}

DbResult<QHash<qint64, qint64>> StatementRecords::accountOwners(Database& db) {
    // Owner 0 marks the organisation's accounts, other values are contractor ids. It has the same
    // ids as accountNumbers(), so the two can be joined by account id.
    return pairs<qint64, qint64>(db, QStringLiteral("SELECT id, id_org FROM account"),
                                 [](QHash<qint64, qint64>& out, QSqlQuery& q) {
                                     out.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
                                 });
}

DbResult<QHash<QString, qint64>> StatementRecords::contractorsByAccount(Database& db) {
    return pairs<QString, qint64>(
        db,
        QStringLiteral("SELECT account.r_account, account.id_org FROM account INNER JOIN "
                       "contractor ON contractor.id = account.id_org WHERE account.id_org <> 0 "
                       "AND account.isdelete = 0 AND contractor.isdelete = 0 ORDER BY account.id"),
        [](QHash<QString, qint64>& out, QSqlQuery& q) {
            // Rows come in the order of account ids and the first one stays, so a number shared by
            // two contractors goes to the account added first. Empty numbers are left out, so a
            // document without an account finds nobody.
            const QString number = q.value(0).toString().trimmed();
            if (!number.isEmpty() && !out.contains(number))
                out.insert(number, q.value(1).toLongLong());
        });
}

DbResult<QHash<QString, qint64>> StatementRecords::contractorsByInn(Database& db) {
    return pairs<QString, qint64>(
        db, QStringLiteral("SELECT inn, id FROM contractor WHERE isdelete = 0 ORDER BY id"),
        [](QHash<QString, qint64>& out, QSqlQuery& q) {
            // As with accounts, the contractor with the lowest id keeps a shared INN, and an empty
            // INN never becomes a key.
            const QString inn = q.value(0).toString().trimmed();
            if (!inn.isEmpty() && !out.contains(inn))
                out.insert(inn, q.value(1).toLongLong());
        });
}

DbResult<qint64> StatementRecords::insertStatement(Database& db, const StatementRow& row) {
    // Neither the id nor the number of documents in `row` is written: the id is the result, and
    // statements() counts the documents when it reads.
    return db.insert(QStringLiteral("statement"),
                     {{QStringLiteral("r_account"), row.account},
                      {QStringLiteral("date_from"), Database::dateValue(row.from)},
                      {QStringLiteral("date_to"), Database::dateValue(row.to)},
                      {QStringLiteral("opening"), row.opening.toReal()},
                      {QStringLiteral("incoming"), row.incoming.toReal()},
                      {QStringLiteral("outgoing"), row.outgoing.toReal()},
                      {QStringLiteral("closing"), row.closing.toReal()},
                      {QStringLiteral("imported_on"), Database::dateValue(row.importedOn)}});
}

// Stores the rows in order and stops at the first failure or when `progress` answers false. Rows
// written by then are not removed here, so the call belongs inside a transaction that the caller
// rolls back on an error.
DbResult<void> StatementRecords::insertDocuments(Database& db, const QList<StatementDocRow>& rows,
                                                 const std::function<bool(int done)>& progress) {
    if (rows.isEmpty())
        return {};
    // The first write goes through the database's own checks (open, writable, the check in
    // the background passed) and announces the change; the rest through one prepared
    // statement.
    const auto valuesOf = [](const StatementDocRow& d) {
        // Bound by position: these 17 values must stay in the order of the columns in `sql`, which
        // the first insert and the prepared one share.
        return QVariantList{d.statementId,
                            d.incoming ? 1 : 0,
                            d.kind,
                            d.number,
                            Database::dateValue(d.date),
                            Database::dateValue(d.bankDate),
                            d.sum.toReal(),
                            d.ownAccount,
                            d.otherName,
                            d.otherInn,
                            d.otherKpp,
                            d.otherAccount,
                            d.otherBik,
                            d.otherBank,
                            d.purpose,
                            d.contractorId,
                            d.paymentId};
    };
    const QString sql = QStringLiteral(
        "INSERT INTO statement_doc (id_statement, incoming, kind, number, doc_date, bank_date, "
        "sum, own_account, other_name, other_inn, other_kpp, other_account, other_bik, "
        "other_bank, purpose, id_org, id_payment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)");
    if (const DbResult<void> first = db.execute(sql, valuesOf(rows.first())); !first)
        return first;
    // Works on the connection directly and is prepared once, so each further row costs only
    // binding and executing.
    QSqlQuery insert(db.connection());
    if (!insert.prepare(sql))
        return DbError{Database::StatementFailed, DatabaseErrorText(insert.lastError())};
    // Starts at 1 because row 0 is already written above.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QVariantList values = valuesOf(rows[i]);
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        if (!insert.exec())
            return DbError{Database::StatementFailed, DatabaseErrorText(insert.lastError())};
        // i + 1 is the number of rows written so far, so the question comes at 256, 512 and so on;
        // a shorter list is never interrupted. The answer false becomes an ordinary error, which
        // makes the caller roll back.
        if (progress && (i + 1) % 256 == 0 && !progress(int(i + 1)))
            return DbError{Database::StatementFailed, QStringLiteral("загрузка прервана")};
    }
    // One notice for the whole batch, with 0 in place of a row id, instead of one for each
    // document.
    return db.noteChange(QStringLiteral("statement_doc"), 0, DataChanges::Kind::Inserted);
}

DbResult<QList<StatementRow>> StatementRecords::statements(Database& db) {
    // The latest period end comes first, then the account, then the newest row. The subquery gives
    // 0 for a statement without documents of its own, as when all of them were stored earlier with
    // an overlapping one.
    DbResult<QSqlQuery> q = db.query(QStringLiteral(
        "SELECT statement.id, r_account, date_from, date_to, opening, incoming, outgoing, closing, "
        "imported_on, (SELECT count(*) FROM statement_doc WHERE statement_doc.id_statement = "
        "statement.id) FROM statement ORDER BY date_to DESC, r_account, statement.id DESC"));
    if (!q)
        return q.error();
    QList<StatementRow> rows;
    QSqlQuery& r = q.value();
    while (r.next()) {
        StatementRow s;
        s.id = r.value(0).toLongLong();
        s.account = r.value(1).toString();
        s.from = Database::toDate(r.value(2));
        s.to = Database::toDate(r.value(3));
        s.opening = Money::fromReal(r.value(4).toDouble());
        s.incoming = Money::fromReal(r.value(5).toDouble());
        s.outgoing = Money::fromReal(r.value(6).toDouble());
        s.closing = Money::fromReal(r.value(7).toDouble());
        s.importedOn = Database::toDate(r.value(8));
        s.documents = r.value(9).toInt();
        rows.append(s);
    }
    return rows;
}

DbResult<QList<StatementDocRow>> StatementRecords::documentsOf(Database& db, qint64 statementId) {
    // Documents of one day keep the order in which they were stored, since the id settles equal
    // dates.
    return docsOf(db.query(QStringLiteral("SELECT ") + DocColumns + u' ' + DocTables +
                               QStringLiteral("WHERE statement_doc.id_statement = ? "
                                              "ORDER BY statement_doc.doc_date, statement_doc.id"),
                           {statementId}));
}

DbResult<QList<StatementDocRow>> StatementRecords::receipts(Database& db, const QDate& from,
                                                            const QDate& to) {
    // Only money that came in, with both days included. The sums, dates and links are read by
    // docOf() like those of any other document list.
    return docsOf(db.query(QStringLiteral("SELECT ") + DocColumns + u' ' + DocTables +
                               QStringLiteral("WHERE statement_doc.incoming = 1 AND "
                                              "statement_doc.doc_date >= ? AND "
                                              "statement_doc.doc_date <= ? "
                                              "ORDER BY statement_doc.doc_date, statement_doc.id"),
                           {Database::isoDate(from), Database::isoDate(to)}));
}

DbResult<void> StatementRecords::linkReceipts(Database& db, const QString& account,
                                              const QString& inn, qint64 contractorId) {
    // Only receipts without a contractor are touched, so an existing link is never moved. Either
    // the account or the INN is enough. The tests for empty text keep a contractor without an INN
    // from taking every receipt that lacks one. row_version goes up with the change, so the row
    // can be told from its earlier state.
    if (const DbResult<void> done = db.execute(
            QStringLiteral("UPDATE statement_doc SET id_org = ?, row_version = row_version + 1 "
                           "WHERE incoming = 1 AND id_org = 0 AND ((other_account <> '' AND "
                           "other_account = ?) OR (other_inn <> '' AND other_inn = ?))"),
            {contractorId, account, inn});
        !done)
        return done;
    // Sent after a successful update even when no receipt fitted.
    return db.noteChange(QStringLiteral("statement_doc"), 0, DataChanges::Kind::Updated);
}

DbResult<void> StatementRecords::linkPayment(Database& db, const StatementDocRow& r,
                                             qint64 paymentId) {
    // Finds the document by its fields, so `r` needs no id, but they must be exactly as stored.
    // The condition id_payment = 0 leaves a document alone that already has its order, and finding
    // none is not an error.
    if (const DbResult<void> done = db.execute(
            QStringLiteral("UPDATE statement_doc SET id_payment = ?, row_version = row_version + 1 "
                           "WHERE id_payment = 0 AND incoming = 0 AND own_account = ? AND kind = ? "
                           "AND number = ? AND doc_date = ? AND other_account = ?"),
            {paymentId, r.ownAccount, r.kind, r.number, Database::isoDate(r.date), r.otherAccount});
        !done)
        return done;
    return db.noteChange(QStringLiteral("statement_doc"), 0, DataChanges::Kind::Updated);
}

DbResult<qint64> StatementRecords::bankByBik(Database& db, const QString& bik) {
    // If several banks not marked as deleted share the BIK, the lowest id is taken.
    const DbResult<QVariant> id = db.scalar(
        QStringLiteral("SELECT id FROM bank WHERE bik = ? AND isdelete = 0 ORDER BY id LIMIT 1"),
        {bik});
    if (!id)
        return id.error();
    // No such bank gives 0, so callers can tell it from a failed query, which returns the error.
    return id.value().isValid() ? id.value().toLongLong() : qint64(0);
}
