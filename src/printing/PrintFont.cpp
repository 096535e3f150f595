#include "printing/PrintFont.h"

#include "printing/TextMeasure.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QList>

namespace PrintFont {

namespace {
bool hasCyrillic(const QString& family) {
    return QFontDatabase::hasFamily(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}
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
    return TextMeasure(pointSize, bold).widthMm(text);
}

} // namespace PrintFont
