#pragma once

#include "settings/WindowPersistence.h"

#include <QPointer>
#include <QWidget>

struct AppContext;
class QMdiSubWindow;

// A child window of the main window. It lives in a sub-window of the main window's workspace;
// load() runs once before it is first shown, its close is its unload and may be refused, and a
// closed window is destroyed.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    ChildWindow(AppContext& ctx, const QString& formName, const PlacementDefaults& placement,
                QWidget* parent = nullptr);

    const QString& formName() const { return m_formName; }

    // The caller string or id the opening window wrote into this window.
    const QString& tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Restores the placement and runs onLoad(); from then on the registry counts the window
    // open. Returns false and does nothing when another window of the same name is open
    // (unless the window skips that test); false too when onLoad() failed.
    bool load();
    // Loaded and not unloaded yet (a closed window waits for its deletion a little while).
    bool isLoaded() const { return m_loaded && !m_unloaded; }
    // Whether the window has an open-window flag (frmCalc, opened anew each time, has none).
    bool keepsFlag() const { return !m_noFlag; }

    // Whether the window would let itself be closed now.
    bool mayUnload() { return canUnload(); }
    // Asks now, as closing would, what becomes of unsaved input; false when the user keeps the
    // window open. A window settled this way closes without asking again, unless
    // forgetSettled() is called because the close did not happen after all.
    bool settleBeforeClose();
    void forgetSettled() { m_settled = false; }
    // The form name of the window this one belongs to (the list an editor was opened from);
    // closing that window closes this one first. Empty when it belongs to none.
    virtual QString ownerForm() const { return {}; }
    // The page of the user guide that F1 and the "Справка" button open over this window.
    virtual QString helpPage() const;
    // The window this one chooses for (and hid while it chooses), or nothing.
    virtual ChildWindow* choosingFor() const { return nullptr; }
    // Hidden: the window waits for another one (an editor of its own, a chooser).
    bool isWindowHidden() const { return placementTarget()->isHidden(); }
    // Closes the window (its unload); false when the window refused.
    bool unload();

    QMdiSubWindow* subWindow() const;
    // Hides or shows the window together with its sub-window.
    void hideWindow();
    void showWindow();

signals:
    void unloaded();

protected:
    virtual void onLoad() {}
    // A window that must stay open (it chooses for another window) answers false.
    virtual bool canUnload() { return true; }
    // Saves what the window keeps besides its placement.
    virtual void onUnload() {}
    // Runs once load() is done (the window's fields hold what it opened with).
    virtual void afterLoad() {}
    // Unsaved input, asked about before the window closes; false keeps the window open.
    virtual bool settleUnsaved() { return true; }
    // The next close does not ask about unsaved input (the window saved, or its own
    // close-without-saving button was pressed).
    void closeWithoutAsking();
    // A wider first-start width than the one the window was made with.
    void widenDefaultWidth(int twips) { m_placement.width = qMax(m_placement.width, twips); }
    // Runs before the placement is restored: a window whose first-start size follows from what
    // it shows sets that size here (fitFirstStartWidth).
    virtual void fitFirstStart() {}
    // The first-start width holds `contentPixels` of the window's own area, the sub-window's
    // frame added; a workspace narrower than that (when it is shown) caps it, but never below
    // the width the window was made with.
    void fitFirstStartWidth(int contentPixels);
    // A fixed-size window without a minimise button (dialog-like editors).
    void setNoMinimizeButton() { m_minimizeButton = false; }
    // Windows whose load sets the flag without testing it first.
    void setSkipFlagTest(bool skip) { m_skipFlagTest = skip; }
    // Called from onLoad() when the window cannot open (what it shows could not be read): load()
    // then answers false and the window is not shown.
    void failLoad() { m_loadFailed = true; }
    // A window without an open-window flag (it is always shown anew).
    void setKeepsNoFlag() { m_noFlag = true; }

    void closeEvent(QCloseEvent* event) override;

    AppContext& m_ctx;

private:
    QWidget* placementTarget() const;
    void fixSize();
    // Closes the windows that belong to this one; false when one of them stays open.
    bool closeOwnedWindows();

    QString m_formName;
    PlacementDefaults m_placement;
    QString m_tag;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_skipFlagTest = false;
    bool m_noFlag = false;
    bool m_loadFailed = false;
    bool m_minimizeButton = true;
    bool m_settled = false;
};
