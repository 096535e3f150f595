#include "printing/QtPrinterSystem.h"

#include "printing/FileChooser.h"
#include "printing/PdfFileJob.h"
#include "printing/QtPrintJob.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cups/cups.h>

namespace {

struct CupsDetails {
    QString deviceUri;
    QString makeAndModel;
    bool accepting = true;
    QString stateMessage;
};

// The reason a queue gives for its state (what its administrator said with cupsreject -r), which
// the list of destinations does not carry; asked only of a queue that rejects jobs.
QString stateMessage(const char* queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(response);
    return message;
}

// Device URI, driver and state of every CUPS destination, by queue name, from the one lookup
// of the destinations.
QHash<QString, CupsDetails> cupsDetails() {
    QHash<QString, CupsDetails> details;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance)
            continue;
        CupsDetails c;
        c.deviceUri = QString::fromUtf8(cupsGetOption("device-uri", d.num_options, d.options));
        c.makeAndModel =
            QString::fromUtf8(cupsGetOption("printer-make-and-model", d.num_options, d.options));
        const char* accepting =
            cupsGetOption("printer-is-accepting-jobs", d.num_options, d.options);
        c.accepting = !accepting || qstrcmp(accepting, "false") != 0;
        if (!c.accepting)
            c.stateMessage = stateMessage(d.name);
        details.insert(QString::fromUtf8(d.name), c);
    }
    cupsFreeDests(count, dests);
    return details;
}

} // namespace

QtPrinterSystem::QtPrinterSystem(FileChooser& chooser) : m_chooser(chooser) {}

QList<PrinterInfo> QtPrinterSystem::installedPrinters() {
    const QHash<QString, CupsDetails> details = cupsDetails();
    QList<PrinterInfo> list;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        PrinterInfo info;
        info.deviceName = p.printerName();
        const CupsDetails c = details.value(info.deviceName);
        info.port = c.deviceUri;
        info.driverName = c.makeAndModel.isEmpty() ? p.makeAndModel() : c.makeAndModel;
        info.acceptingJobs = c.accepting;
        if (!c.accepting)
            info.rejectReason =
                c.stateMessage.isEmpty() ? QStringLiteral("Rejecting Jobs") : c.stateMessage;
        list << info;
    }
    return list;
}

QList<PrinterInfo> QtPrinterSystem::printers() {
    QList<PrinterInfo> list = installedPrinters();
    // Appended after the installed ones; a queue of the same name keeps the name and the
    // built-in printer takes another, so each stays reachable by its name.
    PrinterInfo pdf;
    pdf.deviceName = FindPrinter(list, PdfPrinterName) < 0 ? PdfPrinterName : PdfPrinterSpareName;
    pdf.port = FilePort;
    pdf.driverName = PdfDriverName;
    list << pdf;
    return list;
}

QString QtPrinterSystem::proposedPdfPath(const QString& documentName) {
    QString name = documentName.trimmed();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    if (name.isEmpty())
        name = QStringLiteral("Документ");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

std::unique_ptr<PrintJob> QtPrinterSystem::openJob(int index, const JobSettings& settings,
                                                   QString* error) {
    const QList<PrinterInfo> list = printers();
    if (index < 0 || index >= list.size()) {
        if (error)
            *error = QStringLiteral("Принтер не найден.");
        return nullptr;
    }
    const PrinterInfo& chosen = list.at(index);
    if (chosen.port == FilePort) {
        QString path = m_chooser.saveFileName(QStringLiteral("Сохранить документ в файл PDF"),
                                              proposedPdfPath(settings.documentName),
                                              QStringLiteral("Документы PDF (*.pdf)"));
        if (path.isEmpty())
            return nullptr;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        // Whatever is at the final name (a file, a link, a dangling link) is replaced only
        // when the user agrees; a link itself is replaced, never followed.
        const QFileInfo existing(path);
        if ((existing.exists() || existing.isSymLink()) && !m_chooser.confirmReplace(path))
            return nullptr;
        return PdfFileJob::open(path, settings, error);
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(chosen.deviceName);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Принтер %1 недоступен.").arg(chosen.deviceName);
        return nullptr;
    }
    return std::make_unique<QtPrintJob>(info, settings);
}
