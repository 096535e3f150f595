#pragma once

#include "app/ChildWindow.h"

#include <QSet>
#include <QStringList>

class ListView;
class Toolbar;
class QVBoxLayout;

// What the list windows share: the 19-position toolbar along the top, the list below it, the
// Enter and double-click rule, row keys, and choosing an element for a waiting window whose
// caller string is in the tag.
class ListWindow : public ChildWindow {
    Q_OBJECT
public:
    struct Design {
        QString formName;
        QString caption;
        PlacementDefaults placement;
        QStringList columns;
        QList<int> rightAligned;   // columns shown right-aligned
        QSet<int> disabledButtons; // toolbar positions the load disables
        QStringList callerStrings; // caller strings this window chooses for
        bool refuseCloseWhileChoosing = false;
    };

    ListWindow(AppContext& ctx, const Design& design);

    Toolbar* tb;
    ListView* lvTable;

    // The window chooses for another one: its tag holds one of its caller strings.
    bool isChoosing() const;
    // The selection entry: enables "Выбрать".
    void enableSelect();
    // A waiting window asks this one to choose for it: writes the caller string into the tag
    // and runs the selection entry (SelectBank, SelectAccount, ...). A caller it was choosing
    // for until then is shown again, unchanged. Windows that hide their caller themselves do it
    // in their override.
    virtual void startChoosing(const QString& callerString);

    // "id17" -> 17; anything else -> 0.
    static qint64 idFromKey(const QString& key);
    static QString keyFromId(qint64 id);
    // The form name of the window that wrote a caller string ("ADDACCOUNT" -> "frmAddAccount").
    static QString callerForm(const QString& callerString);

    // The id of the selected row, or 0 when the list is empty.
    qint64 selectedId() const;

public slots:
    // Reads the list again (ShowRecord).
    virtual void ShowRecord() = 0;

protected:
    // The toolbar command of a position.
    virtual void onToolbar(int position) = 0;
    // Enter anywhere in the window, or a double click on the list.
    virtual void onEnter() {}
    // Restores and saves what a window keeps besides placement and column widths.
    virtual void restoreExtra() {}
    virtual void saveExtra() {}

    // The window that wrote the caller string, if it is open.
    ChildWindow* callerWindow() const;
    // Shows the waiting window again.
    void showCaller();

    // The area under the toolbar; the list fills it unless a window puts its own layout there.
    QVBoxLayout* body() const { return m_body; }

    void onLoad() override;
    bool canUnload() override;
    void onUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const Design m_design;

private:
    QVBoxLayout* m_body;
};
