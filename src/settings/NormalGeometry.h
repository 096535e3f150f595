#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// The place and size a window has in its normal state (neither minimised nor maximised), kept
// while it is minimised or maximised so that this is what is stored. Qt keeps that for a
// top-level window only, and not on every platform when the window manager maximises it; a
// sub-window of the workspace has none. So one of these watches the window. The position is
// the one move() takes back: a top-level window's frame corner.
class NormalGeometry : public QObject {
    Q_OBJECT
public:
    // Starts watching a window (once; later calls give the same watcher).
    static NormalGeometry* watch(QWidget* window);
    // The window's normal place and size, whatever its state.
    static QRect of(const QWidget* window);

    // The window was given this normal place and size (while hidden it reports no move).
    void remember(const QRect& rect) { m_rect = rect; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NormalGeometry(QWidget* window);

    QWidget* m_window;
    QRect m_rect;
};
