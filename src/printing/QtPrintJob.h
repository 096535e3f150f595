#pragma once

#include "printing/PrinterSystem.h"
#include "printing/RecordingSurface.h"

#include <QPainter>
#include <QPrinter>
#include <memory>

class QPrinterInfo;

// A job on an installed printer through Qt PrintSupport (CUPS). The settings are applied to
// the printer when the job is opened. What is drawn is kept until the job is finished and only
// then drawn on the printer, because a CUPS job once begun cannot be taken back: a job dropped
// unfinished (a print the user cancelled) sends nothing to the printer.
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
    RecordingSurface m_drawing;
    QString m_error;
    bool m_finished = false;
};
