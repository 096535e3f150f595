#include "printing/PrintFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QList>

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
    QFont f(fam.isEmpty() ? Preferred : fam);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont font(double pointSize, bool bold) {
    return font(family(), pointSize, bold);
}

double textWidthMm(const QString& text, double pointSize, bool bold) {
    QFont f = font(pointSize, bold);
    f.setPixelSize(qRound(pointSize * MeasureDpi / 72.0));
    f.setHintingPreference(QFont::PreferNoHinting);
    const double pixels = QFontMetricsF(f).horizontalAdvance(text);
    // The pixel size was rounded; scale back to the exact point size.
    const double exactPixels = pointSize * MeasureDpi / 72.0;
    const double scaled = f.pixelSize() > 0 ? pixels * exactPixels / f.pixelSize() : 0.0;
    return scaled * 25.4 / MeasureDpi;
}

} // namespace PrintFont
