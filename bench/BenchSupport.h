#pragma once

// What the benchmarks share: the platform they run on, their demo database, letting a window
// settle, and the summaries of their rounds.
#include "data/Database.h"
#include "orders/DatabaseMaker.h"

#include <QApplication>
#include <QFile>
#include <QVector>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace bench {

// The offscreen platform unless another is asked for; before the QApplication is made.
inline void useOffscreenByDefault() {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Makes the program's database in `folder` with `payments` demo orders of `year` (0: the
// current one); says why not on stderr under the benchmark's `name`.
inline bool makeDemoDatabase(const char* name, const QString& folder, int payments, int year = 0) {
    DatabaseMaker::Options options;
    options.demo = true;
    options.payments = payments;
    options.year = year;
    QString error;
    if (DatabaseMaker::create(Database::pathIn(folder), options, &error))
        return true;
    std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
    return false;
}

// Lets a window lay itself out and paint.
inline void settle(QWidget* w) {
    QApplication::processEvents();
    w->repaint();
    QApplication::processEvents();
}

// The peak resident memory of this process in kB (-1 when it cannot be read).
inline long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The best of the rounds: what the code costs, with as little as possible of what other
// processes of the machine took meanwhile.
inline double best(const QVector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace bench
