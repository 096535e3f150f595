/*
 * Works out quarter numbers and jump dates from the date passed in, without reading a clock.
 */
#include "tools/CalendarDates.h"

namespace CalendarDates {

namespace {
int quarterOf(QDate d) {
    // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
    return (d.month() - 1) / 3 + 1;
}
} // namespace

QString quarterCaption(QDate today) {
    return QString("Сейчас идет %1-й квартал.").arg(quarterOf(today));
}

QDate target(QDate today, int option) {
    const int y = today.year();
    const int firstMonth = (quarterOf(today) - 1) * 3 + 1;
    switch (option) {
    case YearStart:
        return QDate(y, 1, 1);
    case YearEnd:
        return QDate(y, 12, 31);
    case QuarterStart:
        return QDate(y, firstMonth, 1);
    case QuarterEnd: {
        // For August firstMonth is 7, so the quarter ends on the last day of month 9, the 30th.
        const QDate first(y, firstMonth + 2, 1);
        return QDate(y, firstMonth + 2, first.daysInMonth());
    }
    default:
        return today;
    }
}

} // namespace CalendarDates
