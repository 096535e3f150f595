#include "settings/NormalGeometry.h"

#include <QEvent>
#include <QWidget>

namespace {

bool isNormal(const QWidget* window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QRect placeOf(const QWidget* window) {
    return QRect(window->pos(), window->size());
}

bool fillsParent(const QWidget* window) {
    const QWidget* parent = window->isWindow() ? nullptr : window->parentWidget();
    if (!parent)
        return false;
    return window->pos() == QPoint(0, 0) && window->width() >= parent->width() &&
           window->height() >= parent->height();
}

} // namespace

NormalGeometry::NormalGeometry(QWidget* window)
    : QObject(window), m_window(window), m_rect(placeOf(window)) {
    setObjectName(QStringLiteral("normalGeometry"));
    window->installEventFilter(this);
}

NormalGeometry* NormalGeometry::watch(QWidget* window) {
    if (auto* existing = window->findChild<NormalGeometry*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NormalGeometry(window);
}

QRect NormalGeometry::of(const QWidget* window) {
    if (isNormal(window))
        return placeOf(window);
    // Qt's normal geometry of a top-level window, when it has one apart from the present one, is
    // the client area's; the stored corner is the frame's.
    const QRect normal = window->isWindow() ? window->normalGeometry() : QRect();
    if (normal.isValid() && normal != window->geometry())
        return normal.translated(window->pos() - window->geometry().topLeft());
    if (const auto* watcher =
            window->findChild<NormalGeometry*>(QString(), Qt::FindDirectChildrenOnly))
        return watcher->m_rect;
    return placeOf(window);
}

bool NormalGeometry::eventFilter(QObject* watched, QEvent* event) {
    // A maximised sub-window that the workspace resizes (when the main window is maximised, say)
    // reports no maximised state for that moment, but it fills the workspace from its corner;
    // a normal window hardly ever does, and then it needs no normal size of its own.
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        isNormal(m_window) && !fillsParent(m_window))
        m_rect = placeOf(m_window);
    return QObject::eventFilter(watched, event);
}
