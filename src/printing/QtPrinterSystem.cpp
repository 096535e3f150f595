#include "printing/QtPrinterSystem.h"

#include "printing/CupsLibrary.h"
#include "printing/FileChooser.h"
#include "printing/PdfFileJob.h"
#include "printing/QtPrintJob.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

// The reason a queue gives for its state (what its administrator said with cupsreject -r), which
// the list of destinations does not carry; asked only of a queue that rejects jobs.
QString stateMessage(const CupsLibrary& cups, const char* queue) {
    char uri[HTTP_MAX_URI];
    cups.assembleUriF(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                      "/printers/%s", queue);
    ipp_t* request = cups.newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                   "printer-state-message");
    ipp_t* response = cups.doRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t* a = cups.findAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(cups.getString(a, 0, nullptr)).trimmed();
    cups.deleteIpp(response);
    return message;
}

} // namespace

QtPrinterSystem::QtPrinterSystem(FileChooser& chooser) : m_chooser(chooser) {}

QList<PrinterInfo> QtPrinterSystem::installedPrinters() {
    return installedPrinters(CupsLibrary::system());
}

QList<PrinterInfo> QtPrinterSystem::installedPrinters(const CupsLibrary* cups) {
    if (!cups)
        return printersWithoutCups();
    // One lookup of the CUPS destinations gives every queue with its device URI, driver and
    // state, in the order Qt lists them (an instance as "queue/instance"). Qt's own printer list
    // would ask CUPS again for every queue.
    QList<PrinterInfo> list;
    cups_dest_t* dests = nullptr;
    const int count = cups->getDests(&dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        PrinterInfo info;
        info.deviceName = QString::fromLocal8Bit(d.name);
        if (d.instance)
            info.deviceName += u'/' + QString::fromLocal8Bit(d.instance);
        info.port = QString::fromUtf8(cups->getOption("device-uri", d.num_options, d.options));
        info.driverName =
            QString::fromUtf8(cups->getOption("printer-make-and-model", d.num_options, d.options));
        const char* accepting =
            cups->getOption("printer-is-accepting-jobs", d.num_options, d.options);
        info.acceptingJobs = !accepting || qstrcmp(accepting, "false") != 0;
        info.isDefault = d.is_default != 0;
        if (!info.acceptingJobs) {
            info.rejectReason = stateMessage(*cups, d.name);
            if (info.rejectReason.isEmpty())
                info.rejectReason = QStringLiteral("Rejecting Jobs");
        }
        list << info;
    }
    cups->freeDests(count, dests);
    return list;
}

QList<PrinterInfo> QtPrinterSystem::printersWithoutCups() {
    // Qt still lists the queues (its printing may use another build of libcups); what it does
    // not give is the device URI, so the port says it is unknown.
    QList<PrinterInfo> list;
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters()) {
        list << PrinterInfo(printer.printerName(), UnknownPort, printer.makeAndModel());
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
    return QDir(documentsFolder()).filePath(name + QStringLiteral(".pdf"));
}

QString QtPrinterSystem::documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

std::unique_ptr<PrintJob> QtPrinterSystem::openPdfJob(FileChooser& chooser, const QString& title,
                                                      const JobSettings& settings, QString* error) {
    QString path = chooser.saveFileName(title, proposedPdfPath(settings.documentName),
                                        QStringLiteral("Документы PDF (*.pdf)"));
    if (path.isEmpty())
        return nullptr;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // Whatever is at the final name (a file, a link, a dangling link) is replaced only when the
    // user agrees; a link itself is replaced, never followed.
    const QFileInfo existing(path);
    if ((existing.exists() || existing.isSymLink()) && !chooser.confirmReplace(path))
        return nullptr;
    return PdfFileJob::open(path, settings, error);
}

std::unique_ptr<PrintJob> QtPrinterSystem::openJob(int index, const JobSettings& settings,
                                                   QString* error) {
    const QList<PrinterInfo> list = printers();
    if (index < 0 || index >= list.size()) {
        if (error)
            *error = QStringLiteral("Принтер не найден.");
        return nullptr;
    }
    return openJobOn(list.at(index), settings, error);
}

std::unique_ptr<PrintJob> QtPrinterSystem::openJobOn(const PrinterInfo& chosen,
                                                     const JobSettings& settings, QString* error) {
    if (chosen.port == FilePort)
        return openPdfJob(m_chooser, QStringLiteral("Сохранить документ в файл PDF"), settings,
                          error);
    const QPrinterInfo info = QPrinterInfo::printerInfo(chosen.deviceName);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Принтер %1 недоступен.").arg(chosen.deviceName);
        return nullptr;
    }
    return std::make_unique<QtPrintJob>(info, settings);
}
