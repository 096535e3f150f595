#pragma once

#include <QHash>
#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

struct AppContext;
class ChildWindow;

// Knows how to make each child window, and is the one record of which windows are open: the
// child windows loaded in the workspace (asked of the workspace itself, never kept beside it)
// and the few modal dialogs outside it, which mark themselves while they are shown.
class WindowRegistry {
public:
    using Factory = std::function<ChildWindow*(AppContext&)>;

    void registerWindow(const QString& formName, Factory factory);
    bool knows(const QString& formName) const { return m_factories.contains(formName); }
    // The names of every window the registry can make.
    QStringList names() const { return m_factories.keys(); }

    void setWorkspace(AppContext* ctx, QMdiArea* area);

    // The open instance, or nothing.
    ChildWindow* find(const QString& formName) const;
    // Every loaded child window in the workspace, in the workspace's order.
    QList<ChildWindow*> openWindows() const;
    // The window's open-window flag: a loaded child window that keeps one, or a marked dialog.
    bool isOpen(const QString& formName) const;
    // A modal dialog outside the workspace is shown (true) or gone (false).
    void markDialog(const QString& formName, bool open);
    template <class T> T* find(const QString& formName) const {
        return qobject_cast<T*>(find(formName));
    }

    // Brings the open window forward (for a hidden one, the window it waits for, see
    // bringForward), or makes, loads and shows a new one. Returns the window, or nothing when
    // the program has no such window.
    ChildWindow* show(const QString& formName);
    // The window a hidden one waits for: one that belongs to it (its editor) or that chooses for
    // it; nothing when there is none.
    ChildWindow* awaitedBy(const ChildWindow* hidden) const;
    // Brings a window forward. A hidden one stays hidden and the window it waits for comes
    // forward instead, or the one that waits for, up to the first shown one; a hidden window
    // that waits for nothing is shown itself.
    void bringForward(ChildWindow* window);
    template <class T> T* show(const QString& formName) { return qobject_cast<T*>(show(formName)); }

    // The open window as it is (shown or hidden), or a new one made and loaded without showing
    // it.
    ChildWindow* create(const QString& formName);
    template <class T> T* create(const QString& formName) {
        return qobject_cast<T*>(create(formName));
    }

private:
    QHash<QString, Factory> m_factories;
    QSet<QString> m_dialogs;
    AppContext* m_ctx = nullptr;
    // The main window's workspace, which goes with the main window; the registry may outlive it.
    QPointer<QMdiArea> m_area;
};
