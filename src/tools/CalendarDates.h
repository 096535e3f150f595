#pragma once

#include <QDate>
#include <QString>

// The dates the calendar jumps to, always worked out from today's date.
namespace CalendarDates {

enum Option { Today = 0, YearStart = 1, YearEnd = 2, QuarterStart = 3, QuarterEnd = 4 };

// "Сейчас идет 2-й квартал." for a date in April to June, and so on.
QString quarterCaption(QDate today);
QDate target(QDate today, int option);

} // namespace CalendarDates
