// The floor of the start-up benchmark: a bare Qt Widgets process that shows a window with one
// label and, run as bench_startup runs it, ends once that window has painted its first frame.
#include "program/FirstPaintExit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Hello"));
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.resize(800, 600);
    FirstPaintExit::installIfAsked(&window);
    window.show();
    return QApplication::exec();
}
