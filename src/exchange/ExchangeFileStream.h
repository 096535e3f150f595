#pragma once

#include "exchange/ExportSink.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// An exchange file written as it is made: into a temporary file beside `path`, readable and
// writable by its owner only, a block at a time, so memory does not grow with the documents;
// finish() writes the end, puts it all on disk and renames it over `path`. Until then `path`
// is left as it was, and the temporary file goes away with the stream.
class ExchangeFileStream : public ExportSink {
public:
    explicit ExchangeFileStream(const QString& path);

    bool begin(const QList<ExchangeField>& header, QString* error) override;
    bool document(const ExchangeSection& section, QString* error) override;
    bool finish(QString* error) override;

private:
    bool flush(QString* error);

    QString m_path;
    QTemporaryFile m_file;
    QByteArray m_buffer;
    int m_documents = 0;
};
