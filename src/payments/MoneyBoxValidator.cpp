#include "payments/MoneyBoxValidator.h"

#include "data/Money.h"
#include "orders/PaymentPreview.h"

QValidator::State MoneyBoxValidator::validate(QString& input, int& pos) const {
    // A plain space is dropped, as typing one drops it, so "1 000,50" pasted reads as the
    // amount typed key by key.
    QString text;
    text.reserve(input.size());
    int cursor = pos;
    for (int i = 0; i < input.size(); ++i) {
        if (input[i] == u' ') {
            if (i < pos)
                --cursor;
            continue;
        }
        text += input[i];
    }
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
    pos = cursor;
    return Acceptable;
}
