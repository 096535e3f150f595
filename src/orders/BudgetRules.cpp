/*
 * Checks the budget fields of a payment order and supplies ready values for them. The check of a
 * whole order lines its values up by Field and passes them one at a time to the check of a single
 * field, stopping at the first message. Codes are matched against the patterns below; INNs and
 * KPPs go to ControlChecks, and the answer is fitted into the field's own message.
 */
#include "orders/BudgetRules.h"

#include "orders/ControlChecks.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// A pattern that the whole value must match, compiled once: a bank export checks every order
// to the budget with these.
class Pattern {
public:
    // anchoredPattern() groups the alternatives before it anchors them, so in the OKTMO form each
    // branch must fill the whole value: nine digits match neither 8 nor 11.
    explicit Pattern(const QString& pattern) : m_re(QRegularExpression::anchoredPattern(pattern)) {}
    bool matches(const QString& value) const { return m_re.match(value).hasMatch(); }

private:
    QRegularExpression m_re;
};

const Pattern DateForm(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}"));
const Pattern Zeros(QStringLiteral("0+"));
const Pattern TwoDigits(QStringLiteral("\\d\\d"));
const Pattern KbkForm(QStringLiteral("\\d{20}"));
const Pattern OktmoForm(QStringLiteral("\\d{8}|\\d{11}"));
// Ё lies outside the range А-Я in Unicode and has to be named by itself.
const Pattern BasisForm(QStringLiteral("[А-ЯЁ]{2}"));
const Pattern UinForm(QStringLiteral("[0-9A-Za-z]{20}|[0-9A-Za-z]{25}"));

bool isDate(const QString& value) {
    // The pattern fixes the shape and QDate the calendar: 31.02.2026 has the right shape but is
    // refused as a day that does not exist.
    return DateForm.matches(value) &&
           QDate::fromString(value, QStringLiteral("dd.MM.yyyy")).isValid();
}

// A tax period: МС and a month, КВ and a quarter, ПЛ and a half-year, ГД and 00, then the year;
// or a date.
bool isPeriod(const QString& value) {
    static const QRegularExpression form(QStringLiteral("^(МС|КВ|ПЛ|ГД)\\.(\\d\\d)\\.(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(value);
    // A value is tried as a date when it lacks the period shape. МС.13.2026 has that shape, so it
    // is refused for its month and never reaches isDate().
    if (!m.hasMatch())
        return isDate(value);
    const int part = m.captured(2).toInt();
    const QString kind = m.captured(1);
    if (kind == QStringLiteral("МС"))
        return part >= 1 && part <= 12;
    if (kind == QStringLiteral("КВ"))
        return part >= 1 && part <= 4;
    if (kind == QStringLiteral("ПЛ"))
        return part >= 1 && part <= 2;
    return part == 0;
}

bool allZeros(const QString& value) {
    return Zeros.matches(value);
}

} // namespace

QStringList BudgetRules::statusOffers() {
    // The whole text of an offer would not pass check(), which takes just the two digits in front.
    return {QStringLiteral("01 юридическое лицо"), QStringLiteral("02 налоговый агент"),
            QStringLiteral("08 плательщик иных платежей"), QStringLiteral("13 физическое лицо")};
}

QStringList BudgetRules::basisOffers() {
    return {QStringLiteral("ТП"), QStringLiteral("ЗД"), QStringLiteral("ТР"), QStringLiteral("РС"),
            QStringLiteral("ОТ"), QStringLiteral("РТ"), QStringLiteral("ПБ"), QStringLiteral("ПР"),
            QStringLiteral("АП"), QStringLiteral("АР")};
}

QString BudgetRules::check(Field field, const QString& v) {
    // A single 0 stands for "nothing to state" and Status does not accept it. A full-length row of
    // zeros is another value, refused through allZeros() for the KBK, the OKTMO code and the UIN.
    const bool zero = v == QStringLiteral("0");
    switch (field) {
    case Status:
        if (!TwoDigits.matches(v))
            return QStringLiteral("Статус плательщика (поле 101) - две цифры, например 01.");
        return {};
    case Kbk:
        if (!zero && (!KbkForm.matches(v) || allZeros(v)))
            return QStringLiteral("КБК (поле 104) - 20 цифр или 0.");
        return {};
    case Oktmo:
        if (!zero && (!OktmoForm.matches(v) || allZeros(v)))
            return QStringLiteral("Код ОКТМО (поле 105) - 8 или 11 цифр или 0.");
        return {};
    case Basis:
        if (!zero && !BasisForm.matches(v))
            return QStringLiteral("Основание платежа (поле 106) - две заглавные буквы, например "
                                  "ТП, или 0.");
        return {};
    case Period:
        if (!zero && !isPeriod(v))
            return QStringLiteral("Налоговый период (поле 107) - 10 знаков: МС.02.2026, "
                                  "КВ.01.2026, ПЛ.01.2026, ГД.00.2026 или дата ДД.ММ.ГГГГ; или 0.");
        return {};
    case DocNumber:
        // 0 needs no test of its own here, being a short text like others. Spaces at either end
        // are refused, not cut off.
        if (v.isEmpty() || v.size() > 15 || v != v.trimmed())
            return QStringLiteral("Номер документа (поле 108) - не более 15 знаков или 0.");
        return {};
    case DocDate:
        if (!zero && !isDate(v))
            return QStringLiteral("Дата документа (поле 109) - дата ДД.ММ.ГГГГ или 0.");
        return {};
    case Uin:
        if (!zero && (!UinForm.matches(v) || allZeros(v)))
            return QStringLiteral("УИН (поле 22) - 20 или 25 знаков или 0.");
        return {};
    case PayerInn:
    case PayeeInn: {
        const QString whose = field == PayerInn ? QStringLiteral("ИНН плательщика (поле 60)")
                                                : QStringLiteral("ИНН получателя (поле 61)");
        if (v.isEmpty())
            return whose + QStringLiteral(" обязателен для платежа в бюджет.");
        // The sentence from ControlChecks comes without its full stop, so one is added. Unlike a
        // KPP, an INN of 0 is refused.
        const QString problem = ControlChecks::inn(v);
        if (!problem.isEmpty())
            return whose + QStringLiteral(": ") + problem + QLatin1Char('.');
        return {};
    }
    case PayerKpp:
    case PayeeKpp: {
        const QString whose = field == PayerKpp ? QStringLiteral("КПП плательщика (поле 102)")
                                                : QStringLiteral("КПП получателя (поле 103)");
        if (v.isEmpty())
            return whose + QStringLiteral(" обязателен для платежа в бюджет: 9 знаков или 0.");
        if (!ControlChecks::kpp(v).isEmpty())
            return whose + QStringLiteral(" - 9 знаков или 0.");
        return {};
    }
    }
    return {};
}

EditorVerdict BudgetRules::check(const BudgetFields& f, const TaxIds& payer, const TaxIds& payee) {
    // Must stay in the order of Field: one index picks both the rule and the value, and it is also
    // the number returned in the verdict.
    const QString values[] = {f.status,  f.kbk, f.oktmo,   f.basis,   f.period,  f.docNumber,
                              f.docDate, f.uin, payer.inn, payer.kpp, payee.inn, payee.kpp};
    // An empty status is refused at the first step, so this check is meant for orders where
    // isBudget() holds.
    for (int i = Status; i <= PayeeKpp; ++i) {
        const QString message = check(Field(i), values[i]);
        if (!message.isEmpty())
            return {i, message, {}, {}};
    }
    return {};
}

QString BudgetRules::payerKpp(const QString& ownKpp) {
    // A KPP of nothing but spaces counts as none and gives 0, which the PayerKpp check accepts
    // where it refuses an empty text.
    return ownKpp.trimmed().isEmpty() ? QStringLiteral("0") : ownKpp.trimmed();
}

BudgetFields BudgetRules::singleTaxPayment() {
    const QString zero = QStringLiteral("0");
    // Listed in the member order of BudgetFields. Each value passes check() for its field.
    return {QStringLiteral("01"), SingleTaxKbk, zero, zero, zero, zero, zero, zero};
}
