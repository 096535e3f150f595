#pragma once

#include "data/Money.h"
#include "exchange/ExchangeFile.h"
#include "orders/BudgetRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// One payment order as the exchange file carries it: every value on one line, texts as the
// printed form shows them.
struct BankParty {
    QString text; // "ИНН … КПП … name" (or the name alone), as the form prints it (Плательщик,
                  // Получатель)
    QString inn;
    QString kpp;
    QString name;     // Плательщик1, Получатель1
    QString account;  // settlement account (both …Счет and …РасчСчет)
    QString bankName; // …Банк1
    QString bankCity; // …Банк2
    QString bik;
    QString corrAccount; // …Корсчет

    friend bool operator==(const BankParty&, const BankParty&) = default;
};

struct BankOrder {
    QString number;
    QDate date;
    Money sum;
    BankParty payer;
    BankParty payee;
    QString kind; // ВидПлатежа: the kind of payment as printed ("Электронно", …)
    QString operationKind; // ВидОплаты
    QString priority;      // Очередность
    QString purpose; // НазначениеПлатежа: purpose with its tax sentence, on one line
    // An order to the budget carries its fields as СтатусСоставителя, ПоказательКБК, ОКАТО
    // (105), ПоказательОснования, ПоказательПериода, ПоказательНомера, ПоказательДаты, an
    // empty ПоказательТипа and Код (22); any other order has none of these keys.
    BudgetFields budget;

    friend bool operator==(const BankOrder&, const BankOrder&) = default;

    // "Платежное поручение N 12 от 08.01.2026".
    QString title() const;

    // The document section of the order, keys in the format's order.
    ExchangeSection toSection() const;
    // The order of a document section read back; a date or a sum that does not read is
    // reported in `errors` with its line.
    static BankOrder fromSection(const ExchangeSection& section, QStringList* errors = nullptr);

    // "123077.00": roubles, a full stop and two kopeck digits, no grouping.
    static QString sumText(Money sum);
    // The amount of such a text; nothing for anything else.
    static std::optional<Money> sumFromText(const QString& text);

    // What a key of the document section holds, in words ("ИНН получателя").
    static QString fieldName(const QString& key);
};
