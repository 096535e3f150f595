#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

// For the start-up benchmark: with ZELVANO_EXIT_AFTER_FIRST_PAINT set, the process ends as soon
// as a window has painted its first frame, so that a run of it measures the whole process from
// its start to that frame. Header-only, so that the benchmark's bare Qt window uses it as well.
class FirstPaintExit : public QObject {
public:
    static constexpr const char* Variable = "ZELVANO_EXIT_AFTER_FIRST_PAINT";

    // Watches `window` when the variable is set; before the window is shown.
    static void installIfAsked(QWidget* window) {
        if (qEnvironmentVariableIsSet(Variable))
            window->installEventFilter(new FirstPaintExit(window));
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Once the event loop is back, the frame has been painted and flushed. The process
            // ends without its clean-up, which is no part of the start.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    explicit FirstPaintExit(QObject* parent) : QObject(parent) {}
    bool m_painted = false;
};
