/*
 * Checks one payment order against what a bank accepts and gathers a readable message for each
 * fault. The public problems() runs a fixed chain of small helpers that append to one shared list
 * and return nothing, so one fault does not stop the later checks and the messages come in the
 * order of the calls. Most helpers read the order's own fields, while the character check reads
 * the section made from it, since that holds the texts going into the file. The order's title is
 * put before each message at the very end, so the helpers word only the fault itself.
 */
#include "exchange/BankExportChecks.h"

#include "exchange/CharacterName.h"
#include "exchange/Windows1251.h"

namespace {

// Takes ASCII 0 to 9 only, where QChar::isDigit would also accept digits of other scripts. Nothing
// is trimmed: 20 digits and a trailing space have size 21 and fail.
bool digits(const QString& s, int count) {
    if (s.size() != count)
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString quoted(const QString& s) {
    return QStringLiteral("«") + s + QStringLiteral("»");
}

// A settlement or correspondent account: 20 digits.
void checkAccount(QStringList& out, const QString& value, const QString& what, bool required) {
    // An empty value is a fault only when required, but a filled one must have the right form even
    // when optional: a correspondent account may be absent, yet not 19 digits long.
    if (value.isEmpty()) {
        if (required)
            out << QStringLiteral("не указан ") + what;
    } else if (!digits(value, 20)) {
        out << what + u' ' + quoted(value) + QStringLiteral(" должен состоять из 20 цифр");
    }
}

void checkBik(QStringList& out, const QString& value, const QString& whose) {
    if (value.isEmpty())
        out << QStringLiteral("не указан БИК банка ") + whose;
    else if (!digits(value, 9))
        out << QStringLiteral("БИК банка ") + whose + u' ' + quoted(value) +
                   QStringLiteral(" должен состоять из 9 цифр");
}

// Ten or twelve digits pass, eleven do not. The caller decides whether an empty INN is a fault: it
// is for the payer, and for the payee only when the account is a budget one.
void checkInn(QStringList& out, const QString& value, const QString& whose, bool required) {
    if (value.isEmpty()) {
        if (required)
            out << QStringLiteral("не указан ИНН ") + whose;
    } else if (!digits(value, 10) && !digits(value, 12)) {
        out << QStringLiteral("ИНН ") + whose + u' ' + quoted(value) +
                   QStringLiteral(" должен состоять из 10 или 12 цифр");
    }
}

// Compares the length alone, so letters among the nine characters pass. An empty KPP passes as
// well; checkBudget() asks for the payee's separately.
void checkKpp(QStringList& out, const QString& value, const QString& whose) {
    if (!value.isEmpty() && value != QStringLiteral("0") && value.size() != 9)
        out << QStringLiteral("КПП ") + whose + u' ' + quoted(value) +
                   QStringLiteral(" должен состоять из 9 знаков или быть равен 0");
}

void checkParty(QStringList& out, const BankParty& p, const QString& whose, bool innRequired) {
    if (p.name.trimmed().isEmpty())
        out << QStringLiteral("не указано наименование ") + whose;
    checkInn(out, p.inn, whose, innRequired);
    checkKpp(out, p.kpp, whose);
    checkAccount(out, p.account, QStringLiteral("счет ") + whose, true);
    if (p.bankName.trimmed().isEmpty())
        out << QStringLiteral("не указан банк ") + whose;
    checkBik(out, p.bik, whose);
    checkAccount(out, p.corrAccount, QStringLiteral("корсчет банка ") + whose, false);
}

void checkNumber(QStringList& out, const QString& number) {
    // Starts false for an empty or overlong number, and the loop can only withdraw it: "1234567"
    // fails by size, "12a" by its letter.
    bool allDigits = !number.isEmpty() && number.size() <= 6;
    for (const QChar c : number)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    // Past this test there are at most six digits, so toInt() cannot overflow. It refuses "000"
    // like "0", while "007" gives 7 and passes.
    if (!allDigits)
        out << QStringLiteral("номер ") + quoted(number) +
                   QStringLiteral(" не принимается банком: нужно от 1 до 6 цифр");
    else if (number.toInt() == 0)
        out << QStringLiteral("номер 0 не принимается банком");
}

// The size is tested before the comparisons, which then compare a single character: "3" passes,
// "10" and an empty value do not. "6" is caught first to get the message that names the
// replacement.
void checkPriority(QStringList& out, const QString& priority) {
    if (priority == QStringLiteral("6"))
        out << QStringLiteral("Очередность 6 не принимается банком, укажите 5");
    else if (priority.size() != 1 || priority < QStringLiteral("1") ||
             priority > QStringLiteral("5"))
        out << QStringLiteral("очередность ") + quoted(priority) +
                   QStringLiteral(" не принимается банком: нужна от 1 до 5");
}

// Characters the file cannot carry, each named with its field: a control character (a tab, a
// NUL, a form feed; line breaks are spaces by now) and one the code page lacks.
void checkCharacters(QStringList& out, const ExchangeSection& section) {
    for (const ExchangeField& f : section.fields) {
        if (Windows1251::isPrintable(f.value))
            continue;
        // A lambda, so that the field's name is looked up only after a fault is found.
        const auto field = [&f] {
            return QStringLiteral("в поле «") + BankOrder::fieldName(f.key) + u'»';
        };
        // A control character is looked for first and hides a missing one in the same field, so a
        // field gives at most one message.
        if (const qsizetype at = CharacterName::firstControl(f.value); at >= 0)
            out << field() + QStringLiteral(" управляющий знак ") + CharacterName::of(f.value, at) +
                       QStringLiteral(", которого не может быть в файле обмена");
        else if (const qsizetype missing = Windows1251::firstMissing(f.value); missing >= 0)
            out << field() + QStringLiteral(" знак ") + CharacterName::of(f.value, missing) +
                       QStringLiteral(", которого нет в кодировке Windows-1251");
    }
}

// The budget fields of an order to the budget in their allowed forms, and the payee's KPP
// such an order needs.
void checkBudget(QStringList& out, const BankOrder& order) {
    const BudgetFields& f = order.budget;
    if (!f.isBudget())
        return;
    // The loop indexes this array by BudgetRules::Field, so its order must follow that enum from
    // Status to Uin; a swapped pair would be checked by each other's rules.
    const QString values[] = {f.status, f.kbk,       f.oktmo,   f.basis,
                              f.period, f.docNumber, f.docDate, f.uin};
    for (int i = BudgetRules::Status; i <= BudgetRules::Uin; ++i) {
        const QString problem = BudgetRules::check(BudgetRules::Field(i), values[i]);
        if (!problem.isEmpty())
            out << problem.chopped(1);
    }
    if (order.payee.kpp.isEmpty())
        out << QStringLiteral("не указан КПП получателя, обязательный для платежа в бюджет");
}

} // namespace

// Looks at the prefix alone and leaves the length to checkAccount(), so a short account starting
// with 03 still makes the payee's INN required.
bool BankExportChecks::isBudgetAccount(const QString& account) {
    return account.startsWith(QStringLiteral("03")) || account.startsWith(QStringLiteral("40101"));
}

QStringList BankExportChecks::problems(const OrderToExport& o) {
    return problems(o, o.order.toSection());
}

// `section` must be made from this same order: its characters are checked here, but all other
// checks read the order.
QStringList BankExportChecks::problems(const OrderToExport& o, const ExchangeSection& section) {
    const BankOrder& b = o.order;
    QStringList found;
    checkNumber(found, b.number);
    if (!b.date.isValid())
        found << QStringLiteral("не указана дата");
    if (b.sum.kopecks() <= 0)
        found << QStringLiteral("сумма должна быть больше нуля");
    checkParty(found, b.payer, QStringLiteral("плательщика"), true);
    checkParty(found, b.payee, QStringLiteral("получателя"), isBudgetAccount(b.payee.account));
    checkPriority(found, b.priority);
    checkBudget(found, b);
    // Tests the typed purpose, as b.purpose also carries the tax sentence and may be filled when
    // nothing was typed. The limit covers the whole text: 210 characters pass, 211 do not.
    if (o.ownPurpose.trimmed().isEmpty())
        found << QStringLiteral("не указано назначение платежа");
    else if (b.purpose.size() > PurposeLimit)
        found << QStringLiteral("назначение платежа с суммой и НДС длиннее %1 знаков (%2)")
                     .arg(PurposeLimit)
                     .arg(b.purpose.size());
    checkCharacters(found, section);

    if (found.isEmpty())
        return found;
    const QString title = b.title() + QStringLiteral(": ");
    for (QString& problem : found)
        problem.prepend(title);
    return found;
}
