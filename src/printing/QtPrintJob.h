#pragma once

#include "printing/PrinterSystem.h"

#include <QPainter>
#include <QPrinter>
#include <memory>

class PainterSurface;
class QPrinterInfo;

// A job on an installed printer through Qt PrintSupport (CUPS). The settings are applied to
// the printer when the job is opened; the spooling starts with the first drawing.
class QtPrintJob : public PrintJob {
public:
    QtPrintJob(const QPrinterInfo& printer, const JobSettings& settings);
    ~QtPrintJob() override;

    DrawSurface* surface() override;
    PrinterMargins margins() const override;
    QSizeF printableSizeMm() const override;
    bool finish() override;
    QString error() const override { return m_error; }

    // The printer with the job's settings (copies, colour mode, paper, orientation).
    const QPrinter& printer() const { return m_printer; }

private:
    QPrinter m_printer;
    QPainter m_painter;
    std::unique_ptr<PainterSurface> m_surface;
    QString m_error;
    bool m_finished = false;
};
