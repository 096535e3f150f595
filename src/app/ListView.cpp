/*
 * Shows a ListModel as a flat list, keeps a row selected whenever there is one, and reports
 * changes of the selected row's key. Calls that replace, add or remove rows go to the model first,
 * then repair the selection with selectIfNone() or a chosen row, and end in updateSelectedKey(),
 * which compares the key with m_selectedKey and emits currentKeyChanged on a difference. Column
 * widths are set and read in twips while the header works in whole pixels, so m_askedTwips and
 * m_askedPixels remember what was asked for.
 */
#include "app/ListView.h"

#include "app/ListHeader.h"
#include "app/ListSource.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

ListView::ListView(QWidget* parent) : QTreeView(parent), m_model(new ListModel(this)) {
    setHeader(new ListHeader(this));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // The view takes one row's height for all, so laying out a long list does not make the model
    // read every page.
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(true);
    setSortingEnabled(false);
    setWordWrap(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Lets a stored width of 0 be taken as it is.
    header()->setMinimumSectionSize(0);

    // The selection model exists since setModel(), so these connections must follow it. Both
    // signals are needed: with several rows selected, selectedRow() follows the current row, which
    // can move while the selection stays.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListView::updateSelectedKey);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ListView::updateSelectedKey);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowClicked(index.row());
    });
}

// Call it once for a view, as each call connects one more handler. The menu is built anew by
// `fill` at every request, so its entries can suit the state of that moment.
void ListView::setMenu(std::function<void(QMenu*)> fill) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, fill = std::move(fill)](const QPoint& at) {
                auto* menu = new QMenu(this);
                menu->setObjectName("mnuList");
                // popup() returns while the menu is still open, so the menu deletes itself when it
                // closes.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                fill(menu);
                menu->popup(viewport()->mapToGlobal(at));
            });
}

void ListView::setColumns(const QStringList& captions) {
    m_measured = false;
    m_samples.clear();
    applyColumns(captions);
}

void ListView::setColumns(const QList<ListColumn>& columns) {
    QStringList captions;
    m_measured = true;
    m_samples.clear();
    for (const ListColumn& column : columns) {
        captions.append(column.caption);
        m_samples.append(column.sample);
    }
    applyColumns(captions);
}

void ListView::applyColumns(const QStringList& captions) {
    m_model->setColumns(captions);
    // Both lists get their size before a width is set, because setColumnWidthTwips() writes into
    // them by column. -1 stands for nothing remembered.
    m_askedTwips.fill(-1, captions.size());
    m_askedPixels.fill(-1, captions.size());
    setColumnWidthsTwips(firstStartWidthsTwips());
    // The model's reset has cleared the selection.
    selectIfNone();
    updateSelectedKey();
}

void ListView::setColumnAlignment(int column, Qt::Alignment alignment) {
    m_model->setColumnAlignment(column, alignment);
}

void ListView::setColumnSingleLine(int column, bool singleLine) {
    m_model->setColumnSingleLine(column, singleLine);
}

// Gives back the twips asked for as long as the section still has the pixel width they led to, so
// that saving and restoring widths does not make them drift. If a pixel were 15 twips, 1000 would
// become 67 pixels and read back as 1005 without this. Once the user drags the column, the pixels
// count.
int ListView::columnWidthTwips(int column) const {
    if (column < 0 || column >= columnCount())
        return 0;
    const int pixels = header()->sectionSize(column);
    if (m_askedPixels.value(column, -1) == pixels && m_askedTwips.value(column, -1) >= 0)
        return m_askedTwips[column];
    return pixels * TwipsPerPixel;
}

QList<int> ListView::columnWidthsTwips() const {
    QList<int> widths;
    for (int i = 0; i < columnCount(); ++i)
        widths.append(columnWidthTwips(i));
    return widths;
}

// Widths beyond the last column are ignored, and columns without a width in the list keep theirs.
void ListView::setColumnWidthsTwips(const QList<int>& twips) {
    for (int i = 0; i < twips.size() && i < columnCount(); ++i)
        setColumnWidthTwips(i, twips[i]);
}

int ListView::sampleWidth(int column) const {
    // Measured as a cell of the column is drawn: the view's font and the style's margins.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = m_samples.value(column);
    // The style leaves room for the text when this flag says there is one.
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = m_model->columnAlignment(column);
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

int ListView::firstStartWidth(int column) const {
    if (column < 0 || column >= columnCount())
        return 0;
    if (!m_measured)
        return static_cast<int>(std::lround(DefaultColumnTwips / double(TwipsPerPixel)));
    const int caption = header()->sectionSizeHint(column);
    // A caption 60 pixels wide over a sample of 90 gives 90; an empty sample leaves the caption's
    // width.
    return qMax(caption, m_samples.value(column).isEmpty() ? 0 : sampleWidth(column));
}

QList<int> ListView::firstStartWidthsTwips() const {
    QList<int> widths;
    // Whole pixels times TwipsPerPixel come back as the same pixels in setColumnWidthTwips(). The
    // default is passed on in twips, unrounded.
    for (int i = 0; i < columnCount(); ++i)
        widths.append(m_measured ? firstStartWidth(i) * TwipsPerPixel : DefaultColumnTwips);
    return widths;
}

int ListView::firstStartListWidth() const {
    int width = 2 * frameWidth();
    for (int i = 0; i < columnCount(); ++i)
        width += firstStartWidth(i);
    // Room for the vertical bar that a list longer than the window shows.
    return width + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

void ListView::setColumnWidthTwips(int column, int twips) {
    if (column < 0 || column >= columnCount())
        return;
    // A stored width may be anything; a negative one is no width and a huge one the most the
    // header takes.
    const int maxPixels = header()->maximumSectionSize();
    // Worked out in double, so the largest width in twips cannot overflow an int.
    const double asked =
        qBound(0.0, static_cast<double>(twips), static_cast<double>(maxPixels) * TwipsPerPixel);
    const int pixels = static_cast<int>(std::lround(asked / TwipsPerPixel));
    setColumnWidth(column, pixels);
    const int given = header()->sectionSize(column);
    // The twips are remembered when neither the bounds above nor the header changed them. For -100
    // the column gets 0 pixels, but 0 is not -100, so -1 is stored and the width reads back as 0.
    const bool exact = given == pixels && asked == twips;
    m_askedTwips[column] = exact ? twips : -1;
    m_askedPixels[column] = exact ? given : -1;
}

void ListView::setRows(QVector<ListRow>&& rows) {
    m_model->setRows(std::move(rows));
    selectIfNone();
    scrollToTop();
    // A model reset clears the selection without a signal, so an emptied list would go unreported
    // without this call.
    updateSelectedKey();
}

DbResult<void> ListView::setSource(std::unique_ptr<ListSource> source) {
    DbResult<void> result = m_model->setSource(std::move(source));
    // These steps run after a failed read too: the list is then empty, and the selected key has to
    // become empty with it.
    selectIfNone();
    scrollToTop();
    updateSelectedKey();
    return result;
}

DbResult<void> ListView::reload() {
    // The key is read before the model drops its rows, so that the same row can be found again.
    return reload(selectedKey());
}

DbResult<void> ListView::reload(const QString& key) {
    DbResult<void> result = m_model->reload();
    // A key that is gone falls back to the first row. So does one beyond the first page while the
    // count is still pending, as findRow() does not give rows the model has yet to show.
    if (key.isEmpty() || !selectByKey(key)) {
        selectIfNone();
        scrollToTop();
    }
    updateSelectedKey();
    return result;
}

void ListView::addRow(ListRow row) {
    m_model->addRow(std::move(row));
    selectIfNone();
    updateSelectedKey();
}

void ListView::addRow(const QString& key, const QStringList& texts) {
    addRow(ListRow(key, texts));
}

bool ListView::removeRow(int row) {
    // Asked before the removal, since the selection changes with it.
    const bool wasSelected = row >= 0 && row == selectedRow();
    if (!m_model->removeRow(row))
        return false;
    // The row that moved up into the place is selected: with five rows, removing row 2 selects the
    // new row 2, and removing row 4 selects row 3.
    if (wasSelected && rowCount() > 0)
        selectRow(qMin(row, rowCount() - 1));
    selectIfNone();
    updateSelectedKey();
    return true;
}

void ListView::clear() {
    m_model->clear();
    updateSelectedKey();
}

// Gives the text as the cell shows it, with the row's number or with line breaks as spaces, unlike
// toolTip() and tag(), which return what is stored. A cell out of range gives an empty text.
QString ListView::text(int row, int column) const {
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

QString ListView::toolTip(int row, int column) const {
    // The model's row() needs a valid row when the rows are held, so the range is checked here.
    if (row < 0 || row >= rowCount())
        return {};
    return m_model->row(row).toolTip(column);
}

QString ListView::tag(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return {};
    return m_model->row(row).tag(column);
}

QString ListView::rowKey(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return m_model->row(row).key;
}

bool ListView::setText(int row, int column, const QString& text) {
    return m_model->setText(row, column, text);
}

bool ListView::setToolTip(int row, int column, const QString& toolTip) {
    return m_model->setToolTip(row, column, toolTip);
}

bool ListView::setTag(int row, int column, const QString& tag) {
    return m_model->setTag(row, column, tag);
}

// Gives -1 when nothing is selected. Among several selected rows the current one counts if it is
// selected itself, otherwise the topmost.
int ListView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() <= 1)
        return rows.isEmpty() ? -1 : rows.first().row();
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    int first = rows.first().row();
    for (const QModelIndex& index : rows)
        first = qMin(first, index.row());
    return first;
}

void ListView::setExtendedSelection(bool extended) {
    setSelectionMode(extended ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

QStringList ListView::selectedKeys() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // The selection lists its rows in the order of its ranges, so they are sorted to give the keys
    // in list order.
    std::sort(rows.begin(), rows.end());
    QStringList keys;
    for (int row : rows)
        keys << rowKey(row);
    return keys;
}

QString ListView::selectedKey() const {
    return rowKey(selectedRow());
}

bool ListView::selectRow(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    return true;
}

bool ListView::selectByKey(const QString& key) {
    // An empty key becomes row -1, which selectRow() refuses, so rows without a key are not
    // selected by it.
    const int row = key.isEmpty() ? -1 : findRow(key);
    return selectRow(row);
}

void ListView::selectFirst() {
    if (selectRow(0))
        scrollToTop();
}

void ListView::selectLastAndScroll() {
    // In an empty list this asks for row -1, which changes nothing.
    selectRow(rowCount() - 1);
}

QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    // One row is always selected once there is one: no click or key takes the selection away.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        // With several rows selected one of them may leave the selection, but not the last.
        const bool last = selectionModel()->isRowSelected(index.row(), index.parent()) &&
                          selectionModel()->selectedRows().size() <= 1;
        // With rows 2 and 5 selected, Ctrl+click on 5 takes it out; a further Ctrl+click on 2
        // selects it again instead of leaving nothing selected. In single selection the clicked
        // row is selected in either case.
        if (selectionMode() != QAbstractItemView::ExtendedSelection || last)
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return command;
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit activated();
}

// Unlike selectRow() this does not scroll by its own call; callers that want the top shown call
// scrollToTop() after it.
void ListView::selectIfNone() {
    if (rowCount() > 0 && selectedRow() < 0) {
        const QModelIndex first = m_model->index(0, 0);
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    }
}

void ListView::updateSelectedKey() {
    const QString key = selectedKey();
    if (key == m_selectedKey)
        return;
    // Stored before the signal, so a slot that changes the selection is compared with the new key
    // and the same change is not reported twice.
    m_selectedKey = key;
    emit currentKeyChanged(key);
}
