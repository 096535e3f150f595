#include "printing/PdfFileJob.h"

#include "printing/FileErrorText.h"
#include "printing/PainterSurface.h"

#include <QDir>
#include <QFileInfo>

PdfFileJob::PdfFileJob(const QString& path, const JobSettings& settings)
    : m_path(path), m_file(path) {
    m_writer = std::make_unique<QPdfWriter>(&m_file);
    m_writer->setResolution(Resolution);
    m_writer->setTitle(settings.documentName);
    m_writer->setCreator(QStringLiteral("Zelvano"));
    // A file has no unprintable margins: the sheet is drawn from the paper's very edge.
    m_writer->setPageLayout(QPageLayout(QPageSize(settings.paper), settings.orientation,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

PdfFileJob::~PdfFileJob() {
    // An unfinished job writes nothing: the temporary file is dropped.
    if (m_painter.isActive())
        m_painter.end();
    if (!m_finished)
        m_file.cancelWriting();
}

std::unique_ptr<PdfFileJob> PdfFileJob::open(const QString& path, const JobSettings& settings,
                                             QString* error) {
    std::unique_ptr<PdfFileJob> job(new PdfFileJob(path, settings));
    if (!job->m_file.open(QIODevice::WriteOnly)) {
        if (error)
            *error =
                QStringLiteral("Не удалось создать файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), FileErrorText(job->m_file.errorString()));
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
        m_file.cancelWriting();
        return false;
    }
    m_surface.reset();
    const bool ended = m_painter.end();
    m_finished = true;
    if (!ended || !m_file.commit()) {
        m_error = QStringLiteral("Не удалось записать файл %1: %2")
                      .arg(QDir::toNativeSeparators(m_path), FileErrorText(m_file.errorString()));
        return false;
    }
    return true;
}
