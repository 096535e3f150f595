#include "printing/PdfFileJob.h"

#include "data/FileErrorText.h"
#include "printing/PainterSurface.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The temporary file beside the target: same folder, so the rename stays on one file system.
QString temporaryTemplate(const QString& path) {
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX"));
}

} // namespace

PdfFileJob::PdfFileJob(const QString& path, const JobSettings& settings)
    : m_path(path), m_file(temporaryTemplate(path)) {
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    m_writer->setResolution(Resolution);
    m_writer->setTitle(settings.documentName);
    m_writer->setCreator(QStringLiteral("Zelvano"));
    // A file has no unprintable margins: the sheet is drawn from the paper's very edge.
    m_writer->setPageLayout(QPageLayout(QPageSize(settings.paper), settings.orientation,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

PdfFileJob::~PdfFileJob() {
    // An unfinished job writes nothing: the temporary file is dropped with m_file.
    if (m_painter.isActive())
        m_painter.end();
}

std::unique_ptr<PdfFileJob> PdfFileJob::open(const QString& path, const JobSettings& settings,
                                             QString* error) {
    std::unique_ptr<PdfFileJob> job(new PdfFileJob(path, settings));
    if (!job->m_file.open()) {
        if (error)
            *error = QStringLiteral("Не удалось создать файл %1: %2")
                         .arg(QDir::toNativeSeparators(path), FileErrorText(job->m_file));
        return nullptr;
    }
    return job;
}

DrawSurface* PdfFileJob::surface() {
    if (m_surface)
        return m_surface.get();
    if (m_finished || !m_painter.begin(m_writer.get())) {
        m_error = QStringLiteral("Не удалось начать запись файла %1.")
                      .arg(QDir::toNativeSeparators(m_path));
        return nullptr;
    }
    m_surface = std::make_unique<PainterSurface>(m_painter, PrinterOrigin(margins()));
    return m_surface.get();
}

QSizeF PdfFileJob::printableSizeMm() const {
    return m_writer->pageLayout().paintRect(QPageLayout::Millimeter).size();
}

bool PdfFileJob::finish() {
    if (m_finished)
        return m_error.isEmpty();
    // A document with nothing drawn is still one (empty) page.
    if (!m_surface && !surface()) {
        m_finished = true;
        return false;
    }
    m_surface.reset();
    const bool ended = m_painter.end();
    m_finished = true;
    QString reason;
    if (!ended || !m_file.flush())
        reason = FileErrorText(m_file);
    else if (::fsync(m_file.handle()) != 0)
        reason = FileErrorText(QString::fromLocal8Bit(std::strerror(errno)));
    // rename() puts the new file in the place of the name itself: a link there is replaced,
    // its target left alone.
    else if (::rename(QFile::encodeName(m_file.fileName()).constData(),
                      QFile::encodeName(m_path).constData()) != 0)
        reason = FileErrorText(QString::fromLocal8Bit(std::strerror(errno)));
    if (!reason.isEmpty()) {
        m_error = QStringLiteral("Не удалось записать файл %1: %2")
                      .arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    }
    m_file.setAutoRemove(false);
    m_file.close();
    return true;
}
