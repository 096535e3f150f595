#pragma once

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "printing/PrinterMargins.h"

class DrawSurface;

// An installed printer as the settings windows show it.
struct PrinterInfo {
    PrinterInfo() = default;
    PrinterInfo(QString device, QString port_, QString driver)
        : deviceName(std::move(device)), port(std::move(port_)), driverName(std::move(driver)) {}

    QString deviceName; // the name a printer is chosen and stored by
    QString port;       // the CUPS device URI; "FILE:" for the built-in PDF printer
    QString driverName; // make and model of the printer's driver
    // Whether the queue takes new jobs now (CUPS can be told to reject them), and when it does
    // not, why ("Rejecting Jobs", or the reason its administrator gave).
    bool acceptingJobs = true;
    QString rejectReason;
    // The system's default queue, which printing takes while no printer has been chosen.
    bool isDefault = false;
};

// The refusal of a printer that does not take jobs: "Принтер <name> не принимает задания:
// <reason>".
QString NotAcceptingMessage(const QString& printerName, const QString& reason);

// How a job is to print.
struct JobSettings {
    QString documentName; // the job's title (and the proposed name of a PDF file)
    // Number of copies; nullopt leaves the printer's own setting as it is.
    std::optional<int> copies;
    bool monochrome = true;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// One document being printed. Nothing reaches the printer until something is drawn and the
// job is finished; a job dropped before that prints nothing.
class PrintJob {
public:
    virtual ~PrintJob();

    // The sheet to draw on, in millimetres from the paper's top-left corner; the device's
    // unprintable margins are already taken off as its origin. Nothing when the device cannot
    // be painted on (error() says why).
    virtual DrawSurface* surface() = 0;
    // The unprintable margins of the page, in whole millimetres.
    virtual PrinterMargins margins() const = 0;
    // Size of the printable area of the page in millimetres.
    virtual QSizeF printableSizeMm() const = 0;
    // Ends the document and sends it to the printer (or writes the file). False when that
    // failed; error() then says why.
    virtual bool finish() = 0;
    virtual QString error() const = 0;
    // The file a finished job wrote (the built-in PDF printer's); empty for a printer.
    virtual QString savedFile() const { return {}; }
};

// The printers of the computer and the jobs printed on them. Printers are identified by their
// device name; their position in printers() is used only transiently.
class PrinterSystem {
public:
    // Port of the built-in printer that writes PDF files.
    static inline const QString FilePort = QStringLiteral("FILE:");

    virtual ~PrinterSystem();

    // The installed printers in the system's order.
    virtual QList<PrinterInfo> printers() = 0;

    // The printer the settings windows last selected, or -1.
    virtual void setCurrentPrinter(int index) { m_current = index; }
    int currentPrinter() const { return m_current; }

    // Opens a job on the printer at `index` of printers(). Nothing when the user cancelled (the
    // PDF printer asks where to save; *error is then left empty) or the job could not be
    // opened (*error says why).
    virtual std::unique_ptr<PrintJob> openJob(int index, const JobSettings& settings,
                                              QString* error) = 0;
    // Opens a job on `printer`, an entry of the printers() list the caller took for its
    // command, so that one command asks the system for its printers once. By default it opens
    // the printer of that name in a list read anew.
    virtual std::unique_ptr<PrintJob> openJobOn(const PrinterInfo& printer,
                                                const JobSettings& settings, QString* error);

    // The folder the built-in PDF printer proposes for its files; empty when it has none of
    // its own.
    virtual QString pdfFolder() const { return {}; }
    // What the settings windows show as a printer's port: the device URI of a printer, and
    // where the built-in PDF printer saves.
    QString portText(const PrinterInfo& printer) const;

private:
    int m_current = -1;
};

// Position of the first installed printer whose device name equals `name` ignoring case, or
// -1 when none matches or no printer is installed.
int FindPrinter(const QList<PrinterInfo>& printers, const QString& name);
int FindPrinter(PrinterSystem* printers, const QString& name);
// The printer printing uses while none has been chosen: the system's default queue, else the
// built-in PDF printer; -1 when there is neither.
int DefaultPrinter(const QList<PrinterInfo>& printers);
// The position of the printer printing uses: the chosen one (`chosen`, a device name), or the
// default one when `chosen` is empty; -1 when that printer is not there.
int PrinterForPrinting(const QList<PrinterInfo>& printers, const QString& chosen);
