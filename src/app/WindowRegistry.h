#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

struct AppContext;
class ChildWindow;
class QMdiArea;

// Knows how to make each child window and which one is open. A chooser finds the window
// waiting for its choice here, by form name.
class WindowRegistry {
public:
    using Factory = std::function<ChildWindow*(AppContext&)>;

    void registerWindow(const QString& formName, Factory factory);
    bool knows(const QString& formName) const { return m_factories.contains(formName); }

    void setWorkspace(AppContext* ctx, QMdiArea* area);

    // The open instance, or nothing.
    ChildWindow* find(const QString& formName) const;
    template <class T> T* find(const QString& formName) const {
        return qobject_cast<T*>(find(formName));
    }

    // Brings the open window forward (a hidden one, which waits for a window it opened, stays
    // as it is), or makes, loads and shows a new one. Returns the window, or nothing when the
    // program has no such window.
    ChildWindow* show(const QString& formName);
    template <class T> T* show(const QString& formName) { return qobject_cast<T*>(show(formName)); }

    // The open window as it is (shown or hidden), or a new one made and loaded without showing
    // it.
    ChildWindow* create(const QString& formName);
    template <class T> T* create(const QString& formName) {
        return qobject_cast<T*>(create(formName));
    }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<ChildWindow>> m_open;
    AppContext* m_ctx = nullptr;
    QMdiArea* m_area = nullptr;
};
