/*
 * Shows a book as a tree of groups beside the elements of the selected group, and runs its
 * commands. Selecting a node leads to NodeClick, which fills the list and sets the title;
 * rebuilding the tree in ShowRecord ends there too. m_reloading mutes the tree's signal during a
 * rebuild or a reselection, and NodeClick is then called directly. Elements and groups are read
 * and written through GroupedRecords, and editors are filled through ElementEditor. The tree's
 * width lives in m_treeTwips, from which layout, minimum size and the stored setting are derived.
 */
#include "reference/GroupedReferenceWindow.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/ListView.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "data/RowKey.h"
#include "reference/DatabaseFailure.h"
#include "reference/ElementEditor.h"
#include "reference/GroupedRecords.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The data roles under which a tree node carries its row key and the number of its current
// picture.
constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
// The gap between tree and list, in which the window's own surface shows.
constexpr int GapPixels = 2;

int toPixels(int twips) {
    return static_cast<int>(std::lround(twips / double(TwipsPerPixel)));
}
// Rounds up, so that a minimum size never comes out a fraction of a pixel short: at 15 twips to a
// pixel, 6800 gives 454, where rounding to the nearest would give 453.
int toPixelsUp(int twips) {
    return (twips + TwipsPerPixel - 1) / TwipsPerPixel;
}

} // namespace

ListWindow::Design GroupedReferenceWindow::designOf(const Book& book) {
    ListWindow::Design design;
    design.formName = book.formName;
    design.caption = book.caption;
    design.placement = {false, 0, 200, 4600, 4000};
    design.columns = book.columns;
    design.rightAligned = book.rightAligned;
    design.disabledButtons = {Toolbar::Print, Toolbar::PrintPreview, Toolbar::Select,
                              Toolbar::JournalInterval, Toolbar::About};
    design.editorForms = {book.addEditor, book.editEditor};
    design.refuseCloseWhileChoosing = book.refuseCloseWhileChoosing;
    design.previewsKeys = book.enterSelects;
    design.tables = QStringList{book.elementTable, book.groupTable} + book.shownTables;
    return design;
}

// The base class is constructed before m_book, so designOf is static and works from the argument.
GroupedReferenceWindow::GroupedReferenceWindow(AppContext& ctx, const Book& book)
    : ListWindow(ctx, designOf(book)), m_book(book) {
    QStyle* style = QApplication::style();
    m_pictures[0] = style->standardIcon(QStyle::SP_DirClosedIcon);
    m_pictures[1] = style->standardIcon(QStyle::SP_DirOpenIcon);

    // Tree and list sit on a surface of their own, laid out by hand so that the gap between
    // them can be dragged.
    m_surface = new QWidget(this);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over the gap.
    m_surface->setMouseTracking(true);
    // The list comes from the base class, inside its layout. It has to leave that layout, or the
    // layout would go on placing it against layoutSurface.
    body()->removeWidget(lvTable);
    lvTable->setParent(m_surface);
    tvTree = new QTreeWidget(m_surface);
    tvTree->setObjectName("tvTree");
    tvTree->setHeaderHidden(true);
    tvTree->setColumnCount(1);
    tvTree->setRootIsDecorated(true);
    body()->addWidget(m_surface);
    m_surface->installEventFilter(this);

    // This signal follows the keyboard as well as the mouse. The current node is null when the
    // tree loses its last one.
    connect(tvTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                if (!m_reloading && current)
                    NodeClick(current);
            });
    // Tying the picture to these signals keeps it right whether the user or reselectNode expands
    // the node.
    connect(tvTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { setNodePicture(node, OpenFolder); });
    connect(tvTree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { setNodePicture(node, ClosedFolder); });
}

// A null node gives an empty key, so callers may pass the current item without checking it.
QString GroupedReferenceWindow::nodeKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, KeyRole).toString() : QString();
}

int GroupedReferenceWindow::nodePicture(const QTreeWidgetItem* node) {
    return node ? node->data(0, PictureRole).toInt() : 0;
}

// The number is kept beside the icon because an icon cannot be asked which picture it is;
// nodePicture reads it back.
void GroupedReferenceWindow::setNodePicture(QTreeWidgetItem* node, int picture) {
    node->setData(0, PictureRole, picture);
    node->setIcon(0, m_pictures[picture == OpenFolder ? 1 : 0]);
}

QTreeWidgetItem* GroupedReferenceWindow::rootNode() const {
    return tvTree->topLevelItem(0);
}

// Looks at the root and its direct children only, which is the whole tree: ShowRecord builds
// exactly these two levels.
QTreeWidgetItem* GroupedReferenceWindow::findNode(const QString& key) const {
    QTreeWidgetItem* root = rootNode();
    if (!root)
        return nullptr;
    if (nodeKey(root) == key)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (nodeKey(root->child(i)) == key)
            return root->child(i);
    return nullptr;
}

QString GroupedReferenceWindow::selectedNodeKey() const {
    return nodeKey(tvTree->currentItem());
}

// The root stands for elements without a group and gives 0, the value GroupedRecords::elements
// expects for them. Its key is not made from a row id, so it is not passed to RowKey.
qint64 GroupedReferenceWindow::selectedGroupId() const {
    const QString key = selectedNodeKey();
    return key == m_book.rootKey ? 0 : RowKey::toId(key);
}

// Tree and list

void GroupedReferenceWindow::ShowRecord() {
    // Set before clear(), because both clearing the tree and choosing the root below can change
    // the current item, and each change would otherwise read the list again.
    m_reloading = true;
    tvTree->clear();
    auto* root = new QTreeWidgetItem(tvTree, QStringList{m_book.rootText});
    root->setData(0, KeyRole, m_book.rootKey);
    setNodePicture(root, ClosedFolder);

    // A failed read is reported and leaves the tree with its root alone; the editors read their
    // element anew.
    const auto groups = GroupedRecords::groups(*m_ctx.db, m_book.groupTable);
    if (!groups)
        ReportDatabaseFailure(m_ctx, groups.error());
    for (const GroupedRecords::Group& group : groups.value()) {
        auto* node = new QTreeWidgetItem(root, QStringList{group.name});
        node->setData(0, KeyRole, RowKey::fromId(group.id));
        setNodePicture(node, ClosedFolder);
    }

    tvTree->setCurrentItem(root);
    m_reloading = false;
    // The signal was muted when the root became current, so the list and the title are brought up
    // to date here.
    NodeClick(root);
}

void GroupedReferenceWindow::reload() {
    // Both selections are noted first, since ShowRecord empties the tree and refills the list with
    // the root's elements.
    const QString node = selectedNodeKey();
    const QString key = lvTable->selectedKey();
    ShowRecord();
    // ShowRecord has already selected the root, so only another node needs restoring. When that
    // group no longer exists, reselectNode changes nothing and the root stays.
    if (node != m_book.rootKey)
        reselectNode(node);
    if (!key.isEmpty() && lvTable->selectedKey() != key)
        lvTable->selectByKey(key);
}

QStringList GroupedReferenceWindow::rowTexts(const QSqlRecord& record) const {
    // The texts follow the order of listFields, so that order must match the book's columns. A
    // null value shows as an empty text.
    QStringList texts;
    for (const QString& field : m_book.listFields)
        texts << record.value(field).toString();
    return texts;
}

ListRow GroupedReferenceWindow::listRow(const QSqlRecord& record) const {
    return ListRow(RowKey::fromId(record.value("id").toLongLong()), rowTexts(record));
}

QVector<ListRow> GroupedReferenceWindow::readRows(qint64 group) {
    QVector<ListRow> rows;
    const auto elements = GroupedRecords::elements(*m_ctx.db, m_book.elementTable, group);
    if (!elements)
        ReportDatabaseFailure(m_ctx, elements.error());
    for (const QSqlRecord& record : elements.value())
        rows.append(listRow(record));
    return rows;
}

void GroupedReferenceWindow::NodeClick(QTreeWidgetItem* node) {
    if (!node)
        return;
    const QString key = nodeKey(node);
    const qint64 group = key == m_book.rootKey ? 0 : RowKey::toId(key);

    lvTable->setRows(readRows(group));

    const QString text = node->text(0);
    // With caption "Контрагенты" and group "Поставщики" the title becomes "Контрагенты -
    // Поставщики"; at the root it is the caption alone.
    setWindowTitle(text == m_book.rootText ? m_book.caption : m_book.caption + " - " + text);
}

bool GroupedReferenceWindow::reselectNode(const QString& key) {
    QTreeWidgetItem* node = findNode(key);
    if (!node)
        return false;
    // A freshly built root is collapsed, so it is opened to make the group visible. The root
    // itself is left as it is when it is the node sought.
    if (node != rootNode())
        rootNode()->setExpanded(true);
    tvTree->scrollToItem(node);
    // The signal is muted and NodeClick called directly, so the list is read exactly once, even
    // when the node was already current and no signal would come.
    m_reloading = true;
    tvTree->setCurrentItem(node);
    m_reloading = false;
    NodeClick(node);
    return true;
}

void GroupedReferenceWindow::showChanges(const DataChanges::Change& change) {
    const QString node = selectedNodeKey();
    const QString selected = lvTable->selectedKey();
    ShowRecord();
    // For a saved row the book's own setting decides. Root stays at the top node that ShowRecord
    // selected. LastRow returns to the former group and takes its last row. Otherwise the saved
    // row is sought by its id, and the last row serves when this group's list does not hold it.
    if (isSavedRow(change)) {
        const Reselect reselect =
            change.kind == DataChanges::Kind::Inserted ? m_book.afterAdd : m_book.afterEdit;
        if (reselect == Reselect::Root)
            return;
        reselectNode(node);
        if (reselect == Reselect::LastRow || !lvTable->selectByKey(RowKey::fromId(change.id)))
            lvTable->selectLastAndScroll();
        return;
    }
    // A group that is gone leaves the root selected.
    reselectNode(node);
    if (!selected.isEmpty())
        lvTable->selectByKey(selected);
}

// Commands

void GroupedReferenceWindow::onToolbar(int position) {
    switch (position) {
    case Toolbar::NewElement:
        AddItem();
        break;
    case Toolbar::NewGroup:
        askGroup();
        break;
    case Toolbar::Edit:
        EditItem();
        break;
    case Toolbar::View:
        ViewItem();
        break;
    case Toolbar::CopyElement:
        AddItemPlus();
        break;
    case Toolbar::DeleteElement:
        DeleteRecord();
        break;
    case Toolbar::DeleteGroup:
        GroupDelete();
        break;
    case Toolbar::Select:
        SelectElement();
        break;
    default:
        break;
    }
}

void GroupedReferenceWindow::onEnter() {
    // In a book without enterSelects the Enter key does nothing here; the same flag sets
    // previewsKeys in the design.
    if (m_book.enterSelects)
        SelectElement();
}

void GroupedReferenceWindow::askGroup() {
    QString name;
    if (!m_ctx.dialogs->input(QStringLiteral("Введите название группы:"),
                              QStringLiteral("Добавление группы"), QStringLiteral("Новая группа"),
                              name))
        return;
    // An emptied name is treated like a cancelled question: no group is added and no message
    // appears.
    if (name.isEmpty())
        return;
    AddGroup(name);
}

bool GroupedReferenceWindow::AddGroup(const QString& name) {
    // The new group is not put into the tree here; rebuilding tree and list is left to
    // showChanges.
    if (const DbResult<qint64> id = GroupedRecords::addGroup(*m_ctx.db, m_book.groupTable, name);
        !id) {
        ReportDatabaseFailure(m_ctx, id.error());
        return false;
    }
    return true;
}

void GroupedReferenceWindow::DeleteRecord() {
    const int row = lvTable->selectedRow();
    if (row < 0)
        return;
    // The id is read before the question, so the mark goes to the row the question names even if
    // the selection moves meanwhile. The name shown is taken from column 0, the first of
    // listFields.
    const qint64 id = selectedId();
    const QString question =
        QStringLiteral("Пометить запись на удаление?\r\nНаименование: ") + lvTable->text(row, 0);
    if (m_ctx.dialogs->message(Dialogs::Icon::Question, QStringLiteral("Внимание"), question,
                               Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    if (const DbResult<void> marked =
            GroupedRecords::markElementDeleted(*m_ctx.db, m_book.elementTable, id);
        !marked) {
        ReportDatabaseFailure(m_ctx, marked.error());
        return;
    }
    lvTable->setFocus();
}

void GroupedReferenceWindow::GroupDelete() {
    QTreeWidgetItem* node = tvTree->currentItem();
    if (!node)
        return;
    // The root has no row in the group table, so there is nothing to mark for it.
    if (nodeKey(node) == m_book.rootKey) {
        m_ctx.dialogs->critical(QStringLiteral("Ошибка"),
                                QStringLiteral("Эту группу удалить нельзя!"));
        return;
    }
    const qint64 group = RowKey::toId(nodeKey(node));
    const QString question =
        QStringLiteral("Пометить всю группу на удаление?\r\nНаименование: ") + node->text(0);
    if (m_ctx.dialogs->message(Dialogs::Icon::Question, QStringLiteral("Внимание"), question,
                               Dialogs::Buttons::OkCancel) != Dialogs::Answer::Ok)
        return;
    // The group and its elements are marked in one transaction: when either statement fails,
    // neither is kept.
    if (const DbResult<void> marked =
            GroupedRecords::markGroupDeleted(*m_ctx.db, m_book.groupTable, group);
        !marked) {
        ReportDatabaseFailure(m_ctx, marked.error());
        // After a failure the tree and the list are read anew from the database, which also leaves
        // the root selected.
        ShowRecord();
    }
    tvTree->setFocus();
}

// Separates two cases that callers treat differently: false means that the read failed and the
// user has been told; true with an empty record means that the row does not exist.
bool GroupedReferenceWindow::readElement(qint64 id, std::optional<QSqlRecord>& record) {
    DbResult<std::optional<QSqlRecord>> read =
        GroupedRecords::element(*m_ctx.db, m_book.elementTable, id);
    if (!read) {
        record.reset();
        ReportDatabaseFailure(m_ctx, read.error());
        return false;
    }
    record = std::move(read).value();
    return true;
}

void GroupedReferenceWindow::fillEditor(ChildWindow* editor, const QSqlRecord& record) {
    // ElementEditor is not a base of ChildWindow, so the cast finds it in the actual editor class.
    // A null window, or one without this interface, is left unfilled.
    if (auto* element = dynamic_cast<ElementEditor*>(editor))
        element->fillFrom(record);
}

void GroupedReferenceWindow::AddItem() {
    // Read before the editor opens, so that the tag names the group selected when the command was
    // given.
    const qint64 group = selectedGroupId();
    ChildWindow* editor = m_ctx.windows->show(m_book.addEditor);
    if (editor && m_book.addWritesGroupTag)
        editor->setTag(QString::number(group));
}

void GroupedReferenceWindow::AddItemPlus() {
    if (lvTable->selectedRow() < 0) {
        AddItem();
        return;
    }
    std::optional<QSqlRecord> record;
    // Reading comes before opening, so a failed read leaves no empty editor behind.
    if (!readElement(selectedId(), record))
        return;
    AddItem();
    // When the row is gone, the new-element editor stays open with its own starting values.
    // AddItem returns no window, so the editor is looked up by its form name.
    if (record) {
        if (ChildWindow* editor = m_ctx.windows->find(m_book.addEditor))
            fillEditor(editor, *record);
    }
}

void GroupedReferenceWindow::EditItem() {
    if (lvTable->selectedRow() < 0) {
        // What Edit does without a selected row is up to the book: open an editor for a new
        // element, or nothing.
        if (m_book.editEmptyActsAsNew)
            AddItem();
        return;
    }
    const qint64 id = selectedId();
    std::optional<QSqlRecord> record;
    if (!readElement(id, record))
        return;
    // The list can still show a row that the table no longer has; the command then becomes adding
    // a new element.
    if (!record) {
        AddItem();
        return;
    }
    ChildWindow* editor = m_ctx.windows->show(m_book.editEditor);
    if (!editor)
        return;
    fillEditor(editor, *record);
    // The tag tells the editor which row it is changing; ContractorEditor, for one, takes the
    // contractor's id from it.
    editor->setTag(QString::number(id));
}

void GroupedReferenceWindow::ViewItem() {
    if (lvTable->selectedRow() < 0)
        return;
    const qint64 id = selectedId();
    std::optional<QSqlRecord> record;
    if (!readElement(id, record))
        return;
    ChildWindow* editor = m_ctx.windows->show(m_book.editEditor);
    if (!editor)
        return;
    // View mode is set before the fields are filled and whether or not the row was found, so even
    // an empty editor opened this way is read-only.
    if (auto* element = dynamic_cast<ElementEditor*>(editor))
        element->setViewMode();
    if (record) {
        fillEditor(editor, *record);
        editor->setTag(QString::number(id));
    }
}

// Splitter and layout

int GroupedReferenceWindow::bodyFirstStartWidth() const {
    return treePixels() + GapPixels + lvTable->firstStartListWidth();
}

int GroupedReferenceWindow::treePixels() const {
    // A negative stored position counts as a tree of zero width.
    return std::max(0, toPixels(m_treeTwips));
}

void GroupedReferenceWindow::restoreExtra() {
    // saveExtra uses the same key, "SpliterPos"; changing the spelling in only one place would
    // lose the stored position.
    const double stored = m_ctx.settings->number(SettingsPaths::Window, formName(),
                                                 QStringLiteral("SpliterPos"), DefaultSplitterPos);
    // The position is set first because both calls below compute from it.
    m_treeTwips = static_cast<int>(std::lround(stored));
    applyMinimumSize();
    layoutSurface();
}

void GroupedReferenceWindow::saveExtra() {
    m_ctx.settings->setNumber(SettingsPaths::Window, formName(), QStringLiteral("SpliterPos"),
                              m_treeTwips);
}

void GroupedReferenceWindow::applyMinimumSize() {
    // The window is never narrower than 6800 nor than the tree plus 1000, nor lower than the
    // book's minimum height; a smaller window grows at once.
    QWidget* outer = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
    // With SplitterMargin at 1000, a tree of 3000 twips asks for 4000 and the fixed 6800 holds; a
    // tree of 7000 raises the minimum to 8000. The limit goes on the MDI subwindow when there is
    // one, as that is the frame the user resizes.
    const int width = std::max(MinimumWidth, m_treeTwips + SplitterMargin);
    outer->setMinimumSize(toPixelsUp(width), toPixelsUp(m_book.minimumHeight));
}

void GroupedReferenceWindow::layoutSurface() {
    const int width = m_surface->width();
    const int height = m_surface->height();
    const int tree = treePixels();
    tvTree->setGeometry(0, 0, tree, height);
    // On a surface 500 pixels wide with a tree of 200, the list starts at 202 and is 298 wide.
    // When the tree takes up the whole surface, the list's width stops at 0 instead of going
    // negative.
    lvTable->setGeometry(tree + GapPixels, 0, std::max(0, width - tree - GapPixels), height);
}

// Returns true for events that end here and false for those that should go on to the base filter.
bool GroupedReferenceWindow::splitterEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        layoutSurface();
        return false;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = qRound(mouse->position().x());
        if (mouse->buttons() != Qt::LeftButton) {
            // Without a drag only the cursor changes. For a tree 200 wide and a list at 202,
            // positions 200 to 202 show the splitter cursor.
            if (tvTree->width() <= x && x <= lvTable->x())
                m_surface->setCursor(Qt::SplitHCursor);
            else
                m_surface->unsetCursor();
            return false;
        }
        const int xTwips = x * TwipsPerPixel;
        const int innerTwips = m_surface->width() * TwipsPerPixel;
        // The drag is followed only while more than SplitterMargin remains on both sides; beyond
        // that the splitter stays at its last accepted place.
        if (xTwips > SplitterMargin && xTwips < innerTwips - SplitterMargin) {
            // The pointer is kept in the middle of the two-pixel gap: x = 201 gives a tree 200
            // wide and a list starting at 202, the same result layoutSurface computes from the
            // stored width.
            m_treeTwips = (x - 1) * TwipsPerPixel;
            tvTree->setGeometry(0, tvTree->y(), x - 1, tvTree->height());
            lvTable->setGeometry(x + 1, lvTable->y(), m_surface->width() - x - 1,
                                 lvTable->height());
            // The minimum width depends on the tree's width, so it has to follow each step of the
            // drag.
            applyMinimumSize();
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The surface takes the press, so the drag that follows stays with it.
        return true;
    case QEvent::MouseButtonRelease:
        m_surface->unsetCursor();
        tvTree->update();
        lvTable->update();
        return true;
    default:
        return false;
    }
}

bool GroupedReferenceWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the surface's events concern the splitter; the base class gets everything else,
    // including the surface events that splitterEvent lets through.
    if (watched == m_surface && splitterEvent(event))
        return true;
    return ListWindow::eventFilter(watched, event);
}
