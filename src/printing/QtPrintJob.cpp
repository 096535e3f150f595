#include "printing/QtPrintJob.h"

#include "printing/CupsLibrary.h"
#include "printing/PainterSurface.h"

#include <QPrinterInfo>

QtPrintJob::QtPrintJob(const QPrinterInfo& printer, const JobSettings& settings)
    : m_printer(printer, QPrinter::HighResolution) {
    m_printer.setDocName(settings.documentName);
    m_printer.setCreator(QStringLiteral("Zelvano"));
    m_printer.setColorMode(settings.monochrome ? QPrinter::GrayScale : QPrinter::Color);
    m_printer.setPageSize(QPageSize(settings.paper));
    m_printer.setPageOrientation(settings.orientation);
    if (settings.copies)
        m_printer.setCopyCount(*settings.copies);
    // The painter's origin is the corner of the printable area, as on the old device context.
    m_printer.setFullPage(false);
}

QtPrintJob::~QtPrintJob() = default;

PrinterMargins QtPrintJob::margins() const {
    return GetPrinterMargins(m_printer.pageLayout(), m_printer.resolution());
}

QSizeF QtPrintJob::printableSizeMm() const {
    return m_printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
}

DrawSurface* QtPrintJob::surface() {
    return m_finished ? nullptr : &m_drawing;
}

bool QtPrintJob::finish() {
    if (m_finished)
        return m_error.isEmpty();
    m_finished = true;
    if (!m_printer.isValid() || !m_painter.begin(&m_printer)) {
        m_error = QStringLiteral("Принтер %1 не принимает задание.").arg(m_printer.printerName());
        return false;
    }
    {
        PainterSurface surface(m_painter, PrinterOrigin(margins()));
        m_drawing.replay(surface);
    }
    m_drawing.clear();
    // Ending the painter hands the document to CUPS in this thread (its print-job request);
    // CUPS keeps the status of the last request per thread, so a job it refused (a queue that
    // began rejecting jobs after the printer list was read) shows there. Qt's printing has
    // loaded libcups by then, and the lookup finds that same library.
    const bool ended = m_painter.end();
    const CupsLibrary* cups = CupsLibrary::system();
    if (ended && cups && cups->lastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        m_error = NotAcceptingMessage(m_printer.printerName(),
                                      QString::fromUtf8(cups->lastErrorString()));
        return false;
    }
    if (!ended || m_printer.printerState() == QPrinter::Error ||
        m_printer.printerState() == QPrinter::Aborted) {
        m_error = QStringLiteral("Принтер %1 не напечатал задание.").arg(m_printer.printerName());
        return false;
    }
    return true;
}
