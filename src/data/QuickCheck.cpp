#include "data/QuickCheck.h"

#include <QFileInfo>
#include <QThread>
#include <QUrl>

QuickCheck::QuickCheck(const QString& path, const QString& connectionName, Check check,
                       std::function<void()> done) {
    m_thread = QThread::create([this, path, connectionName, check = std::move(check)] {
        work(path, connectionName, check);
    });
    // QThread::finished comes from the worker; with `this` as the context it is delivered in
    // the owner's thread.
    connect(m_thread, &QThread::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    m_thread->start();
}

QuickCheck::~QuickCheck() {
    m_thread->wait();
    delete m_thread;
}

bool QuickCheck::isFinished() const {
    return m_thread->isFinished();
}

DbResult<void> QuickCheck::wait() {
    m_thread->wait();
    return m_result;
}

void QuickCheck::work(const QString& path, const QString& connectionName, const Check& check) {
    {
        // Read-only twice over: the connection cannot write even by mistake, and the open never
        // creates a file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            QStringLiteral("?mode=ro"));
        db.open();
        m_result = check(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}
