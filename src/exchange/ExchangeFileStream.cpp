/*
 * Gathers encoded lines in one buffer, empties it into a temporary file block by block and puts
 * that file in the target's place at the end. begin() must come first, as it opens the temporary
 * file; document() follows for each document, and finish() closes the sequence. A failure in any
 * of them returns false with the reason.
 */
#include "exchange/ExchangeFileStream.h"

#include "data/FileErrorText.h"
#include "exchange/ExchangeWriter.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// What is gathered before it is written.
constexpr qsizetype BlockSize = 256 * 1024;

QString systemError() {
    return FileErrorText(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

ExchangeFileStream::ExchangeFileStream(const QString& path)
    : m_path(path),
      // Beside the target, so the rename stays on one file system; QTemporaryFile makes it
      // 0600.
      m_file(QFileInfo(path).dir().filePath(QLatin1Char('.') + QFileInfo(path).fileName() +
                                            QStringLiteral(".XXXXXX"))) {
    // The extra room is for the document that carries the buffer past the block size, as the size
    // is tested only after a whole document is added.
    m_buffer.reserve(BlockSize + 4096);
}

bool ExchangeFileStream::begin(const QList<ExchangeField>& header, QString* error) {
    if (!m_file.open()) {
        if (error)
            *error = FileErrorText(m_file);
        return false;
    }
    return ExchangeWriter::appendHeader(m_buffer, header, error);
}

bool ExchangeFileStream::document(const ExchangeSection& section, QString* error) {
    // Counted up before the call, so the first document is number 1.
    if (!ExchangeWriter::appendDocument(m_buffer, ++m_documents, section, error))
        return false;
    return m_buffer.size() < BlockSize || flush(error);
}

bool ExchangeFileStream::flush(QString* error) {
    if (m_file.write(m_buffer) != m_buffer.size()) {
        if (error)
            *error = FileErrorText(m_file);
        return false;
    }
    m_buffer.clear();
    return true;
}

bool ExchangeFileStream::finish(QString* error) {
    ExchangeWriter::appendEnd(m_buffer);
    if (!flush(error))
        return false;
    // Each step runs only if the one before succeeded: Qt's buffer goes to the system, the
    // system's to the disk, and only then does the file take the target's name.
    QString reason;
    if (!m_file.flush())
        reason = FileErrorText(m_file);
    else if (::fsync(m_file.handle()) != 0)
        reason = systemError();
    else if (::rename(QFile::encodeName(m_file.fileName()).constData(),
                      QFile::encodeName(QFileInfo(m_path).absoluteFilePath()).constData()) != 0)
        reason = systemError();
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // After the rename nothing is left under the temporary name to remove.
    m_file.setAutoRemove(false);
    return true;
}
