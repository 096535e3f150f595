#pragma once

// Looks into a printed PDF file with the poppler tools (pdfinfo, pdftoppm, pdftotext), so
// tests can check what a printer or the PDF printer really produced.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace PdfCheck {

inline bool toolsAvailable() {
    for (const char* tool : {"pdfinfo", "pdftoppm", "pdftotext"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

inline QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr) {
    QProcess p;
    p.start(program, args);
    const bool done = p.waitForFinished(30000);
    if (ok)
        *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

struct Info {
    bool valid = false;
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
    int rotation = 0;
};

// What pdfinfo says of the file; not valid while the file is not (yet) a whole PDF.
inline Info info(const QString& path) {
    bool ok = false;
    const QString out = QString::fromUtf8(run("pdfinfo", {path}, &ok));
    Info i;
    if (!ok)
        return i;
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    const QRegularExpressionMatch size =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    const QRegularExpressionMatch rot = QRegularExpression(R"(Page rot:\s+(\d+))").match(out);
    if (!pages.hasMatch() || !size.hasMatch())
        return i;
    i.valid = true;
    i.pages = pages.captured(1).toInt();
    i.widthPt = size.captured(1).toDouble();
    i.heightPt = size.captured(2).toDouble();
    i.rotation = rot.hasMatch() ? rot.captured(1).toInt() : 0;
    return i;
}

// One A4 portrait page: 210 x 297 mm within a point.
inline bool isOneA4PortraitPage(const Info& i) {
    return i.valid && i.pages == 1 && i.rotation == 0 && qAbs(i.widthPt - 595.28) < 1.0 &&
           qAbs(i.heightPt - 841.89) < 1.0;
}

inline QString text(const QString& path) {
    return QString::fromUtf8(run("pdftotext", {"-layout", path, "-"}));
}

// The first page rendered in grey at 10 pixels to the millimetre (254 dpi).
inline QImage page(const QString& path) {
    QTemporaryDir dir;
    const QString base = dir.filePath("page");
    bool ok = false;
    run("pdftoppm", {"-gray", "-r", "254", "-f", "1", "-l", "1", "-singlefile", "-png", path, base},
        &ok);
    return ok ? QImage(base + ".png") : QImage();
}

// The millimetres from the top of the sheet where the page's column at `xMm` turns dark,
// looked for between fromMm and toMm; -1 when it stays light.
inline double firstDarkRowMm(const QImage& page, double xMm, double fromMm, double toMm) {
    const int x = qRound(xMm * 10);
    for (int y = qRound(fromMm * 10); y <= qRound(toMm * 10) && y < page.height(); ++y)
        if (x < page.width() && qGray(page.pixel(x, y)) < 128)
            return y / 10.0;
    return -1;
}

// The millimetres from the left of the sheet where the page's row at `yMm` turns dark,
// looked for between fromMm and toMm; -1 when it stays light.
inline double firstDarkColumnMm(const QImage& page, double yMm, double fromMm, double toMm) {
    const int y = qRound(yMm * 10);
    for (int x = qRound(fromMm * 10); x <= qRound(toMm * 10) && x < page.width(); ++x)
        if (y < page.height() && qGray(page.pixel(x, y)) < 128)
            return x / 10.0;
    return -1;
}

} // namespace PdfCheck
