#include "data/DateText.h"

namespace DateText {

QLocale russian() {
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QString shortDate(const QDate& date) {
    return russian().toString(date, "dd.MM.yyyy");
}

QString longDate(const QDate& date) {
    // Qt's own long format puts the weekday first; the program's captions do not.
    return russian().toString(date, "d MMMM yyyy") + QStringLiteral(" г.");
}

} // namespace DateText
