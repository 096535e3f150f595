#pragma once

// The throw-away PostgreSQL server of the benchmarks that measure the server too; they are
// built with PG_TEST_SERVER naming its script.
#include "TestServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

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

// A server of the benchmark's own in a temporary folder when the run names none
// (ZELVANO_TEST_PG_DIR), stopped when this goes.
class OwnServer {
public:
    explicit OwnServer(const char* name) : m_name(name) {
        if (!TestServer::folder().isEmpty())
            return;
        if (!QFileInfo::exists(QStringLiteral(PG_TEST_SERVER))) {
            std::fprintf(stderr,
                         "%s: no server: set ZELVANO_TEST_PG_DIR to a folder started with "
                         "pg-test-server\n",
                         name);
            m_failed = true;
            return;
        }
        m_home.emplace();
        const QString folder = m_home->filePath(QStringLiteral("pg"));
        if (!serverScript(name, QStringLiteral("start"), folder)) {
            m_failed = true;
            return;
        }
        qputenv("ZELVANO_TEST_PG_DIR", folder.toLocal8Bit());
        m_started = true;
    }
    ~OwnServer() {
        if (m_started)
            serverScript(m_name, QStringLiteral("stop"), TestServer::folder());
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // False when the run needed a server of its own and it did not start (said on stderr).
    bool ok() const { return !m_failed; }

private:
    const char* m_name;
    std::optional<QTemporaryDir> m_home;
    bool m_started = false;
    bool m_failed = false;
};

} // namespace bench
