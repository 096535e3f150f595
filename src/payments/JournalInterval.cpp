/*
 * Writes and strictly parses the journal's stored month/day/year dates and builds its caption.
 */
#include "payments/JournalInterval.h"

#include "data/DateText.h"

#include <QLocale>
#include <QStringList>

QString JournalInterval::toText(const QDate& date) {
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

QDate JournalInterval::fromText(const QString& text) {
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return QDate();
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        // The length limit also keeps toInt() from overflowing.
        if (part.isEmpty() || part.size() > (i == 2 ? 4 : 2))
            return QDate();
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return QDate();
        numbers[i] = part.toInt();
    }
    // The loop lets a shorter year through, so "3/1/02" is refused here instead of being read as
    // the year 2.
    if (parts[2].size() != 4)
        return QDate();
    // QDate itself turns an impossible day such as "2/30/2002" into an invalid date.
    return QDate(numbers[2], numbers[0], numbers[1]);
}

QString JournalInterval::caption(const QDate& start, const QDate& end) {
    return QStringLiteral("Журнал: Платежные поручения с ") + DateText::longDate(start) +
           QStringLiteral(" по ") + DateText::longDate(end);
}
