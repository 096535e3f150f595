#pragma once

// The throw-away PostgreSQL server of the benchmarks that measure the server too; they are
// built with PG_TEST_SERVER naming its script.
#include <QProcess>
#include <QString>
#include <cstdio>

namespace bench {

// Runs the test server script (start or stop FOLDER); false, with its output on stderr, when
// it fails.
inline bool serverScript(const char* name, const QString& action, const QString& folder) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(PG_TEST_SERVER), action, folder});
    const bool done =
        p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done)
        std::fprintf(stderr, "%s: pg-test-server %s failed:\n%s\n", name, qPrintable(action),
                     p.readAll().constData());
    return done;
}

} // namespace bench
