/*
 * Finds printers by name and, through that, provides the default way to open a job on a chosen
 * list entry.
 */
#include "printing/PrinterSystem.h"

PrintJob::~PrintJob() = default;
PrinterSystem::~PrinterSystem() = default;

std::unique_ptr<PrintJob> PrinterSystem::openJobOn(const PrinterInfo& printer,
                                                   const JobSettings& settings, QString* error) {
    // The name is looked up afresh because openJob takes a position in the current list; a printer
    // gone since then reaches openJob as -1.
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
    // With no printer system the answer is the same -1 as for an unknown name.
    return printers ? FindPrinter(printers->printers(), name) : -1;
}

QString NotAcceptingMessage(const QString& printerName, const QString& reason) {
    return QStringLiteral("Принтер %1 не принимает задания: %2")
        .arg(printerName, reason.isEmpty() ? QStringLiteral("причина не сообщается") : reason);
}
