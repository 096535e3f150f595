#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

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
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, TagRole };

    explicit ListModel(QObject* parent = nullptr);

    // Sets the column captions; rows are kept (a row may have fewer texts than columns).
    void setColumns(const QStringList& captions);
    QStringList columns() const { return m_captions; }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    // A one-line column shows every line break of its texts as one space; the tool tip and
    // text() keep what was stored.
    void setColumnSingleLine(int column, bool singleLine);
    bool isColumnSingleLine(int column) const;

    // Replaces all rows with one model reset.
    void setRows(QVector<ListRow>&& rows);
    void addRow(ListRow row);
    bool removeRow(int row);
    void clear();

    int count() const { return static_cast<int>(m_rows.size()); }
    const ListRow& row(int row) const { return m_rows.at(row); }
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

private:
    bool validCell(int row, int column) const;
    void cellChanged(int row, int column, const QList<int>& roles);

    QStringList m_captions;
    QList<Qt::Alignment> m_alignments;
    QList<bool> m_singleLine;
    QVector<ListRow> m_rows;
};
