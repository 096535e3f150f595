#include "app/ChildWindow.h"

#include "app/AppContext.h"
#include "app/OpenForms.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

ChildWindow::ChildWindow(AppContext& ctx, const QString& formName,
                         const PlacementDefaults& placement, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_formName(formName), m_placement(placement) {
    setObjectName(formName);
}

QMdiSubWindow* ChildWindow::subWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QWidget* ChildWindow::placementTarget() const {
    if (QMdiSubWindow* sub = subWindow())
        return sub;
    return const_cast<ChildWindow*>(this);
}

bool ChildWindow::load() {
    if (m_loaded)
        return false;
    if (!m_noFlag && !m_skipFlagTest && m_ctx.openForms->isOpen(m_formName))
        return false;
    m_loaded = true;
    QWidget* target = placementTarget();
    if (m_placement.fixedSize) {
        if (layout())
            layout()->setSizeConstraint(QLayout::SetFixedSize);
        target->adjustSize();
        if (QMdiSubWindow* sub = subWindow())
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint);
    }
    LoadWindowPlacement(*m_ctx.settings, target, m_formName, m_placement);
    onLoad();
    if (m_loadFailed) {
        m_unloaded = true;
        return false;
    }
    return true;
}

void ChildWindow::hideWindow() {
    placementTarget()->hide();
}

void ChildWindow::showWindow() {
    QWidget* target = placementTarget();
    target->show();
    if (QMdiSubWindow* sub = subWindow()) {
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    target->raise();
    target->activateWindow();
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (!canUnload()) {
        event->ignore();
        return;
    }
    onUnload();
    if (m_loaded) {
        SaveWindowPlacement(*m_ctx.settings, placementTarget(), m_formName);
    }
    m_unloaded = true;
    event->accept();
    emit unloaded();
    // Closed directly rather than through its sub-window: close that too, so the window is
    // destroyed with it.
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
}

bool ChildWindow::unload() {
    return placementTarget()->close();
}
