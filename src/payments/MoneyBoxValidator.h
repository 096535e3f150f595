#pragma once

#include <QValidator>

// What the money boxes of the payment editors accept: digits and one decimal comma, a full
// stop typed or pasted being taken as the comma. The group separators of a formatted amount
// (no-break spaces) may stay and plain spaces are dropped, typed or pasted alike; every other
// character, a second comma and an amount too large to be kept are refused, so the box always
// holds text that reads as an amount (or nothing).
class MoneyBoxValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
