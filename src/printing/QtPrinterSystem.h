#pragma once

#include "printing/PrinterSystem.h"

class CupsLibrary;
class FileChooser;

// The printers of this computer through Qt PrintSupport, with their ports and drivers from
// CUPS (Qt does not expose a printer's device URI), followed by the built-in "PDF" printer on
// the port "FILE:", which asks where to save and writes the document as a PDF file.
class QtPrinterSystem : public PrinterSystem {
public:
    // Name of the built-in PDF printer, and the one it takes when an installed printer is
    // already called so.
    static inline const QString PdfPrinterName = QStringLiteral("PDF");
    static inline const QString PdfPrinterSpareName = QStringLiteral("PDF (файл)");
    static inline const QString PdfDriverName = QStringLiteral("Zelvano PDF");
    // The port of an installed printer where libcups, which tells it, cannot be loaded.
    static inline const QString UnknownPort =
        QStringLiteral("Не удается определить (нет библиотеки CUPS)");

    explicit QtPrinterSystem(FileChooser& chooser);

    QList<PrinterInfo> printers() override;
    std::unique_ptr<PrintJob> openJob(int index, const JobSettings& settings,
                                      QString* error) override;
    std::unique_ptr<PrintJob> openJobOn(const PrinterInfo& printer, const JobSettings& settings,
                                        QString* error) override;
    // The user's documents folder, or the home folder when there is none.
    QString pdfFolder() const override { return documentsFolder(); }

    // A PDF file job: asks `chooser` where to save (titled `title`, the documents folder and
    // the document's name proposed) and whether an existing file may be replaced. Nothing when
    // the user cancelled (*error left empty) or the file cannot be made (*error says why).
    static std::unique_ptr<PrintJob> openPdfJob(FileChooser& chooser, const QString& title,
                                                const JobSettings& settings, QString* error);

    // The installed printers alone, without the built-in one.
    static QList<PrinterInfo> installedPrinters();
    // The same through `cups`; without it (nullptr) as Qt lists them, each on UnknownPort.
    static QList<PrinterInfo> installedPrinters(const CupsLibrary* cups);
    // The path proposed for a PDF of the document: the user's documents folder, the
    // document's name with the characters a file name cannot hold replaced.
    static QString proposedPdfPath(const QString& documentName);
    static QString documentsFolder();

private:
    static QList<PrinterInfo> printersWithoutCups();

    FileChooser& m_chooser;
};
