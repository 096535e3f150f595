#include "payments/MoneyBoxValidator.h"

#include "data/Money.h"
#include "payments/PaymentPreview.h"

QValidator::State MoneyBoxValidator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    QString text = input;
    bool comma = false;
    for (QChar& c : text) {
        if (c == u'.')
            c = u',';
        if (c == u',') {
            if (comma)
                return Invalid;
            comma = true;
        } else if (!(c >= u'0' && c <= u'9') && c != QChar(Money::GroupSeparator) &&
                   c != QChar(u'\u202F')) {
            return Invalid;
        }
    }
    bool ok = false;
    PaymentPreview::amountOf(text, &ok);
    if (!ok)
        return Invalid;
    input = text;
    return Acceptable;
}
