/*
 * Converts a payment order to a section of the exchange file and back, and gives the readable
 * names of the section's keys. toSection() writes the fields in file order through key sets made
 * once, and fromSection() reads the same keys, reporting a bad date or sum with its line while
 * still filling the rest. The budget keys live in one table shared by writing, reading and naming.
 * The party keys are spelled out in PartyKeys, readParty() and fieldName(), so a change to one of
 * them has to be made in all three.
 */
#include "exchange/BankOrder.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// The ten keys of a party, after the prefix "Плательщик" or "Получатель", made once.
struct PartyKeys {
    // With the prefix "Плательщик", `text` is the bare prefix itself and `settlement` is
    // "ПлательщикРасчСчет".
    QString account, text, inn, kpp, name, settlement, bank, city, bik, corr;
    explicit PartyKeys(const QString& prefix)
        : account(prefix + QStringLiteral("Счет")), text(prefix),
          inn(prefix + QStringLiteral("ИНН")), kpp(prefix + QStringLiteral("КПП")),
          name(prefix + QStringLiteral("1")), settlement(prefix + QStringLiteral("РасчСчет")),
          bank(prefix + QStringLiteral("Банк1")), city(prefix + QStringLiteral("Банк2")),
          bik(prefix + QStringLiteral("БИК")), corr(prefix + QStringLiteral("Корсчет")) {}
};

// The account goes out twice, under the "Счет" and the "РасчСчет" key; readParty() relies on
// either being enough.
void addParty(ExchangeSection& s, const PartyKeys& k, const BankParty& p) {
    s.add(k.account, p.account);
    s.add(k.text, p.text);
    s.add(k.inn, p.inn);
    s.add(k.kpp, p.kpp);
    s.add(k.name, p.name);
    s.add(k.settlement, p.account);
    s.add(k.bank, p.bankName);
    s.add(k.city, p.bankCity);
    s.add(k.bik, p.bik);
    s.add(k.corr, p.corrAccount);
}

BankParty readParty(const ExchangeSection& s, const QString& prefix) {
    BankParty p;
    p.account = s.value(prefix + QStringLiteral("РасчСчет"));
    // Falls back to the "Счет" key when "РасчСчет" is empty, so a section that fills only one of
    // the two still gives the account.
    if (p.account.isEmpty())
        p.account = s.value(prefix + QStringLiteral("Счет"));
    p.text = s.value(prefix);
    p.inn = s.value(prefix + QStringLiteral("ИНН"));
    p.kpp = s.value(prefix + QStringLiteral("КПП"));
    p.name = s.value(prefix + QStringLiteral("1"));
    p.bankName = s.value(prefix + QStringLiteral("Банк1"));
    p.bankCity = s.value(prefix + QStringLiteral("Банк2"));
    p.bik = s.value(prefix + QStringLiteral("БИК"));
    p.corrAccount = s.value(prefix + QStringLiteral("Корсчет"));
    return p;
}

// "dd.MM.yyyy", empty for an invalid date: as QDate::toString(DateFormat) writes it for the
// years of payment orders, without its calendar machinery (a bank file writes one a document).
QString dateText(const QDate& date) {
    // The digits below fill exactly ten places, which fits only a four-digit year. Other dates,
    // invalid ones included, take the general path, and an invalid one gives an empty text.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return date.toString(DateFormat);
    // For 8 January 2026, d / 10 and d % 10 give 0 and 8, and the year splits into 2, 0, 2, 6,
    // making "08.01.2026".
    const int d = date.day(), m = date.month(), y = date.year();
    const char16_t text[10] = {
        char16_t(u'0' + d / 10),   char16_t(u'0' + d % 10),       u'.',
        char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),       u'.',
        char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
        char16_t(u'0' + y % 10)};
    // The array has no terminating zero, so the length must be passed. QString copies the
    // characters, and the local array may go out of scope.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// Prefers the line of the field itself and uses the section's line when the field is absent or its
// line is 0, so an error about a missing field still points at its document.
int lineOf(const ExchangeSection& s, const QString& key) {
    const ExchangeField* f = s.field(key);
    return f && f->line ? f->line : s.line;
}

QString lineError(int line, const QString& text) {
    return QStringLiteral("Строка ") + QString::number(line) + QStringLiteral(": ") + text;
}

// The budget keys with the field each carries, in the format's order; ПоказательТипа follows
// them, always empty.
struct BudgetKey {
    // `field` is a pointer to member, which lets one loop write or read all these values as
    // budget.*k.field. The texts are plain char strings, hence the fromUtf8() at each use.
    const char* key;
    QString BudgetFields::*field;
    const char* name;
};
// The row order is the order of the lines in the file. A row added here is written, read and named
// without further changes, but a value outside the table, like the UIN, needs its own line in each
// of those places.
const BudgetKey BudgetKeys[] = {
    {"СтатусСоставителя", &BudgetFields::status, "статус составителя"},
    {"ПоказательКБК", &BudgetFields::kbk, "КБК"},
    {"ОКАТО", &BudgetFields::oktmo, "код ОКТМО"},
    {"ПоказательОснования", &BudgetFields::basis, "основание платежа"},
    {"ПоказательПериода", &BudgetFields::period, "налоговый период"},
    {"ПоказательНомера", &BudgetFields::docNumber, "номер документа"},
    {"ПоказательДаты", &BudgetFields::docDate, "дата документа"},
};
const QString TypeKey = QStringLiteral("ПоказательТипа");
const QString CodeKey = QStringLiteral("Код");

} // namespace

// An order without a valid date gets a title ending after "от ", since toString() gives an empty
// text for it.
QString BankOrder::title() const {
    return QStringLiteral("Платежное поручение N ") + number + QStringLiteral(" от ") +
           date.toString(DateFormat);
}

QString BankOrder::sumText(Money sum) {
    // The sign is taken apart because the whole part of a small negative sum is 0 and would lose
    // it: -50 kopecks give "-0.50". The remainder is padded to two digits, so 123405 gives
    // "1234.05".
    const qint64 k = sum.kopecks();
    const QString sign = k < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(qAbs(k) / 100) + u'.' +
           QStringLiteral("%1").arg(qAbs(k) % 100, 2, 10, QLatin1Char('0'));
}

std::optional<Money> BankOrder::sumFromText(const QString& text) {
    // Wants a point and at most two decimals: "1234.5" passes, while "12,50", "1 234.50" and "-5"
    // do not, so a negative sum written by sumText() is not read back. Thirteen digits before the
    // point keep the kopecks far within 64 bits.
    static const QRegularExpression form(QStringLiteral("^\\d{1,13}(\\.\\d{1,2})?$"));
    const QString figures = text.trimmed();
    if (!form.match(figures).hasMatch())
        return std::nullopt;
    bool ok = false;
    const Money sum = Money::parse(figures, &ok);
    if (!ok)
        return std::nullopt;
    return sum;
}

ExchangeSection BankOrder::toSection() const {
    static const PartyKeys payerKeys(QStringLiteral("Плательщик"));
    static const PartyKeys payeeKeys(QStringLiteral("Получатель"));
    ExchangeSection s;
    s.kind = Exchange::PaymentOrderKind;
    // Enough for the longest section: 3 leading fields, 20 for the two parties, 3 payment kinds
    // and priority, 9 budget ones and the purpose make 36, so the list does not grow while being
    // filled.
    s.fields.reserve(40);
    s.add(QStringLiteral("Номер"), number);
    s.add(QStringLiteral("Дата"), dateText(date));
    s.add(QStringLiteral("Сумма"), sumText(sum));
    addParty(s, payerKeys, payer);
    addParty(s, payeeKeys, payee);
    s.add(QStringLiteral("ВидПлатежа"), kind);
    s.add(QStringLiteral("ВидОплаты"), operationKind);
    s.add(QStringLiteral("Очередность"), priority);
    // The whole budget block is left out for an ordinary payment. Once present, all its keys are
    // written, even those with empty values.
    if (budget.isBudget()) {
        for (const BudgetKey& k : BudgetKeys)
            s.add(QString::fromUtf8(k.key), budget.*k.field);
        s.add(TypeKey, QString());
        s.add(CodeKey, budget.uin);
    }
    s.add(QStringLiteral("НазначениеПлатежа"), purpose);
    return s;
}

// `errors` may be null, and is only appended to. A bad date or sum does not stop the reading: the
// date stays invalid or the sum keeps its initial value, so a caller passing null has to look at
// the fields themselves.
BankOrder BankOrder::fromSection(const ExchangeSection& s, QStringList* errors) {
    BankOrder o;
    o.number = s.value(QStringLiteral("Номер"));
    const QString date = s.value(QStringLiteral("Дата"));
    // Parsed without outer spaces, but the message quotes the text as it stood in the file.
    o.date = QDate::fromString(date.trimmed(), DateFormat);
    if (!o.date.isValid() && errors)
        *errors << lineError(lineOf(s, QStringLiteral("Дата")),
                             QStringLiteral("неверная дата «") + date + u'»');
    const QString sum = s.value(QStringLiteral("Сумма"));
    if (const std::optional<Money> m = sumFromText(sum))
        o.sum = *m;
    else if (errors)
        *errors << lineError(lineOf(s, QStringLiteral("Сумма")),
                             QStringLiteral("неверная сумма «") + sum + u'»');
    o.payer = readParty(s, QStringLiteral("Плательщик"));
    o.payee = readParty(s, QStringLiteral("Получатель"));
    o.kind = s.value(QStringLiteral("ВидПлатежа"));
    o.operationKind = s.value(QStringLiteral("ВидОплаты"));
    o.priority = s.value(QStringLiteral("Очередность"));
    o.purpose = s.value(QStringLiteral("НазначениеПлатежа"));
    // Read for every section, budget payment or not. "ПоказательТипа" is not read, as the order
    // has no field for it.
    for (const BudgetKey& k : BudgetKeys)
        o.budget.*k.field = s.value(QString::fromUtf8(k.key));
    o.budget.uin = s.value(CodeKey);
    return o;
}

QString BankOrder::fieldName(const QString& key) {
    // Built on the first call and kept, since the checks may ask for many names.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> n = {
            {QStringLiteral("Номер"), QStringLiteral("номер")},
            {QStringLiteral("Дата"), QStringLiteral("дата")},
            {QStringLiteral("Сумма"), QStringLiteral("сумма")},
            {QStringLiteral("ВидПлатежа"), QStringLiteral("вид платежа")},
            {QStringLiteral("ВидОплаты"), QStringLiteral("вид операции")},
            {QStringLiteral("Очередность"), QStringLiteral("очередность")},
            {QStringLiteral("НазначениеПлатежа"), QStringLiteral("назначение платежа")},
            {TypeKey, QStringLiteral("тип платежа")},
            {CodeKey, QStringLiteral("УИН")},
        };
        for (const BudgetKey& k : BudgetKeys)
            n.insert(QString::fromUtf8(k.key), QString::fromUtf8(k.name));
        const struct {
            const char* prefix;
            const char* whose;
        } parties[] = {{"Плательщик", "плательщика"}, {"Получатель", "получателя"}};
        // Adds the same ten keys for each party, so "ПолучательБИК" becomes "БИК банка
        // получателя".
        for (const auto& p : parties) {
            const QString prefix = QString::fromUtf8(p.prefix);
            const QString whose = QString::fromUtf8(p.whose);
            n.insert(prefix + QStringLiteral("Счет"), QStringLiteral("счет ") + whose);
            n.insert(prefix, QStringLiteral("реквизиты ") + whose);
            n.insert(prefix + QStringLiteral("ИНН"), QStringLiteral("ИНН ") + whose);
            n.insert(prefix + QStringLiteral("КПП"), QStringLiteral("КПП ") + whose);
            n.insert(prefix + QStringLiteral("1"), QStringLiteral("наименование ") + whose);
            n.insert(prefix + QStringLiteral("РасчСчет"),
                     QStringLiteral("расчетный счет ") + whose);
            n.insert(prefix + QStringLiteral("Банк1"), QStringLiteral("банк ") + whose);
            n.insert(prefix + QStringLiteral("Банк2"), QStringLiteral("город банка ") + whose);
            n.insert(prefix + QStringLiteral("БИК"), QStringLiteral("БИК банка ") + whose);
            n.insert(prefix + QStringLiteral("Корсчет"), QStringLiteral("корсчет банка ") + whose);
        }
        return n;
    }();
    // A key without a name is returned as it is, so a message can still point at the field.
    return names.value(key, key);
}
