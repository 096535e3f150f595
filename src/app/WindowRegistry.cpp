/*
 * Makes child windows through registered factories and finds the open ones by asking the MDI area
 * each time, so a closed window needs no sign-off here. show() reuses an open window by way of
 * bringForward(), and otherwise has create() build and load one first. Nothing can be created
 * until both a factory and the workspace are set. Modal dialogs are tracked apart, by name.
 */
#include "app/WindowRegistry.h"

#include "app/ChildWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void WindowRegistry::registerWindow(const QString& formName, Factory factory) {
    // Registering a name again replaces its earlier factory.
    m_factories.insert(formName, std::move(factory));
}

void WindowRegistry::setWorkspace(AppContext* ctx, QMdiArea* area) {
    m_ctx = ctx;
    m_area = area;
}

QList<ChildWindow*> WindowRegistry::openWindows() const {
    QList<ChildWindow*> windows;
    // The QPointer turns null when the area is destroyed, so later calls see no windows.
    if (!m_area)
        return windows;
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (auto* w = qobject_cast<ChildWindow*>(sub->widget()); w && w->isLoaded())
            windows.append(w);
    return windows;
}

ChildWindow* WindowRegistry::find(const QString& formName) const {
    for (ChildWindow* w : openWindows())
        if (w->formName() == formName)
            return w;
    return nullptr;
}

bool WindowRegistry::isOpen(const QString& formName) const {
    if (m_dialogs.contains(formName))
        return true;
    const ChildWindow* w = find(formName);
    // A loaded window that keeps no flag counts as not open here, although find() returns it.
    return w && w->keepsFlag();
}

void WindowRegistry::markDialog(const QString& formName, bool open) {
    if (open)
        m_dialogs.insert(formName);
    else
        m_dialogs.remove(formName);
}

ChildWindow* WindowRegistry::create(const QString& formName) {
    if (ChildWindow* open = find(formName))
        return open;
    const auto it = m_factories.constFind(formName);
    if (it == m_factories.cend() || !m_ctx || !m_area)
        return nullptr;
    ChildWindow* w = (*it)(*m_ctx);
    QMdiSubWindow* sub = m_area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(w->windowIcon());
    // The sub-window owns the widget, so deleting it after a failed load frees both, once control
    // is back in the event loop.
    if (!w->load()) {
        sub->deleteLater();
        return nullptr;
    }
    return w;
}

ChildWindow* WindowRegistry::awaitedBy(const ChildWindow* hidden) const {
    if (!hidden)
        return nullptr;
    ChildWindow* awaited = nullptr;
    for (ChildWindow* w : openWindows()) {
        if (w == hidden || (w->ownerForm() != hidden->formName() && w->choosingFor() != hidden))
            continue;
        // A shown one first: it is the one the user has to finish.
        if (!w->isWindowHidden())
            return w;
        if (!awaited)
            awaited = w;
    }
    return awaited;
}

void WindowRegistry::bringForward(ChildWindow* window) {
    QSet<const ChildWindow*> seen;
    ChildWindow* w = window;
    // The set ends a circle of hidden windows: if A waits for B and B for A, the walk goes A, B, A
    // and stops, and A is shown.
    while (w && w->isWindowHidden() && !seen.contains(w)) {
        seen.insert(w);
        ChildWindow* next = awaitedBy(w);
        if (!next)
            break;
        w = next;
    }
    if (w)
        w->showWindow();
}

ChildWindow* WindowRegistry::show(const QString& formName) {
    if (ChildWindow* open = find(formName)) {
        bringForward(open);
        return open;
    }
    ChildWindow* w = create(formName);
    if (w)
        w->showWindow();
    return w;
}
