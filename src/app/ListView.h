#pragma once

#include "app/ListColumn.h"
#include "app/ListModel.h"

#include <QTreeView>
#include <functional>

class QMenu;

// The report view of every list in the program: columns with captions and an alignment each,
// rows with a key, texts, tool tips and tags (kept in a ListModel), one selected row at most.
// Rows stay in the order they were added. Adding rows to a list with no selected row selects the
// first one, and removing the selected row selects its neighbour, so a list that has rows always
// has a selected row for the commands that act on it. Column widths are read and written in twips,
// 15 to a logical pixel.
class ListView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int TwipsPerPixel = 15;
    // The width of a column given by its caption alone, until the window restores its own.
    static constexpr int DefaultColumnTwips = 1000;

    explicit ListView(QWidget* parent = nullptr);

    ListModel* listModel() const { return m_model; }

    // Columns. Setting the captions gives every column the default width; setting columns
    // with their widest texts gives each its first-start width.
    void setColumns(const QStringList& captions);
    void setColumns(const QList<ListColumn>& columns);
    QStringList columns() const { return m_model->columns(); }
    int columnCount() const { return m_model->columnCount(); }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The column shows its line breaks as spaces; its tool tips keep what the rows give them.
    void setColumnSingleLine(int column, bool singleLine = true);
    // The column shows each row's number (1 for the first row) in place of the row's text
    // there; -1 for none.
    void setRowNumberColumn(int column) { m_model->setRowNumberColumn(column); }
    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int twips);
    // Every column's width, first column first, as stored in the settings.
    QList<int> columnWidthsTwips() const;
    void setColumnWidthsTwips(const QList<int>& twips);
    // The width a column has at first start: room for its caption and its widest text in the
    // list's fonts (the default width for a column set by its caption alone).
    int firstStartWidth(int column) const;
    QList<int> firstStartWidthsTwips() const;
    // The width the whole list needs to show every column at its first-start width: its frame
    // and a vertical scroll bar included.
    int firstStartListWidth() const;

    // Rows. setRows replaces every row at once (one model reset) and selects the first.
    void setRows(QVector<ListRow>&& rows);
    // The rows of a long list, read from `source` in pages as they are scrolled into view (one
    // model reset); the first row is selected. reload() reads them anew, keeping the selected
    // row when the list still holds it, else selecting the first. What the count read gives
    // back: a failed read leaves an empty list.
    DbResult<void> setSource(std::unique_ptr<ListSource> source);
    DbResult<void> reload();
    // The same, selecting the row of `key` (and scrolling to it) in place of the selected one.
    DbResult<void> reload(const QString& key);
    void addRow(ListRow row);
    void addRow(const QString& key, const QStringList& texts);
    bool removeRow(int row);
    void clear();
    int rowCount() const { return m_model->count(); }

    // Cells. text() is what the cell shows (one-line columns without their line breaks).
    using QTreeView::setToolTip;
    using QTreeView::toolTip;
    QString text(int row, int column) const;
    QString toolTip(int row, int column) const;
    QString tag(int row, int column) const;
    QString rowKey(int row) const;
    const ListRow& rowAt(int row) const { return m_model->row(row); }
    bool setText(int row, int column, const QString& text);
    bool setToolTip(int row, int column, const QString& toolTip);
    bool setTag(int row, int column, const QString& tag);
    // The first row with this key, or -1.
    int findRow(const QString& key) const { return m_model->findRow(key); }

    // Selection. selectedRow() is -1 and selectedKey() empty when no row is selected.
    int selectedRow() const;
    QString selectedKey() const;
    // Several rows may be selected at once (Ctrl and Shift with a click or an arrow key). The
    // commands on one row then act on the current row (or, when it is not selected, on the first
    // selected one); the last selected row is never taken away.
    void setExtendedSelection(bool extended);
    // The keys of every selected row, in row order.
    QStringList selectedKeys() const;
    // Select a row and scroll it into view; false (and the selection unchanged) when there is
    // no such row.
    bool selectRow(int row);
    bool selectByKey(const QString& key);
    void selectFirst();
    void selectLastAndScroll();

    // The list offers a menu on a right click and on the menu key: a new menu named "mnuList"
    // each time, filled by `fill` with the commands as they are then.
    void setMenu(std::function<void(QMenu*)> fill);

signals:
    // A double click on the list; the window decides what it does (the same as Enter).
    void activated();
    // The selected row changed (empty key: none selected).
    void currentKeyChanged(const QString& key);
    // The user clicked a row.
    void rowClicked(int row);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void selectIfNone();
    void updateSelectedKey();

    void applyColumns(const QStringList& captions);
    int sampleWidth(int column) const;

    ListModel* m_model;
    // The columns were set with their widest texts (an empty one: the caption alone counts),
    // not by their captions alone.
    bool m_measured = false;
    QStringList m_samples;
    // The width asked for in twips and the pixel width it gave, so that a width read back
    // unchanged is the width that was set, not its pixel rounding.
    QVector<int> m_askedTwips;
    QVector<int> m_askedPixels;
    QString m_selectedKey;
};
