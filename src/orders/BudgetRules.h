#pragma once

#include "orders/EditorVerdict.h"

#include <QString>
#include <QStringList>

// The budget fields of a payment order to the budget: form fields 101, 104 to 109 and 22. An
// order is a budget one when it has a payer's status; every other order keeps them empty.
struct BudgetFields {
    QString status;    // 101
    QString kbk;       // 104
    QString oktmo;     // 105
    QString basis;     // 106
    QString period;    // 107
    QString docNumber; // 108
    QString docDate;   // 109
    QString uin;       // 22

    bool isBudget() const { return !status.isEmpty(); }
    bool operator==(const BudgetFields&) const = default;
};

// The taxpayer numbers of one side of an order: INN (fields 60, 61) and KPP (102, 103).
struct TaxIds {
    QString inn;
    QString kpp;
};

// The allowed forms of the budget fields and of the INNs and KPPs a budget order needs. Each
// check returns the message shown when the value is refused, or an empty text.
class BudgetRules {
public:
    // In the order of the editor's page; the sides' numbers follow the eight fields.
    enum Field {
        Status = 0,
        Kbk,
        Oktmo,
        Basis,
        Period,
        DocNumber,
        DocDate,
        Uin,
        PayerInn,
        PayerKpp,
        PayeeInn,
        PayeeKpp
    };

    // The drop-down offers of fields 101 and 106: "01" and so on, each with what it means in the
    // status list ("01 юридическое лицо"); any other two digits may be typed.
    static QStringList statusOffers();
    static QStringList basisOffers();

    static QString check(Field field, const QString& value);
    // Every field of a budget order in the order of Field; the first refused one.
    static EditorVerdict check(const BudgetFields& fields, const TaxIds& payer,
                               const TaxIds& payee);

    // What field 102 carries: the organisation's KPP, or "0" when it has none (an entrepreneur).
    static QString payerKpp(const QString& ownKpp);

    // The single tax payment: the payee and its account, and the fields the preset fills.
    static inline const QString TreasuryName = QStringLiteral("Казначейство России (ФНС России)");
    static inline const QString TreasuryInn = QStringLiteral("7727406020");
    static inline const QString TreasuryKpp = QStringLiteral("770801001");
    static inline const QString TreasuryAccount = QStringLiteral("03100643000000018500");
    static inline const QString TreasuryBik = QStringLiteral("017003983");
    static inline const QString TreasuryCorrAccount = QStringLiteral("40102810445370000059");
    static inline const QString TreasuryBankName =
        QStringLiteral("ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области");
    static inline const QString TreasuryBankCity = QStringLiteral("г. Тула");
    static inline const QString BudgetGroup = QStringLiteral("Бюджет");
    static inline const QString SingleTaxKbk = QStringLiteral("18201061201010000510");
    // Fields 101 and 104 to 109 and 22 of the single tax payment.
    static BudgetFields singleTaxPayment();
};
