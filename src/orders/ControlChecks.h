#pragma once

#include <QString>
#include <QStringList>

// The published control checks of bank and tax numbers. Each check returns what is wrong with
// the number as a sentence without its final full stop, or an empty text when the number
// passes. None looks at anything but its arguments.
class ControlChecks {
public:
    // A BIK: nine digits.
    static QString bik(const QString& bik);

    // A bank's correspondent account against its BIK: 20 digits, beginning 301, ending with the
    // BIK's last three digits, with a control key computed as for an account kept at the Bank of
    // Russia. For a body of the Federal Treasury (a BIK beginning with 0 but not 04) it is the
    // single treasury account, beginning 40102, and is not compared with the BIK's last three
    // digits.
    static QString corrAccount(const QString& bik, const QString& account);

    // An account against the BIK of its bank: 20 digits and the control key. The key's three-digit
    // prefix is the BIK's last three digits for an account opened at a bank, and "0" with the
    // BIK's fifth and sixth digits for an account kept at the Bank of Russia (301..., 40102...,
    // or any account at a BIK ending 000 to 002). A treasury account (03... at a Treasury body's
    // BIK) has no such key and is not checked. With an empty BIK only the length is checked.
    static QString account(const QString& bik, const QString& account);

    // An INN: 10 digits with one check digit or 12 digits with two.
    static QString inn(const QString& inn);

    // A KPP: nine characters, digits except the fifth and sixth, which may also be the Latin
    // capitals A to Z; or "0" (an entrepreneur has none, a budget order writes 0).
    static QString kpp(const QString& kpp);

    // The question asked when checks found something: each problem as a sentence, then
    // "Сохранить все равно?".
    static QString question(const QStringList& problems);

    // Helpers, public for the tests and for whoever makes valid numbers.
    static bool isDigits(const QString& text, qsizetype length);
    // A body of the Federal Treasury: the BIK begins with 0 but not with 04.
    static bool isTreasuryBik(const QString& bik);
    // A division of the Bank of Russia: the BIK's last three digits are 000, 001 or 002.
    static bool isBankOfRussiaBik(const QString& bik);
    // The control key's sum over the three-digit prefix and the 20 account digits; the key
    // holds when it ends in 0.
    static bool keyHolds(const QString& prefix, const QString& account);
    // The prefix the key of `account` at `bik` is computed with; empty when the account carries
    // no key of this kind (a treasury account).
    static QString keyPrefix(const QString& bik, const QString& account);
};
