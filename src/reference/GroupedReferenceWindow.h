#pragma once

#include "app/ListModel.h"
#include "app/ListWindow.h"

#include <QIcon>
#include <optional>

class QSqlRecord;
class QTreeWidget;
class QTreeWidgetItem;

// The reference window of a book whose elements are kept in groups (banks, contractors,
// nomenclature): under the toolbar a tree of groups on the left, one level below a root that
// stands for "no group", and the list of the selected group's elements on the right, with a
// splitter between them. What differs between the books is given by its Book description; a
// book window is a small subclass that passes its Book and adds its own select command.
class GroupedReferenceWindow : public ListWindow {
    Q_OBJECT
public:
    // What the list selects after this program saved an element of the selected group: the
    // saved element, the group's last row, or the root with its first row.
    enum class Reselect { SavedRow, LastRow, Root };

    struct Book {
        QString formName;     // "frmBank"
        QString caption;      // with the root selected; a group adds " - " and its name
        QString rootKey;      // "BANK": the root node's key; it stands for group 0
        QString rootText;     // "Банки"
        QString groupTable;   // "fieldsbank"
        QString elementTable; // "bank": marked for deletion and read for the editors by id
        // The list's columns, each with its widest expected text.
        QList<ListColumn> columns;
        QList<int> rightAligned;
        // The fields of the element rows shown in the columns, in column order (a null field
        // shows empty). A book that formats its columns overrides rowTexts() instead.
        QStringList listFields;
        QString addEditor;  // form of the new-element editor ("frmAddBank")
        QString editEditor; // form of the edit and view editor ("frmEditBank")
        // Button 1 writes the selected group's id into the new-element editor's tag (otherwise
        // the editor takes the group from the tree when it saves).
        bool addWritesGroupTag = true;
        // Edit with an empty list opens the new-element editor (otherwise it does nothing).
        bool editEmptyActsAsNew = true;
        // Enter anywhere and a double click on the list run the select command. A book that
        // does not select on Enter does not preview keys either: Enter goes to its controls.
        bool enterSelects = true;
        bool refuseCloseWhileChoosing = false;
        int minimumHeight = 3000; // twips
        // Tables besides the element and group tables whose rows the list shows (the units of
        // the nomenclature): a change of one reads the list anew too.
        QStringList shownTables;
        // After a new element was saved, and after an element was changed.
        Reselect afterAdd = Reselect::LastRow;
        Reselect afterEdit = Reselect::LastRow;
    };

    // Pictures of the tree's image list.
    enum Picture { ClosedFolder = 1, OpenFolder = 2 };
    static constexpr int MinimumWidth = 6800;   // twips
    static constexpr int SplitterMargin = 1000; // twips the splitter keeps from either edge
    static constexpr int DefaultSplitterPos = 2000;

    GroupedReferenceWindow(AppContext& ctx, const Book& book);

    QTreeWidget* tvTree;

    const Book& book() const { return m_book; }

    // The key of a tree node ("BANK", "id5") and the picture it shows.
    static QString nodeKey(const QTreeWidgetItem* node);
    static int nodePicture(const QTreeWidgetItem* node);
    QTreeWidgetItem* rootNode() const;
    QTreeWidgetItem* findNode(const QString& key) const;
    QString selectedNodeKey() const;
    // The group of the selected node; 0 for the root.
    qint64 selectedGroupId() const;

    // The splitter position: the tree's width in twips.
    int splitterPos() const { return m_treeTwips; }
    // The surface between and under tree and list; its gap is the splitter.
    QWidget* surface() const { return m_surface; }

    // Reloads the tree, selects the root and lists its elements.
    void ShowRecord() override;
    // F5: reads the tree and the list again, keeping the selected group and row.
    void reload() override;
    // Lists the elements of a node's group and sets the caption.
    virtual void NodeClick(QTreeWidgetItem* node);
    // Stores a new group and reloads the tree; false (reported, nothing changed) on failure.
    bool AddGroup(const QString& name);
    void GroupDelete();
    void DeleteRecord();
    virtual void AddItem();
    virtual void AddItemPlus();
    virtual void EditItem();
    virtual void ViewItem();

protected:
    // The select command (button 14; Enter and double click when the book selects on Enter).
    virtual void SelectElement() {}
    // The texts of a list row from a record of the element query.
    virtual QStringList rowTexts(const QSqlRecord& record) const;
    // A list row from a record of the element query: its key and rowTexts() (a book that
    // gives its cells tool tips overrides this).
    virtual ListRow listRow(const QSqlRecord& record) const;
    // The list rows of a group's elements (a failed read is reported and lists nothing).
    virtual QVector<ListRow> readRows(qint64 group);
    // Fills an editor from an element's row (through ElementEditor by default).
    virtual void fillEditor(ChildWindow* editor, const QSqlRecord& record);

    void onToolbar(int position) override;
    void onEnter() override;
    // Reloads the tree, selects the group that was selected and lists it, with the element
    // that was selected still selected; after a save here the book's Reselect says what.
    void showChanges(const DataChanges::Change& change) override;
    // The tree at its width, the gap and the list.
    int bodyFirstStartWidth() const override;
    void restoreExtra() override;
    void saveExtra() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Reads an element's row for an editor: false (reported) on a database failure; `record`
    // stays empty when the element is not there.
    bool readElement(qint64 id, std::optional<QSqlRecord>& record);
    // Makes a node visible, selects it and lists its group; false when there is no such node.
    bool reselectNode(const QString& key);

    const Book m_book;

private:
    static ListWindow::Design designOf(const Book& book);
    void askGroup();
    void setNodePicture(QTreeWidgetItem* node, int picture);
    void layoutSurface();
    void applyMinimumSize();
    bool splitterEvent(QEvent* event);
    int treePixels() const;

    QWidget* m_surface;
    QIcon m_pictures[2];
    int m_treeTwips = DefaultSplitterPos;
    bool m_reloading = false;
};
