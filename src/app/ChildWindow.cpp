/*
 * Takes a child window from its loading to its close. load() applies the size rules and the stored
 * placement around the subclass's onLoad(), and closeEvent() lets the window refuse, closes the
 * windows it owns, settles unsaved input and stores the placement. Size, visibility and closing go
 * through the sub-window when there is one, otherwise through the widget itself. The loaded,
 * unloaded and settled flags keep a stage from running twice.
 */
#include "app/ChildWindow.h"

#include "app/AppContext.h"
#include "app/Forms.h"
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

QString ChildWindow::helpPage() const {
    return QString::fromLatin1(Forms::helpPageOf(m_formName.toStdString()));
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
    // Tested before m_loaded is set, because from then on this window itself counts as open under
    // the same name.
    if (!m_noFlag && !m_skipFlagTest && m_ctx.openForms->isOpen(m_formName))
        return false;
    m_loaded = true;
    QWidget* target = placementTarget();
    if (m_placement.fixedSize) {
        // A fixed window has no maximise button, so a stored maximised state cannot apply.
        if (QMdiSubWindow* sub = subWindow()) {
            // CustomizeWindowHint turns off the default title bar set, so only the buttons named
            // here appear.
            Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (m_minimizeButton)
                flags |= Qt::WindowMinimizeButtonHint;
            sub->setWindowFlags(flags);
        }
        fixSize();
    }
    // Must precede LoadWindowPlacement(): it widens the defaults in m_placement, which are handed
    // over there.
    if (!m_placement.fixedSize)
        fitFirstStart();
    LoadWindowPlacement(*m_ctx.settings, target, m_formName, m_placement);
    onLoad();
    // Marking the window unloaded makes its later close take the early exit in closeEvent():
    // nothing is asked, no placement is stored and unloaded() is not emitted.
    if (m_loadFailed) {
        m_unloaded = true;
        return false;
    }
    // Sized again because onLoad() may have changed what the layout asks for, and the restored
    // placement may have touched the size.
    if (m_placement.fixedSize)
        fixSize();
    afterLoad();
    return true;
}

// Works in pixels and converts to twips at the end. With 600 content pixels and 4-pixel borders
// the width is 608; in a 620-pixel viewport with the window placed 20 pixels in, it is capped at
// 600. widenDefaultWidth() then keeps the larger of this and the present default.
void ChildWindow::fitFirstStartWidth(int contentPixels) {
    int pixels = contentPixels;
    if (QMdiSubWindow* sub = subWindow()) {
        const QMargins frame = sub->contentsMargins();
        pixels += frame.left() + frame.right();
        if (QMdiArea* area = sub->mdiArea(); area && area->isVisible())
            pixels = qMin(pixels, area->viewport()->width() - m_placement.x / TwipsPerPixel);
    }
    widenDefaultWidth(pixels * TwipsPerPixel);
}

void ChildWindow::fixSize() {
    // The window takes the size its layout asks for, and its frame keeps that size: the user
    // cannot stretch it and nothing inside is clipped.
    setMinimumSize(0, 0);
    // Lifts the limits of an earlier call, which would otherwise hold the window at its old size.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (layout())
        layout()->activate();
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    setFixedSize(size);
    if (QMdiSubWindow* sub = subWindow()) {
        sub->setMinimumSize(0, 0);
        sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint().expandedTo(sub->size()));
    }
}

bool ChildWindow::settleBeforeClose() {
    if (m_settled || !m_loaded || m_unloaded)
        return true;
    if (!settleUnsaved())
        return false;
    m_settled = true;
    return true;
}

// Skips only the question about unsaved input; canUnload() or an owned window can still refuse the
// close.
void ChildWindow::closeWithoutAsking() {
    m_settled = true;
    unload();
}

bool ChildWindow::closeOwnedWindows() {
    QMdiSubWindow* own = subWindow();
    QMdiArea* area = own ? own->mdiArea() : nullptr;
    if (!area)
        return true;
    // subWindowList() returns a list of its own, so closing windows inside the loop does not
    // disturb it. The first refusal ends the loop, and windows closed before it stay closed. Each
    // child closes its own owned windows in the same way.
    for (QMdiSubWindow* sub : area->subWindowList()) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (child && child != this && child->isLoaded() && child->ownerForm() == m_formName &&
            !child->unload())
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
    // The second pass, when the sub-window closes its widget again: everything is done, so it only
    // accepts.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // The order matters: the user is not asked about this window's input once canUnload() or an
    // owned window has refused.
    if (!canUnload() || !closeOwnedWindows() || !settleBeforeClose()) {
        event->ignore();
        return;
    }
    onUnload();
    if (m_loaded) {
        SaveWindowPlacement(*m_ctx.settings, placementTarget(), m_formName);
    }
    // Set before the signal and before the sub-window is closed, since that close comes back into
    // this handler.
    m_unloaded = true;
    event->accept();
    emit unloaded();
    // Closed directly rather than through its sub-window: close that too, so the window is
    // destroyed with it.
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
}

// Closing the sub-window closes this widget first, so closeEvent() decides and its refusal comes
// back as false.
bool ChildWindow::unload() {
    return placementTarget()->close();
}
