#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates as the program shows them: in Russian whatever the system's locale.
namespace DateText {

QLocale russian();
// "15.05.2026": the short date of lists.
QString shortDate(const QDate& date);
// "1 января 2026 г.": the long date of period captions.
QString longDate(const QDate& date);

} // namespace DateText
