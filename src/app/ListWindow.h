#pragma once

#include "app/ChildWindow.h"
#include "app/ListColumn.h"
#include "data/DataChanges.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class ListView;
class Toolbar;
class QTimer;
class QAction;
class QMenu;
class QVBoxLayout;

// What the list windows share: the 19-position toolbar along the top, the list below it, the
// Enter and double-click rule, row keys, and choosing an element for a window that asked for one
// (a ChoiceRequest given to the book's choose()). While the list has the focus the toolbar's
// commands act on their keys (Insert, F2, F3, Delete, Ctrl+P, Ctrl+Shift+P) and F5 reads the list
// again; a right click on the list offers the same commands in a menu. A disabled button leaves
// its key and its menu entry disabled.
class ListWindow : public ChildWindow {
    Q_OBJECT
public:
    struct Design {
        QString formName;
        QString caption;
        PlacementDefaults placement;
        // The columns with their widest expected texts, from which the first start sizes them
        // and the window.
        QList<ListColumn> columns;
        QList<int> rightAligned;   // columns shown right-aligned
        QSet<int> disabledButtons; // toolbar positions the load disables
        // The window's own editors: while one is open the window stays open after a choice (it
        // hides again), so that the editor and what is typed in it stay.
        QStringList editorForms;
        bool refuseCloseWhileChoosing = false;
        // The window sees Enter before its controls and takes it (onEnter()); otherwise Enter
        // goes to the control that has the focus.
        bool previewsKeys = true;
        // The tables whose rows the list shows, the one whose ids key its rows first. When any
        // of them changes (a save or mark in any window, another user's or program's commit)
        // the list is read anew, at once when it is shown, else when it is shown again.
        QStringList tables;
    };

    // How often a shown list asks whether another program has committed to the database file.
    static constexpr int WatchIntervalMs = 3000;

    ListWindow(AppContext& ctx, const Design& design);

    Toolbar* tb;
    ListView* lvTable;

    // The window chooses for another one that is still open.
    bool isChoosing() const;
    // The window it chooses for, or nothing.
    ChildWindow* choosingFor() const override { return isChoosing() ? m_receiver.data() : nullptr; }
    // The selection entry: enables "Выбрать".
    void enableSelect();

    // The id of the selected row, or 0 when the list is empty.
    qint64 selectedId() const;

public slots:
    // Reads the list again (ShowRecord).
    virtual void ShowRecord() = 0;
    // F5: reads the list again, keeping the selected row where the list still holds it.
    virtual void reload();

protected:
    // The toolbar command of a position.
    virtual void onToolbar(int position) = 0;
    // Enter anywhere in the window, or a double click on the list.
    virtual void onEnter() {}
    // Whether Enter on `watched` is the window's (onEnter()); a window's own controls that
    // take Enter themselves say no.
    virtual bool takesEnter(QObject* watched) const {
        Q_UNUSED(watched);
        return true;
    }
    // Restores and saves what a window keeps besides placement and column widths.
    virtual void restoreExtra() {}
    virtual void saveExtra() {}

    // Starts choosing for `receiver`. A window it was choosing for until then gets its window
    // back unchanged. The window is shown and brought forward even when it was hidden behind
    // one of its own editors (the editor stays open), and only once it is visible is the
    // receiver hidden (`hideReceiver`). `returned` runs when the choice has given the receiver
    // its window back.
    void beginChoosing(ChildWindow* receiver, std::function<void()> returned, bool hideReceiver);
    // After the choice (or with none): gives the receiver its window back, then hides the window
    // again when one of its own editors is open, or closes it.
    void finishChoosing();
    // Gives the receiver its window back and forgets it; `afterChoice` runs its `returned`.
    void giveBack(bool afterChoice = false);
    // One of the window's own editors is open.
    bool hasOpenEditor() const;

    // Reads the list anew after `change`: the last change that came while the window was
    // hidden, or the row this program saved meanwhile. The selected row stays selected, and a
    // row this program saved (isSavedRow()) is selected and scrolled into view.
    virtual void showChanges(const DataChanges::Change& change);
    // The change is a row of the list's own table that this program saved.
    bool isSavedRow(const DataChanges::Change& change) const;
    // A command of the window's own, after the toolbar's in the list's menu; its key (with
    // Qt::WidgetWithChildrenShortcut) acts while the list has the focus.
    void addListCommand(QAction* command);

    // The area under the toolbar; the list fills it unless a window puts its own layout there.
    QVBoxLayout* body() const { return m_body; }

    void fitFirstStart() override;
    // The width the area under the toolbar needs at first start; the list alone by default.
    virtual int bodyFirstStartWidth() const;

    void onLoad() override;
    bool canUnload() override;
    void onUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    const Design m_design;

private:
    void dataChanged(const DataChanges::Change& change);
    void showPendingChanges();
    void addListKeys();
    // Whether the list's menu offers the command of a toolbar position.
    bool offersInMenu(int position) const;
    void fillListMenu(QMenu* menu) const;

    QVBoxLayout* m_body;
    QAction* m_reload = nullptr;
    QList<QAction*> m_ownCommands;
    QPointer<ChildWindow> m_receiver;
    std::function<void()> m_returned;
    QMetaObject::Connection m_receiverGone;
    // What changed since the list was read, while the window was hidden.
    std::optional<DataChanges::Change> m_pending;
    QTimer* m_watch = nullptr;
};
