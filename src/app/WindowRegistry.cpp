#include "app/WindowRegistry.h"

#include "app/ChildWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void WindowRegistry::registerWindow(const QString& formName, Factory factory) {
    m_factories.insert(formName, std::move(factory));
}

void WindowRegistry::setWorkspace(AppContext* ctx, QMdiArea* area) {
    m_ctx = ctx;
    m_area = area;
}

ChildWindow* WindowRegistry::find(const QString& formName) const {
    ChildWindow* w = m_open.value(formName);
    return w && w->isLoaded() ? w : nullptr;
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
    m_open.insert(formName, w);
    if (!w->load()) {
        sub->deleteLater();
        m_open.remove(formName);
        return nullptr;
    }
    return w;
}

ChildWindow* WindowRegistry::show(const QString& formName) {
    if (ChildWindow* open = find(formName)) {
        QMdiSubWindow* sub = open->subWindow();
        if (sub && sub->isVisible())
            open->showWindow();
        return open;
    }
    ChildWindow* w = create(formName);
    if (w)
        w->showWindow();
    return w;
}
