/*
 * Serves a flat table either from rows held in m_rows or from a ListSource read in pages; m_source
 * decides which, and count() and row() hide the difference from data(). For a source, row() asks
 * page(), which takes the page from m_pages or has readPage() fetch it, so reads happen inside
 * const calls and change the mutable cache. m_count is the number of rows the view was told of, so
 * it changes between the begin and end calls of a reset, insertion or removal. Failed page and
 * position reads go out through readFailed, while setSource() and reload() return their errors.
 */
#include "app/ListModel.h"

#include "app/ListSource.h"

namespace {

// Sets entry `column` of a per-column list, growing it with empty entries as needed.
void setEntry(QStringList& list, int column, const QString& value) {
    if (column < 0)
        return;
    if (column >= list.size()) {
        // A column past the end reads as empty anyway, so storing an empty value there need not
        // grow the list.
        if (value.isEmpty())
            return;
        list.resize(column + 1);
    }
    list[column] = value;
}

bool hasLineBreak(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

} // namespace

void ListRow::setText(int column, const QString& text) {
    setEntry(texts, column, text);
}
void ListRow::setToolTip(int column, const QString& toolTip) {
    setEntry(toolTips, column, toolTip);
}
void ListRow::setTag(int column, const QString& tag) {
    setEntry(tags, column, tag);
}

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}
ListModel::~ListModel() = default;

void ListModel::setColumns(const QStringList& captions) {
    beginResetModel();
    m_captions = captions;
    // Columns that stay keep their alignment and one-line flag; added ones get the defaults. Both
    // lists must be as long as m_captions, because data() indexes them with a column checked
    // against the captions alone.
    m_alignments.resize(captions.size(), Qt::AlignLeft | Qt::AlignVCenter);
    m_singleLine.resize(captions.size(), false);
    endResetModel();
}

void ListModel::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= m_captions.size())
        return;
    m_alignments[column] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, column), index(count() - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment ListModel::columnAlignment(int column) const {
    return m_alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter);
}

void ListModel::setColumnSingleLine(int column, bool singleLine) {
    if (column < 0 || column >= m_captions.size() || m_singleLine[column] == singleLine)
        return;
    m_singleLine[column] = singleLine;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, column), index(count() - 1, column), {Qt::DisplayRole});
}

bool ListModel::isColumnSingleLine(int column) const {
    return m_singleLine.value(column, false);
}

void ListModel::setRowNumberColumn(int column) {
    if (column < -1)
        column = -1;
    if (column == m_rowNumberColumn)
        return;
    const int old = m_rowNumberColumn;
    m_rowNumberColumn = column;
    if (count() == 0)
        return;
    // Both columns change what they show: the old one returns to its own texts and the new one
    // turns to numbers.
    for (const int c : {old, column})
        if (c >= 0 && c < m_captions.size())
            emit dataChanged(index(0, c), index(count() - 1, c), {Qt::DisplayRole});
}

void ListModel::setRows(QVector<ListRow>&& rows) {
    beginResetModel();
    // The source has to go, since count() and row() ignore m_rows while there is one.
    m_source.reset();
    m_pages.clear();
    m_count = 0;
    m_countPending = false;
    m_rows = std::move(rows);
    endResetModel();
}

DbResult<void> ListModel::setSource(std::unique_ptr<ListSource> source) {
    m_rows = {};
    m_source = std::move(source);
    // Zeroed before reload(), so that the read made there is counted for the new source.
    m_reads = 0;
    return reload();
}

// Without a source this is a plain model reset and the held rows stay. With one, m_count is left
// at 0 when the read fails, so the list shows empty and the error is returned.
DbResult<void> ListModel::reload() {
    beginResetModel();
    // The old pages go before anything new is read, so a reload never holds two lists.
    m_pages.clear();
    m_count = 0;
    m_countPending = false;
    DbResult<void> result;
    if (m_source && m_source->countsLater()) {
        ++m_reads;
        DbResult<ListSource::Page> first = m_source->read(QVariant(), true, 0, PageRows);
        if (first) {
            Page p;
            p.rows = std::move(first.value().rows);
            m_count = static_cast<int>(p.rows.size());
            // A page that is not full is the whole list: its count is known already.
            m_countPending = m_count == PageRows;
            // A first page of 40 rows is the whole list, so no other page will be read from its
            // edges. One of exactly 128 rows may be followed by more, so its edges are kept and
            // the count stays pending until setCount().
            if (m_countPending) {
                p.first = first.value().first;
                p.last = first.value().last;
            }
            if (m_count > 0)
                m_pages.emplace(0, std::move(p));
        } else {
            result = first.error();
        }
    } else if (m_source) {
        ++m_reads;
        const DbResult<int> n = m_source->count();
        if (n)
            m_count = qMax(0, n.value());
        else
            result = n.error();
    }
    endResetModel();
    return result;
}

// Turns the rows shown so far into the full count by inserting or removing at the end, so the view
// keeps its selection and scroll place as a reset would not. From 128 rows, a count of 300 inserts
// rows 128 to 299; an equal count just ends the pending state.
void ListModel::setCount(int count) {
    if (!m_source)
        return;
    m_countPending = false;
    count = qMax(0, count);
    if (count > m_count) {
        beginInsertRows(QModelIndex(), m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count) {
        beginRemoveRows(QModelIndex(), count, m_count - 1);
        // Going from 300 rows to 200 drops pages from 200 / 128 = 1 on, while page 0 stays.
        m_count = count;
        // A page that reaches past the end is read again if asked for.
        m_pages.erase(m_pages.lower_bound(count / PageRows), m_pages.end());
        endRemoveRows();
    }
}

// For held rows the caller must pass a row within range. For a source, a row outside the list
// gives a shared empty row.
const ListRow& ListModel::row(int row) const {
    if (!m_source)
        return m_rows.at(row);
    static const ListRow none;
    if (row < 0 || row >= m_count)
        return none;
    // Row 300 is entry 44 of page 2.
    const Page& p = page(row / PageRows);
    const int at = row % PageRows;
    return at < p.rows.size() ? p.rows[at] : none;
}

const ListModel::Page& ListModel::page(int number) const {
    auto found = m_pages.find(number);
    if (found == m_pages.end()) {
        // The page used longest ago makes room before the new one is read, so the cache holds at
        // most 48 pages of 128 rows, 6144 rows in all.
        if (static_cast<int>(m_pages.size()) >= MaxPages) {
            auto oldest = m_pages.begin();
            for (auto i = m_pages.begin(); i != m_pages.end(); ++i)
                if (i->second.used < oldest->second.used)
                    oldest = i;
            m_pages.erase(oldest);
        }
        found = m_pages.emplace(number, readPage(number)).first;
    }
    // The tick grows with each call, so the smallest value marks the page left unused the longest.
    found->second.used = ++m_tick;
    return found->second;
}

// Picks the starting place with the fewest rows to skip. In a list of 1000 rows, page 3 begins at
// row 384: 384 rows lie before it and 488 after it, so with no page at hand it is read forward
// from the start. With page 2 at hand it is read from that page's last row, skipping none.
ListModel::Page ListModel::readPage(int number) const {
    const int first = number * PageRows;
    const int size = qMin(PageRows, m_count - first);
    // The nearest place already known: the list's two ends or a page at hand. A page next to
    // one at hand is read from its edge; any other passes over the rows between.
    QVariant from;
    bool forward = true;
    int skip = first;
    if (m_count - first - size < skip) {
        forward = false;
        skip = m_count - first - size;
    }
    // Only a whole page read is a place to read from.
    auto after = m_pages.lower_bound(number);
    if (after != m_pages.end() && after->second.first.isValid()) {
        // The rows between the end of this page and the start of the later one: with page 5 at
        // hand and page 3 wanted, 640 - 384 - 128 = 128. The wanted page itself is not in the map,
        // as page() calls here after a miss.
        const int s = after->first * PageRows - first - size;
        if (s < skip) {
            from = after->second.first;
            forward = false;
            skip = s;
        }
    }
    if (after != m_pages.begin() && std::prev(after)->second.last.isValid()) {
        auto before = std::prev(after);
        // Counted from the row after the earlier page's last one, so a direct neighbour gives 0.
        const int s = first - (before->first + 1) * PageRows;
        if (s < skip) {
            from = before->second.last;
            forward = true;
            skip = s;
        }
    }
    ++m_reads;
    DbResult<ListSource::Page> read = m_source->read(from, forward, qMax(0, skip), size);
    Page p;
    if (read) {
        p.rows = std::move(read.value().rows);
        if (p.rows.size() == size) {
            p.first = read.value().first;
            p.last = read.value().last;
        }
    } else {
        // The page of empty rows is cached like any other, so a failed read is not repeated at
        // every repaint while that page stays in m_pages.
        emit readFailed(read.error());
    }
    // The list changed under the model or the read failed: the missing rows show empty, and
    // the page is no place to read others from.
    p.rows.resize(size);
    return p;
}

void ListModel::addRow(ListRow row) {
    if (m_source)
        return;
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(std::move(row));
    endInsertRows();
}

// The row numbers below the removed row are announced as changed; when the last row goes, there
// are none to announce.
bool ListModel::removeRow(int row) {
    if (m_source || row < 0 || row >= count())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
    // The rows after it move up a number.
    if (m_rowNumberColumn >= 0 && m_rowNumberColumn < m_captions.size() && row < count())
        emit dataChanged(index(row, m_rowNumberColumn), index(count() - 1, m_rowNumberColumn),
                         {Qt::DisplayRole});
    return true;
}

void ListModel::clear() {
    if (m_rows.isEmpty() && !m_source)
        return;
    beginResetModel();
    m_rows = {};
    m_source.reset();
    m_pages.clear();
    m_count = 0;
    m_countPending = false;
    endResetModel();
}

int ListModel::findRow(const QString& key) const {
    if (m_source) {
        // Rows that could not be read have an empty key, so a search for one would find them by
        // mistake.
        if (key.isEmpty())
            return -1;
        for (const auto& [number, p] : m_pages)
            for (int i = 0; i < p.rows.size(); ++i)
                if (p.rows[i].key == key)
                    return number * PageRows + i;
        // The pages at hand cost nothing to search, so the source is asked after they have failed.
        ++m_reads;
        const DbResult<int> at = m_source->position(key, m_count);
        if (!at) {
            emit readFailed(at.error());
            return -1;
        }
        // The source may know a row the model has not been told of yet: position 500 gives -1
        // while just the first 128 rows are shown.
        return at.value() < m_count ? at.value() : -1;
    }
    for (int i = 0; i < count(); ++i) {
        if (m_rows[i].key == key)
            return i;
    }
    return -1;
}

// A source's rows fail this check too, so setText(), setToolTip() and setTag() leave them alone
// and return false.
bool ListModel::validCell(int row, int column) const {
    return !m_source && row >= 0 && row < count() && column >= 0 && column < m_captions.size();
}

void ListModel::cellChanged(int row, int column, const QList<int>& roles) {
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, roles);
}

bool ListModel::setText(int row, int column, const QString& text) {
    if (!validCell(row, column))
        return false;
    m_rows[row].setText(column, text);
    cellChanged(row, column, {Qt::DisplayRole});
    return true;
}

bool ListModel::setToolTip(int row, int column, const QString& toolTip) {
    if (!validCell(row, column))
        return false;
    m_rows[row].setToolTip(column, toolTip);
    cellChanged(row, column, {Qt::ToolTipRole});
    return true;
}

bool ListModel::setTag(int row, int column, const QString& tag) {
    if (!validCell(row, column))
        return false;
    m_rows[row].setTag(column, tag);
    cellChanged(row, column, {TagRole});
    return true;
}

QString ListModel::oneLine(const QString& text) {
    if (!hasLineBreak(text))
        return text;
    QString line = text;
    // The pair goes first so that "a\r\nb" becomes "a b"; character by character it would get two
    // spaces.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return line;
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || index.column() >= m_captions.size())
        return {};
    const int column = index.column();
    // The row's number needs no read of the row.
    if (role == Qt::DisplayRole && column == m_rowNumberColumn)
        return QString::number(index.row() + 1);
    // For a source this may read a page, and the reference holds until the next read, so nothing
    // below may ask for another row.
    const ListRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_singleLine[column] ? oneLine(r.text(column)) : r.text(column);
    case Qt::ToolTipRole: {
        const QString tip = r.toolTip(column);
        // An invalid value is how a model says it has nothing for a role.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>(m_alignments[column]);
    case KeyRole:
        return r.key;
    case TagRole:
        return r.tag(column);
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size())
        return {};
    // The tool tip is the whole caption, for a header too narrow to show it.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_captions[section];
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(m_alignments[section]);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
