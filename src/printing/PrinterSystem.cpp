/*
 * Turns printer names into positions in a printer list, picks the printer to use and words the
 * related texts. Positions hold only for the list they were found in, so -1 stands for no match
 * throughout.
 */
#include "printing/PrinterSystem.h"

#include <QDir>

PrintJob::~PrintJob() = default;
PrinterSystem::~PrinterSystem() = default;

std::unique_ptr<PrintJob> PrinterSystem::openJobOn(const PrinterInfo& printer,
                                                   const JobSettings& settings, QString* error) {
    // A printer that has left the list since the caller read it yields -1, which is passed to
    // openJob unchanged.
    return openJob(FindPrinter(printers(), printer.deviceName), settings, error);
}

int FindPrinter(const QList<PrinterInfo>& printers, const QString& name) {
    for (qsizetype i = 0; i < printers.size(); ++i) {
        if (printers.at(i).deviceName.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int FindPrinter(PrinterSystem* printers, const QString& name) {
    return printers ? FindPrinter(printers->printers(), name) : -1;
}

int DefaultPrinter(const QList<PrinterInfo>& printers) {
    for (qsizetype i = 0; i < printers.size(); ++i)
        if (printers.at(i).isDefault)
            return static_cast<int>(i);
    // A second pass, so that a default queue wins even when listed after the PDF printer: with the
    // PDF printer at 0 and the default at 1, the result is 1.
    for (qsizetype i = 0; i < printers.size(); ++i)
        if (printers.at(i).port == PrinterSystem::FilePort)
            return static_cast<int>(i);
    return -1;
}

int PrinterForPrinting(const QList<PrinterInfo>& printers, const QString& chosen) {
    // A chosen printer that is missing gives -1 instead of falling back to the default, so the
    // document does not silently go elsewhere.
    return chosen.trimmed().isEmpty() ? DefaultPrinter(printers) : FindPrinter(printers, chosen);
}

QString PrinterSystem::portText(const PrinterInfo& printer) const {
    if (printer.port != FilePort)
        return printer.port;
    const QString folder = pdfFolder();
    return folder.isEmpty() ? QStringLiteral("Файл PDF, папка выбирается при печати")
                            : QStringLiteral("Файл PDF, по умолчанию в папке %1")
                                  .arg(QDir::toNativeSeparators(folder));
}

QString NotAcceptingMessage(const QString& printerName, const QString& reason) {
    // Both values go into one arg call, so a "%2" inside a printer name is not taken for the
    // reason's placeholder.
    return QStringLiteral("Принтер %1 не принимает задания: %2")
        .arg(printerName, reason.isEmpty() ? QStringLiteral("причина не сообщается") : reason);
}
