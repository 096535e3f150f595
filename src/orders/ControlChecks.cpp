/*
 * Tests bank and tax numbers by length, by leading digits and by their control digits. The account
 * checks share keyHolds(), a weighted sum over a three-digit prefix and the account; what differs
 * is how the prefix is chosen. Length and digits are tested before any arithmetic, because the
 * helpers index into the text and take each character's digit value without looking.
 */
#include "orders/ControlChecks.h"

namespace {

// The text must be at least as long as the list of weights. A remainder of 10 becomes 0. For
// 7727406020 the sum over nine digits is 143, which 11 divides, so the check digit is 0, as its
// last digit says.
int innCheckDigit(const QString& inn, std::initializer_list<int> weights) {
    int sum = 0;
    int i = 0;
    for (int weight : weights)
        sum += inn[i++].digitValue() * weight;
    return sum % 11 % 10;
}

bool isDigitChar(QChar c) {
    // Compares with the ASCII digits because QChar::isDigit() also accepts digits of other
    // scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool ControlChecks::isDigits(const QString& text, qsizetype length) {
    if (text.size() != length)
        return false;
    for (QChar c : text)
        if (!isDigitChar(c))
            return false;
    return true;
}

bool ControlChecks::isTreasuryBik(const QString& bik) {
    return isDigits(bik, 9) && bik.startsWith(QLatin1Char('0')) &&
           !bik.startsWith(QLatin1String("04"));
}

bool ControlChecks::isBankOfRussiaBik(const QString& bik) {
    // toInt() gives 0 for text that is not a number, which would pass as 000, so the digits are
    // tested first.
    if (!isDigits(bik, 9))
        return false;
    const int last = bik.right(3).toInt();
    return last <= 2;
}

bool ControlChecks::keyHolds(const QString& prefix, const QString& account) {
    static const int weights[3] = {7, 1, 3};
    const QString all = prefix + account;
    int sum = 0;
    // Dropping the tens of each product leaves the last digit of the sum as it was. For BIK
    // 017003983 and account 40102810445370000059 the prefix is 003 and the sum is 80, so the key
    // holds.
    for (qsizetype i = 0; i < all.size(); ++i)
        sum += all[i].digitValue() * weights[i % 3] % 10;
    return sum % 10 == 0;
}

QString ControlChecks::keyPrefix(const QString& bik, const QString& account) {
    const QString atBankOfRussia = QStringLiteral("0") + bik.mid(4, 2);
    // Comes before the other rules, so a treasury account gets no prefix even at a BIK ending 000
    // to 002.
    if (isTreasuryBik(bik) && account.startsWith(QLatin1String("03")))
        return {};
    if (account.startsWith(QLatin1String("301")) || account.startsWith(QLatin1String("40102")) ||
        isBankOfRussiaBik(bik))
        return atBankOfRussia;
    return bik.right(3);
}

QString ControlChecks::bik(const QString& bik) {
    if (!isDigits(bik, 9))
        return QStringLiteral("БИК должен состоять из 9 цифр");
    return {};
}

QString ControlChecks::corrAccount(const QString& bikText, const QString& account) {
    if (!isDigits(account, 20))
        return QStringLiteral("Кор.счет должен состоять из 20 цифр");
    if (!isDigits(bikText, 9))
        return QStringLiteral("Кор.счет не с чем сверить: БИК должен состоять из 9 цифр");
    // The two kinds of BIK differ in the leading digits they demand, and a bank's account must
    // also end like its BIK. The key test after this block is common to both.
    if (isTreasuryBik(bikText)) {
        if (!account.startsWith(QLatin1String("40102")))
            return QStringLiteral("У органа Федерального казначейства кор.счет - единый "
                                  "казначейский счет, он должен начинаться с 40102");
    } else {
        if (!account.startsWith(QLatin1String("301")))
            return QStringLiteral("Кор.счет банка должен начинаться с 301");
        if (account.right(3) != bikText.right(3))
            return QStringLiteral("Кор.счет должен оканчиваться тремя последними цифрами БИК "
                                  "(%1)")
                .arg(bikText.right(3));
    }
    if (!keyHolds(QStringLiteral("0") + bikText.mid(4, 2), account))
        return QStringLiteral("Кор.счет не соответствует БИК: не сходится контрольный ключ");
    return {};
}

QString ControlChecks::account(const QString& bikText, const QString& account) {
    if (!isDigits(account, 20))
        return QStringLiteral("Номер счета должен состоять из 20 цифр");
    // A bank without a BIK leaves nothing to compare the account with.
    if (bikText.isEmpty())
        return {};
    if (!isDigits(bikText, 9))
        return QStringLiteral("Номер счета не с чем сверить: у банка счета нет правильного БИК "
                              "(9 цифр)");
    const QString prefix = keyPrefix(bikText, account);
    // An empty prefix means there is no key to test, and the account passes on its length alone.
    if (!prefix.isEmpty() && !keyHolds(prefix, account))
        return QStringLiteral("Номер счета не соответствует БИК банка %1: не сходится "
                              "контрольный ключ")
            .arg(bikText);
    return {};
}

QString ControlChecks::inn(const QString& inn) {
    if (isDigits(inn, 10)) {
        if (innCheckDigit(inn, {2, 4, 10, 3, 5, 9, 4, 6, 8}) != inn[9].digitValue())
            return QStringLiteral("Неверное контрольное число ИНН %1").arg(inn);
        return {};
    }
    if (isDigits(inn, 12)) {
        // The second check digit is computed over eleven digits, the first check digit among them,
        // so an error in the tenth place of weights shows in both.
        if (innCheckDigit(inn, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) != inn[10].digitValue() ||
            innCheckDigit(inn, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) != inn[11].digitValue())
            return QStringLiteral("Неверное контрольное число ИНН %1").arg(inn);
        return {};
    }
    return QStringLiteral("ИНН должен состоять из 10 или 12 цифр");
}

QString ControlChecks::kpp(const QString& kpp) {
    if (kpp == QLatin1String("0"))
        return {};
    // A wrong length leaves `ok` false and the loop never starts; otherwise it stops at the first
    // bad character. Indexes 4 and 5 are the fifth and sixth characters.
    bool ok = kpp.size() == 9;
    for (qsizetype i = 0; ok && i < kpp.size(); ++i) {
        const QChar c = kpp[i];
        const bool letter = (i == 4 || i == 5) && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        ok = isDigitChar(c) || letter;
    }
    if (!ok)
        return QStringLiteral("КПП должен состоять из 9 символов: цифр, кроме 5-го и 6-го, "
                              "которые могут быть и латинскими буквами A-Z (или быть равен 0)");
    return {};
}

// The checks leave out the final full stop, which is added here. An empty list still gives the
// closing question, so the caller decides whether to ask at all.
QString ControlChecks::question(const QStringList& problems) {
    QString text;
    for (const QString& problem : problems)
        text += problem + QStringLiteral(". ");
    return text + QStringLiteral("Сохранить все равно?");
}
