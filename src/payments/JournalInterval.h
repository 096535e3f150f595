#pragma once

#include <QDate>
#include <QString>

// The date interval of the payment order journal: how its two ends are kept in the settings
// store ("IntervalIN", "IntervalOUT" under "Zelvano\Window", section frmPayment) and how the
// journal's caption shows them.
class JournalInterval {
public:
    static inline const QString StartKey = QStringLiteral("IntervalIN");
    static inline const QString EndKey = QStringLiteral("IntervalOUT");

    // A date as the store keeps it: month/day/four-digit year without leading zeros
    // (1 March 2002 is "3/1/2002"), whatever the system's date format.
    static QString toText(const QDate& date);
    // The stored text read back in the same month/day/year form; an invalid date when the text
    // is not such a date.
    static QDate fromText(const QString& text);

    // The interval of a first start: the whole current year.
    static QDate defaultStart(const QDate& today) { return QDate(today.year(), 1, 1); }
    static QDate defaultEnd(const QDate& today) { return QDate(today.year(), 12, 31); }

    // "Журнал: Платежные поручения с " and the two ends in the long date format.
    static QString caption(const QDate& start, const QDate& end);
};
