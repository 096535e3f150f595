#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A program run as a script or a scheduled job runs it: no display at all; its exit code (-1
// when it crashed) and what it printed.
struct WindowlessRun {
    int code = -1;
    QString out;
    QString err;

    static WindowlessRun of(const QString& program, const QStringList& arguments,
                            int timeoutMs = 120000) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForFinished(timeoutMs))
            qFatal("%s did not finish", qPrintable(program));
        WindowlessRun r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
};
