#pragma once

// A database with the organisation, two own accounts, ordinary and budget payees and their
// banks, for the export tests.
#include "data/Database.h"
#include "orders/DatabaseMaker.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

struct ExchangeFixture {
    static inline const QString OwnAccount = QStringLiteral("40702810900000000001");
    static inline const QString OtherOwnAccount = QStringLiteral("40702810900000000002");
    static inline const QString VectorAccount = QStringLiteral("40702810100000000003");
    static inline const QString TreasuryAccount = QStringLiteral("03100643000000017300");

    QTemporaryDir dir;
    Database db;
    qint64 ownAccount = 0, otherOwnAccount = 0, vector = 0, vectorAccount = 0, treasury = 0,
           treasuryAccount = 0;

    ExchangeFixture() {
        const QString path = dir.filePath(Database::FileName);
        if (!DatabaseMaker::create(path) || !db.connectFile(path))
            qFatal("no test database");
        add("org_info", {{"name", "ООО «Ромашка»"}, {"inn", "7701234567"}, {"kpp", "770101001"}});
        const qint64 ownBank = add("bank", {{"name", "ПАО \"Банк Север\""},
                                            {"sity", "г. Москва"},
                                            {"bik", "044525225"},
                                            {"k_account", "30101810400000000225"}});
        const qint64 southBank = add("bank", {{"name", "АО «Южный банк»"},
                                              {"sity", "г. Краснодар"},
                                              {"bik", "040349700"},
                                              {"k_account", "30101810500000000700"}});
        const qint64 treasuryBank =
            add("bank", {{"name", "ГУ Банка России по ЦФО//УФК по г. Москве"},
                         {"sity", "г. Москва"},
                         {"bik", "004525988"},
                         {"k_account", "40102810545370000003"}});
        ownAccount = add("account", {{"name", "Основной"},
                                     {"r_account", OwnAccount},
                                     {"id_bank", ownBank},
                                     {"isdefault", 1}});
        otherOwnAccount =
            add("account",
                {{"name", "Запасной"}, {"r_account", OtherOwnAccount}, {"id_bank", ownBank}});
        vector = add("contractor",
                     {{"name", "Вектор"}, {"full_name", "ООО \"Вектор\""}, {"inn", "2310012345"}});
        vectorAccount = add("account", {{"name", "Основной"},
                                        {"r_account", VectorAccount},
                                        {"id_bank", southBank},
                                        {"id_org", vector}});
        treasury = add("contractor", {{"name", "ИФНС № 1"},
                                      {"full_name", "УФК по г. Москве (ИФНС России № 1)"},
                                      {"inn", "7701000001"}});
        treasuryAccount = add("account", {{"name", "Казначейский"},
                                          {"r_account", TreasuryAccount},
                                          {"id_bank", treasuryBank},
                                          {"id_org", treasury}});
    }

    qint64 add(const QString& table, const QVariantMap& values) {
        const DbResult<qint64> id = db.insert(table, values);
        if (!id)
            qFatal("cannot add to %s: %s", qPrintable(table), qPrintable(id.error().description));
        return id.value();
    }

    // A valid order to Vector from the main account; `overrides` replace its columns.
    qint64 addPayment(const QVariantMap& overrides = {}) {
        QVariantMap v{{"number", 12},
                      {"my_account", ownAccount},
                      {"id_org", vector},
                      {"org_account", vectorAccount},
                      {"data_plat", "2026-01-08"},
                      {"aspect", "Электронно"},
                      {"iskpp", 1},
                      {"queue", 5},
                      {"commenting", "Оплата по счету № 5 от 06.01.2026"},
                      {"sum", 123077.0},
                      {"nds", 20},
                      {"nds_sum", 20512.83},
                      {"auto", "Сумму платежа и НДС"}};
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            v[it.key()] = it.value();
        return add("payment", v);
    }

    // The second order of the small export: kopecks only, to the budget, no KPP, no VAT.
    qint64 addBudgetPayment() {
        return addPayment({{"number", 13},
                           {"id_org", treasury},
                           {"org_account", treasuryAccount},
                           {"data_plat", "2026-01-09"},
                           {"aspect", ""},
                           {"iskpp", 0},
                           {"queue", 3},
                           {"commenting", "Налог\r\nза декабрь"},
                           {"sum", 0.07},
                           {"nds", 0},
                           {"nds_sum", 0.0},
                           {"auto", "Не изменять текст"}});
    }
};
