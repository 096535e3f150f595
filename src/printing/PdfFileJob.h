#pragma once

#include "printing/PrinterSystem.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <memory>

class PainterSurface;

// A job of the built-in PDF printer: the same drawing, written to a PDF file. The file is
// written under a temporary name beside the target and renamed into place only when the
// document is complete, so a failed job leaves an earlier file of that name as it was. The
// rename replaces whatever has the final name, a symbolic link included, and never writes
// through a link to its target. The file is readable and writable by its owner only.
class PdfFileJob : public PrintJob {
public:
    // Nothing when the file cannot be created; *error then says why.
    static std::unique_ptr<PdfFileJob> open(const QString& path, const JobSettings& settings,
                                            QString* error);
    ~PdfFileJob() override;

    DrawSurface* surface() override;
    PrinterMargins margins() const override { return {}; }
    QSizeF printableSizeMm() const override;
    bool finish() override;
    QString error() const override { return m_error; }
    // The file, once the job has written it.
    QString savedFile() const override {
        return m_finished && m_error.isEmpty() ? m_path : QString();
    }

    const QString& path() const { return m_path; }
    // Resolution of the drawing in dots per inch, that of a common laser printer, so the
    // form's lines (2 device pixels) come out as thick as on paper.
    static constexpr int Resolution = 600;

private:
    PdfFileJob(const QString& path, const JobSettings& settings);

    QString m_path;
    QTemporaryFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PainterSurface> m_surface;
    QString m_error;
    bool m_finished = false;
};
