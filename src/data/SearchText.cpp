#include "data/SearchText.h"

QString SearchText::normalised(const QString& text) {
    QString folded = text.toLower();
    folded.replace(u'ё', u'е');
    return folded.simplified();
}

QString SearchText::ofOrder(qint64 number, const QString& payeeName, const QString& payeeInn,
                            const QString& purpose) {
    return normalised(QString::number(number) + u' ' + payeeName + u' ' + payeeInn + u' ' +
                      purpose);
}

QStringList SearchText::words(const QString& typed) {
    const QString text = normalised(typed);
    return text.isEmpty() ? QStringList() : text.split(u' ');
}
