#pragma once

#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

// Today's date and the current time; tests replace it with a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    // Waits `ms` milliseconds (the backup wizard's pauses between its steps). Windows repaint
    // meanwhile; clicks and keys wait until the pause is over.
    virtual void pause(int ms) const {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
};

// A clock whose time stands still: its pauses take no time.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void pause(int) const override {}
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};
