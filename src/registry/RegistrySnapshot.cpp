/*
 * Keeps a fixed list of order ids and fills in their rows on demand, in chunks. take() must
 * succeed before there is anything to show; rows() and printRows() then work out which chunks they
 * need and leave the fetching to read(), which skips those already held. RowTexts turns the stored
 * rows into display texts.
 */
#include "registry/RegistrySnapshot.h"

#include "data/DateText.h"

#include <algorithm>

RegistryRow RegistrySnapshot::RowTexts::operator()(const RegistryRecords::Row& row,
                                                   const QString& ordinal) {
    RegistryRow r;
    r.Ordinal = ordinal;
    // An order whose row is gone keeps its place and number, with nothing else to show.
    if (!row.present)
        return r;
    // The empty-text test forces a conversion on the first call, when a row without a date would
    // otherwise match the default `m_date`.
    if (row.date != m_date || m_dateText.isEmpty()) {
        m_date = row.date;
        m_dateText = DateText::shortDate(row.date);
    }
    r.DateText = m_dateText;
    r.DocType = RegistryRecords::DocType;
    r.DocNumber = QString::number(row.number);
    r.SumText = row.sum.toScreen();
    r.Contractor = row.contractor;
    r.Details = RegistryRecords::detailsText(row.commenting);
    return r;
}

RegistrySnapshot::RegistrySnapshot(Database& db, const QDate& from, const QDate& to,
                                   qint64 contractorId)
    : m_db(db), m_from(from), m_to(to), m_contractorId(contractorId) {}

DbResult<void> RegistrySnapshot::take() {
    // Both are emptied before the query, so a failure cannot leave ids and chunks of different
    // listings.
    m_ids.clear();
    m_chunks.clear();
    DbResult<QList<qint64>> ids = RegistryRecords::listedIds(m_db, m_from, m_to, m_contractorId);
    if (!ids)
        return ids.error();
    m_ids = std::move(ids.value());
    // Rounds up: 300 ids give (300 + 127) / 128 = 3 chunks, of 128, 128 and 44 rows, and no ids
    // give none.
    m_chunks.resize((m_ids.size() + ChunkRows - 1) / ChunkRows);
    return {};
}

int RegistrySnapshot::position(qint64 id) const {
    const auto at = std::find(m_ids.cbegin(), m_ids.cend(), id);
    return at == m_ids.cend() ? -1 : static_cast<int>(at - m_ids.cbegin());
}

// The chunk numbers must be in range and distinct, since a repeated one would have its rows
// appended twice. A failed read changes no chunk, so a later call asks for them again.
DbResult<void> RegistrySnapshot::read(const QList<int>& chunks) {
    QList<int> missing;
    QList<qint64> ids;
    for (const int chunk : chunks) {
        // Empty can only mean unread: each chunk covers at least one id, and even an order that is
        // gone yields a row.
        if (!m_chunks[chunk].isEmpty())
            continue;
        missing << chunk;
        ids << m_ids.mid(qsizetype(chunk) * ChunkRows, ChunkRows);
    }
    if (ids.isEmpty())
        return {};
    DbResult<QList<RegistryRecords::Row>> read = RegistryRecords::rows(m_db, ids);
    if (!read)
        return read.error();
    // The rows come in the order of the ids asked for: chunk after chunk.
    QList<RegistryRecords::Row>& rows = read.value();
    qsizetype at = 0;
    for (const int chunk : missing) {
        // The last chunk may be short: with 300 ids chunk 2 has 300 - 256 = 44 rows.
        const qsizetype size =
            qMin<qsizetype>(ChunkRows, m_ids.size() - qsizetype(chunk) * ChunkRows);
        QList<RegistryRecords::Row>& kept = m_chunks[chunk];
        kept.reserve(size);
        for (qsizetype i = 0; i < size; ++i)
            kept.append(std::move(rows[at++]));
    }
    return {};
}

DbResult<QList<RegistryRecords::Row>> RegistrySnapshot::rows(int first, int size) {
    first = qMax(0, first);
    // With 300 orders, first 250 and size 100, last is 299: chunks 1 and 2 are needed and 50 rows
    // come back. An empty list, a size of 0 or a start past the end makes last smaller than first.
    const int last = qMin(count(), first + qMax(0, size)) - 1;
    if (last < first)
        return QList<RegistryRecords::Row>();
    QList<int> chunks;
    for (int chunk = first / ChunkRows; chunk <= last / ChunkRows; ++chunk)
        chunks << chunk;
    // The local result hides the method's name, hence `this->`.
    if (const DbResult<void> read = this->read(chunks); !read)
        return read.error();
    QList<RegistryRecords::Row> result;
    result.reserve(last - first + 1);
    for (int i = first; i <= last; ++i)
        result.append(m_chunks[i / ChunkRows].at(i % ChunkRows));
    return result;
}

DbResult<QVector<RegistryRow>> RegistrySnapshot::printRows() {
    QList<int> chunks;
    chunks.reserve(static_cast<qsizetype>(m_chunks.size()));
    for (int chunk = 0; chunk < static_cast<int>(m_chunks.size()); ++chunk)
        chunks << chunk;
    if (const DbResult<void> read = this->read(chunks); !read)
        return read.error();
    QVector<RegistryRow> printed;
    printed.reserve(count());
    RowTexts texts;
    // Runs on across chunks, and orders that are gone take a number too.
    int ordinal = 0;
    for (const QList<RegistryRecords::Row>& chunk : m_chunks)
        for (const RegistryRecords::Row& row : chunk)
            printed.append(texts(row, QString::number(++ordinal)));
    return printed;
}
