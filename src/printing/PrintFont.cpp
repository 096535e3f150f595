#include "printing/PrintFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QList>

#include <algorithm>

namespace PrintFont {

namespace {
bool hasCyrillic(const QString& family) {
    return QFontDatabase::hasFamily(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

// Resolution at which widths are measured device-independently.
constexpr double MeasureDpi = 1200.0;
} // namespace

QString family() {
    if (hasCyrillic(Preferred))
        return Preferred;
    if (hasCyrillic(Substitute))
        return Substitute;
    return QString();
}

bool available() {
    return !family().isEmpty();
}

QString unavailableMessage() {
    return QStringLiteral("Русский шрифт Times New Roman недоступен\n"
                          "в вашей системе. Качество печати не гарантируется.");
}

QFont font(const QString& fam, double pointSize, bool bold) {
    // An empty family falls back to the Preferred name, leaving the system to substitute a font.
    QFont f(fam.isEmpty() ? Preferred : fam);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont font(double pointSize, bool bold) {
    return font(family(), pointSize, bold);
}

namespace {
Metrics makeMetrics(double pointSize, bool bold) {
    QFont f = font(pointSize, bold);
    const double exactPixels = pointSize * MeasureDpi / 72.0;
    f.setPixelSize(std::max(1, qRound(exactPixels)));
    return {f, QFontMetricsF(f), exactPixels / f.pixelSize() * 25.4 / MeasureDpi};
}

// Widths of the texts measured lately in one size and weight. Fitting a text to its box
// measures the same candidate lines at each size it tries, and the orders of a batch repeat
// their parties and banks; a measurement costs a layout of the text, a look-up far less.
// Dropped when it grows past WidthsKept, so that it stays small whatever is printed.
constexpr qsizetype WidthsKept = 4096;

struct Face {
    Metrics metrics;
    QHash<QString, double> widths;
};

// The few sizes the forms use, made once: resolving the font family and its metrics costs far
// more than a measurement, and the document assembly measures every candidate line.
Face& face(double pointSize, bool bold) {
    static QHash<qint64, Face> made;
    const qint64 key = qRound64(pointSize * 1000) * 2 + (bold ? 1 : 0);
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, Face{makeMetrics(pointSize, bold), {}});
    return it.value();
}
} // namespace

const Metrics& metrics(double pointSize, bool bold) {
    return face(pointSize, bold).metrics;
}

double textWidthMm(const QString& text, double pointSize, bool bold) {
    if (text.isEmpty() || !(pointSize > 0))
        return 0.0;
    Face& f = face(pointSize, bold);
    if (const auto known = f.widths.constFind(text); known != f.widths.cend())
        return known.value();
    if (f.widths.size() >= WidthsKept)
        f.widths.clear();
    const double width = f.metrics.metrics.horizontalAdvance(text) * f.metrics.mmPerPixel;
    f.widths.insert(text, width);
    return width;
}

double lineHeightMm(double pointSize) {
    if (!(pointSize > 0))
        return 0.0;
    const Metrics& m = metrics(pointSize, false);
    return (m.metrics.ascent() + m.metrics.descent()) * m.mmPerPixel;
}

Ink inkMm(const QString& text, double pointSize) {
    if (!(pointSize > 0))
        return {};
    const Metrics& m = metrics(pointSize, false);
    const QRectF r = m.metrics.tightBoundingRect(text);
    if (r.isEmpty())
        return {};
    // The rectangle is measured from the baseline, which lies one ascent below the top.
    return {(m.metrics.ascent() + r.top()) * m.mmPerPixel,
            (m.metrics.ascent() + r.bottom()) * m.mmPerPixel};
}

} // namespace PrintFont
