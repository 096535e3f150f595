#pragma once

#include "data/DbResult.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>

class ListSource;

// One row of a list: its key ("id17"), the texts of its columns (column 0 is the row's own text,
// the others its sub-items) and, per column, an optional tool tip and tag. Tool tips and tags are
// kept only for the columns that have one, so a plain row costs its texts and nothing more.
struct ListRow {
    QString key;
    QStringList texts;
    QStringList toolTips;
    QStringList tags;

    ListRow() = default;
    ListRow(QString rowKey, QStringList columnTexts)
        : key(std::move(rowKey)), texts(std::move(columnTexts)) {}

    QString text(int column) const { return texts.value(column); }
    QString toolTip(int column) const { return toolTips.value(column); }
    QString tag(int column) const { return tags.value(column); }
    void setText(int column, const QString& text);
    void setToolTip(int column, const QString& toolTip);
    void setTag(int column, const QString& tag);
};

// The rows of a ListView as a flat table. Nothing is editable and nothing sorts: rows stay in the
// order they were added. Roles: display (columns marked one-line show their line breaks as
// spaces), tool tip, text alignment per column, KeyRole (the row key, every column) and TagRole.
// A column's header gives its caption as its text and its tool tip.
//
// The rows are either all held (setRows, addRow) or read from a ListSource (setSource): then
// the model knows only the number of rows and reads them in pages as they are asked for,
// keeping a bounded number of pages, so a list of a million rows costs what its shown pages
// cost. Rows of a source are not changed, added or removed one by one; reload() reads the list
// anew.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, TagRole };

    explicit ListModel(QObject* parent = nullptr);
    ~ListModel() override;

    // Sets the column captions; rows are kept (a row may have fewer texts than columns).
    void setColumns(const QStringList& captions);
    QStringList columns() const { return m_captions; }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    // A one-line column shows every line break of its texts as one space; the tool tip and
    // text() keep what was stored.
    void setColumnSingleLine(int column, bool singleLine);
    bool isColumnSingleLine(int column) const;
    // The column shows each row's number, 1 for the first row, whatever the row's own text
    // there (-1: no such column). A list read in pages cannot know the number from the row.
    void setRowNumberColumn(int column);
    int rowNumberColumn() const { return m_rowNumberColumn; }

    // Replaces all rows with one model reset.
    void setRows(QVector<ListRow>&& rows);
    void addRow(ListRow row);
    bool removeRow(int row);
    void clear();

    // Rows read from `source` from now on (one model reset); the held rows are dropped. What the
    // count read gives back: a failed read leaves an empty list.
    DbResult<void> setSource(std::unique_ptr<ListSource> source);
    // Reads the source's rows anew (one model reset): the pages read so far are dropped first.
    DbResult<void> reload();
    bool hasSource() const { return m_source != nullptr; }
    // For a source that counts later: the rows of the first page are shown until the count is
    // given here; the rows after them are added (or those past it taken away) then, so that
    // the scroll bar takes its size.
    void setCount(int count);
    // A source that counts later has a full first page and no count given yet.
    bool isCountPending() const { return m_countPending; }
    ListSource* source() const { return m_source.get(); }
    // How many reads the source was asked for since it was given (count, pages and positions).
    int sourceReads() const { return m_reads; }
    // Rows of a page of a source, and how many pages are kept at most.
    static constexpr int PageRows = 128;
    static constexpr int MaxPages = 48;

    int count() const { return m_source ? m_count : static_cast<int>(m_rows.size()); }
    // The row; for a source it is read when it is not at hand, and the reference holds until
    // more rows are read.
    const ListRow& row(int row) const;
    // The first row with this key, or -1.
    int findRow(const QString& key) const;

    // Changes one cell; false when the row is out of range.
    bool setText(int row, int column, const QString& text);
    bool setToolTip(int row, int column, const QString& toolTip);
    bool setTag(int row, int column, const QString& tag);

    // What a one-line column shows for a text.
    static QString oneLine(const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A read of the source failed; the rows it should have given show empty.
    void readFailed(const DbError& error) const;

private:
    struct Page {
        QVector<ListRow> rows;
        QVariant first;
        QVariant last;
        quint64 used = 0;
    };
    const Page& page(int number) const;
    Page readPage(int number) const;
    bool validCell(int row, int column) const;
    void cellChanged(int row, int column, const QList<int>& roles);

    QStringList m_captions;
    QList<Qt::Alignment> m_alignments;
    QList<bool> m_singleLine;
    int m_rowNumberColumn = -1;
    QVector<ListRow> m_rows;

    std::unique_ptr<ListSource> m_source;
    int m_count = 0;
    bool m_countPending = false;
    mutable std::map<int, Page> m_pages;
    mutable quint64 m_tick = 0;
    mutable int m_reads = 0;
};
