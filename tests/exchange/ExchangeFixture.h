/*
 * Builds a small database file in a temporary folder and fills it with linked rows that tests can
 * export. Construction adds the organisation and banks, then accounts and contractors, and keeps
 * the ids that orders point to. Orders are added on request: addBudgetPayment hands its columns to
 * addPayment, which lays them over a valid order, and addVariedPayments uses both. The rows go in
 * through add, which ends the process on an error, so the ids need no further check. The order of
 * the bank rows matters, because addVariedPayments names a bank by a plain number.
 */
#pragma once

// A database with the organisation, two own accounts, ordinary and budget payees and their
// banks, for the export tests.
#include "data/Database.h"
#include "orders/DatabaseMaker.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

// Each object has a folder and a database of its own, so tests do not see one another's rows. The
// constructor adds no orders; a test adds those it needs.
struct ExchangeFixture {
    static inline const QString OwnAccount = QStringLiteral("40702810900000000001");
    static inline const QString OtherOwnAccount = QStringLiteral("40702810900000000002");
    static inline const QString VectorAccount = QStringLiteral("40702810100000000003");
    static inline const QString TreasuryAccount = QStringLiteral("03100643000000017300");

    // Declared before db so that it is destroyed after it: the database object goes first, and
    // only then is the folder with its file removed.
    QTemporaryDir dir;
    Database db;
    qint64 ownAccount = 0, otherOwnAccount = 0, vector = 0, vectorAccount = 0, treasury = 0,
           treasuryAccount = 0;

    ExchangeFixture() {
        const QString path = dir.filePath(Database::FileName);
        // A constructor cannot report failure to Qt Test, and nothing could be tested without the
        // database, so the process ends here.
        if (!DatabaseMaker::create(path) || !db.connectFile(path))
            qFatal("no test database");
        add("org_info", {{"name", "ООО «Ромашка»"}, {"inn", "7701234567"}, {"kpp", "770101001"}});
        const qint64 ownBank = add("bank", {{"name", "ПАО \"Банк Север\""},
                                            {"sity", "г. Москва"},
                                            {"bik", "044525225"},
                                            {"k_account", "30101810400000000225"}});
        // The second bank added. The accounts made in addVariedPayments refer to id_bank 2, so
        // adding a bank before this one would change which bank they mean.
        const qint64 southBank = add("bank", {{"name", "АО «Южный банк»"},
                                              {"sity", "г. Краснодар"},
                                              {"bik", "040349700"},
                                              {"k_account", "30101810500000000700"}});
        const qint64 treasuryBank =
            add("bank", {{"name", "ГУ Банка России по ЦФО//УФК по г. Москве"},
                         {"sity", "г. Москва"},
                         {"bik", "004525988"},
                         {"k_account", "40102810545370000003"}});
        // The main account, and the only one with isdefault set. Like the spare account it has no
        // id_org, while the accounts of the payees name their contractor.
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

    // Inserts one row and returns its id. On an error it ends the process with the table's name
    // and the database's message, so callers can put the id straight into the next row.
    qint64 add(const QString& table, const QVariantMap& values) {
        const DbResult<qint64> id = db.insert(table, values);
        if (!id)
            qFatal("cannot add to %s: %s", qPrintable(table), qPrintable(id.error().description));
        return id.value();
    }

    // A valid order to Vector from the main account; `overrides` replace its columns.
    qint64 addPayment(const QVariantMap& overrides = {}) {
        // The tax matches the sum: 20 per cent contained in 123077.00 is 123077 * 20 / 120 =
        // 20512.83. A test that overrides sum, nds or nds_sum alone leaves the other two at these
        // values.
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
        // Assigning by key replaces a column that is already there and adds one that is not, which
        // is how isdelete gets into an order.
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            v[it.key()] = it.value();
        return add("payment", v);
    }

    // The second order of the small export: kopecks only, to the budget, no KPP, no VAT.
    qint64 addBudgetPayment() {
        // The payee and its account are overridden together, since an account belongs to one
        // contractor. The sum of 0.07 is 7 kopecks with no whole roubles, and the purpose has a
        // line break inside.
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

    // Fourteen varied orders of the main account in January (long and multi-line purposes, a
    // word wider than the form's box, each tax sentence, a payee without an INN, the budget,
    // the largest amount, each kind of payment), and four that a January export of the main
    // account leaves out (another account, marked, February, December). The long word.
    QString addVariedPayments() {
        // This INN has twelve digits, while those of the other payees have ten, so both lengths
        // occur in an export.
        const qint64 ip = add("contractor", {{"name", "Иванов"},
                                             {"full_name", "ИП Иванов Иван Иванович «Ива»"},
                                             {"inn", "231001234567"}});
        const qint64 ipAccount = add("account", {{"name", "Счет"},
                                                 {"r_account", "40802810100000000009"},
                                                 {"id_bank", 2},
                                                 {"id_org", ip}});
        // Two line breaks make three lines, the first of them long enough to need wrapping as
        // well.
        const QString longText =
            QStringLiteral("Оплата по договору поставки № 17/2025-П от 15.12.2025 за бумагу "
                           "офисную, папки и канцелярские принадлежности по счету\r\n"
                           "№ 1043 от 05.01.2026\r\nбез замечаний");
        addPayment();
        addPayment({{"number", 2}, {"sum", 1500.0}, {"auto", "Только сумму платежа"}});
        // Ten per cent contained in the default sum: 123077 * 10 / 110 = 11188.82.
        addPayment(
            {{"number", 3}, {"auto", "Только сумму НДС"}, {"nds", 10}, {"nds_sum", 11188.82}});
        addPayment({{"number", 4}, {"commenting", longText}});
        addPayment({{"number", 5},
                    {"id_org", ip},
                    {"org_account", ipAccount},
                    {"commenting", "Оплата \"Иве\" за «услуги»"},
                    {"iskpp", 0}});
        addBudgetPayment();
        // Near ten trillion a double still steps by about 0.002, so the kopecks of this sum
        // survive. The tax is a sixth of it, rounded up to .67.
        addPayment({{"number", 7}, {"sum", 9999999999999.99}, {"nds_sum", 1666666666666.67}});
        addPayment({{"number", 8}, {"aspect", "Почтой"}, {"queue", 1}});
        // The first day of January, with the order dated 2026-01-31 below as its counterpart;
        // together they show that both ends of the period belong to it.
        addPayment({{"number", 9}, {"aspect", "Телеграфом"}, {"data_plat", "2026-01-01"}});
        addPayment({{"number", 10},
                    {"commenting", "Аванс = 100%; НДС не облагается"},
                    {"auto", "Не изменять текст"},
                    {"nds", 0},
                    {"nds_sum", 0.0}});
        addPayment({{"number", 999999}, {"data_plat", "2026-01-31"}, {"sum", 0.5}});
        // A lone line feed and a lone carriage return, beside the pairs used in the other
        // purposes, so each form of line break occurs.
        addPayment({{"number", 11}, {"commenting", "Строка\nвторая\rтретья"}, {"sum", 10.1}});
        // A word wider than the form's box, which the printed form breaks inside it.
        const QString longWord = QStringLiteral("Щ").repeated(60);
        addPayment({{"number", 14}, {"commenting", "Оплата по счету " + longWord + " за май"}});
        // A payee without an INN is named alone, not "ИНН  name".
        const qint64 noInn =
            add("contractor", {{"name", "Без ИНН"}, {"full_name", "ООО «Без ИНН»"}});
        const qint64 noInnAccount = add("account", {{"name", "Счет"},
                                                    {"r_account", "40702810100000000077"},
                                                    {"id_bank", 2},
                                                    {"id_org", noInn}});
        addPayment({{"number", 15}, {"id_org", noInn}, {"org_account", noInnAccount}});
        // From here on come the orders to be left out, each differing from an exported one in one
        // respect: the account, the mark, or a date one day outside January on either side.
        addPayment({{"number", 90}, {"my_account", otherOwnAccount}});
        addPayment({{"number", 91}, {"isdelete", 1}});
        addPayment({{"number", 92}, {"data_plat", "2026-02-01"}});
        addPayment({{"number", 93}, {"data_plat", "2025-12-31"}});
        // Returned so that the caller can look for the word, or its pieces, in what was produced.
        return longWord;
    }
};
