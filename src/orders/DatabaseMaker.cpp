/*
 * Makes a new database, as a file or as a schema on a PostgreSQL server, and can fill it with
 * invented demo data. make() hands fillDemo() to DatabaseFileMaker as a callback, while
 * makeServer() opens its own connection and does the work in one transaction. Both ways lead to
 * fillDemoRows(), which leaves the transaction to its caller. It writes groups, banks, accounts,
 * contractors, goods and then orders, because later rows carry the ids of earlier ones. One seeded
 * generator supplies the random values, so a draw added or removed shifts the values drawn after
 * it.
 */
#include "orders/DatabaseMaker.h"

#include "data/FileErrorText.h"

#include "data/Database.h"
#include "data/DatabaseFileMaker.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"
#include "data/SearchText.h"
#include "orders/BudgetRules.h"
#include "orders/PaymentOrder.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

// Callers may pass a null pointer when they do not want the text.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Built as text so that leading zeros survive: a count of 8 gives eight characters even when the
// first is 0.
QString digits(QRandomGenerator& random, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar('0' + random.bounded(10));
    return s;
}

// Bank account numbers carry a key digit at position 9 (index 8), checked together with three
// digits from the BIK: the last three for a settlement account, "0" and the BIK's 5th and 6th
// digits for a correspondent account. Weights 7, 1, 3 repeat over the 23 digits and the sum must
// end in 0. The key's weight is 3.
QString withAccountKey(const QString& bik, QString account, bool correspondent) {
    static const int weights[3] = {7, 1, 3};
    // The key's place must count as 0 while the sum is taken, whatever digit the caller left
    // there. `account` is a copy, so the caller's text is not touched. With the three prefix
    // digits in front the place is index 11, and 11 % 3 = 2 picks the weight 3.
    account[8] = '0';
    const QString prefix = correspondent ? QStringLiteral("0") + bik.mid(4, 2) : bik.right(3);
    const QString all = prefix + account;
    int sum = 0;
    for (int i = 0; i < all.size(); ++i)
        sum += all[i].digitValue() * weights[i % 3];
    // 3 * key must make up what the sum lacks to a multiple of 10; 7 is 3's inverse mod 10.
    const int key = ((10 - sum % 10) % 10) * 7 % 10;
    // For a sum of 124, 6 is lacking: 6 * 7 = 42 gives the key 2, and 3 * 2 brings the sum to 130.
    // A sum already ending in 0 gives the key 0.
    account[8] = QChar('0' + key);
    return account;
}

// Follows the same rule as the INN check in ControlChecks, a remainder of 10 counting as 0, so the
// numbers made here pass that check.
int innCheck(const QString& s, const QList<int>& weights) {
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += s[i].digitValue() * weights[i];
    return sum % 11 % 10;
}

// A taxpayer number with correct check digits: 10 digits for an organisation, 12 for a person.
QString makeInn(QRandomGenerator& random, const QString& region, bool person) {
    // `region` must be two digits for the length to come out: 2 + 7 and one check digit make 10, 2
    // + 8 and two check digits make 12.
    QString s = region + digits(random, person ? 8 : 7);
    if (!person)
        return s + QChar('0' + innCheck(s, {2, 4, 10, 3, 5, 9, 4, 6, 8}));
    // The first check digit is appended before the second is computed, because the second one's
    // eleven weights cover it too.
    s += QChar('0' + innCheck(s, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}));
    return s + QChar('0' + innCheck(s, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}));
}

// Inserts rows into one table through a single prepared statement.
class Inserter {
public:
    // Builds the statement with one question mark per column and prepares it at once. For the
    // columns a and b it reads INSERT INTO t (a,b) VALUES (?,?). A failed prepare is not reported
    // here; it shows as -1 from the first add(). Names go into the SQL as they are, so they must
    // come from the program, as they do below.
    Inserter(QSqlDatabase& db, const QString& table, const QStringList& columns) : m_query(db) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(','), marks.join(','));
        m_returning = db.driverName() == QLatin1String("QPSQL");
        if (m_returning)
            m_sql += QStringLiteral(" RETURNING id");
        m_ok = m_query.prepare(m_sql);
    }
    // The new row's id, or -1.
    qint64 add(const QVariantList& values) {
        // After one failure the statement is not run again. This also keeps the query's last error
        // as it was, so error() still tells what went wrong first.
        if (!m_ok)
            return -1;
        // Values are bound by position and must come in the order of the columns given to the
        // constructor.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec()) {
            m_ok = false;
            return -1;
        }
        // With RETURNING the id arrives as a result row, so it is read with next(); a missing row
        // counts as a failure.
        if (m_returning)
            return m_query.next() ? m_query.value(0).toLongLong() : -1;
        return m_query.lastInsertId().toLongLong();
    }
    // Meant to be called after add() gave -1. The log gets the driver's text with the SQL, the
    // caller a text from DatabaseErrorText().
    QString error() const {
        qWarning().noquote() << "SQL failed:" << m_query.lastError().text() << "--" << m_sql;
        return DatabaseErrorText(m_query.lastError());
    }

private:
    QSqlQuery m_query;
    QString m_sql;
    bool m_ok = false;
    bool m_returning = false; // PostgreSQL gives the new id with RETURNING
};

// The texts are UTF-8 literals turned into QString by utf8() when the rows are written. The BIK
// and the correspondent account are not listed, since fillDemoRows() makes them up.
struct DemoBank {
    const char* name;
    const char* city;
    const char* bikStart; // "04" and the region's two digits
    const char* address;
    const char* phones;
    int group; // index into the bank groups, -1 for none
};

// Two names as long as real ones (a branch of a bank), so the windows are seen with them.
const DemoBank demoBanks[] = {
    {"Северо-Западный филиал АКБ «Северный луч» ОАО", "г. Москва", "0445",
     "109012, г. Москва, ул. Примерная, д. 3", "(495) 100-20-30", 0},
    {"ЗАО «Банк Тверская застава»", "г. Москва", "0445", "125009, г. Москва, пер. Учебный, д. 7",
     "(495) 200-31-42", 0},
    {"ООО КБ «Белая ладья»", "г. Москва", "0445", "115054, г. Москва, ул. Образцовая, д. 12",
     "(495) 300-42-53, (495) 300-42-54", 0},
    {"ФИЛИАЛ «РЯЗАНСКИЙ» ОАО «ПРИОКСКИЙ КРЕДИТНЫЙ БАНК»", "г. Рязань", "0461",
     "390000, г. Рязань, ул. Речная, д. 5", "(4912) 40-50-60", 1},
    {"ЗАО КБ «Уральский самоцвет»", "г. Екатеринбург", "0465",
     "620014, г. Екатеринбург, ул. Горная, д. 21", "(343) 350-60-70", 1},
    {"ОАО «Волжская гавань»", "г. Самара", "0436", "443010, г. Самара, ул. Пристанская, д. 2",
     "(846) 260-70-80", 1},
    {"ОАО «Балтийский расчетный банк»", "г. Санкт-Петербург", "0440",
     "191186, г. Санкт-Петербург, наб. Условная, д. 9", "(812) 170-80-90", -1},
};

// `group` does more than sort the entry into a folder: fillDemoRows() treats the members of group
// 2 as budget payees, with another kind of account, a KBK and payments without VAT.
struct DemoContractor {
    const char* name;
    const char* fullName;
    int type;  // 0 organisation, 1 entrepreneur
    int group; // index into the contractor groups, -1 for none
};

// The position of an entry matters. Every third one, starting with the first, gets a second
// account unless it is a budget payee, and the budget payees take their KBKs in the order they
// stand here.
const DemoContractor demoContractors[] = {
    {"ООО «Вектор»", "Общество с ограниченной ответственностью «Вектор»", 0, 0},
    {"ЗАО «Гранит-Строй»", "Закрытое акционерное общество «Гранит-Строй»", 0, 0},
    {"ООО «Дельта-Снаб»", "Общество с ограниченной ответственностью «Дельта-Снаб»", 0, 0},
    {"ОАО «Канцмир»", "Открытое акционерное общество «Канцмир»", 0, 0},
    {"ООО «Бумажный двор»", "Общество с ограниченной ответственностью «Бумажный двор»", 0, 0},
    {"ООО «ТехноПарус»", "Общество с ограниченной ответственностью «ТехноПарус»", 0, 0},
    {"ЗАО «Меридиан-Логистик»", "Закрытое акционерное общество «Меридиан-Логистик»", 0, 3},
    {"ООО «Светлый офис»", "Общество с ограниченной ответственностью «Светлый офис»", 0, 3},
    {"ООО «Связьинформ-Плюс»", "Общество с ограниченной ответственностью «Связьинформ-Плюс»", 0, 3},
    {"ОАО «Теплосеть-Сервис»", "Открытое акционерное общество «Теплосеть-Сервис»", 0, 3},
    {"ООО «Чистый город»", "Общество с ограниченной ответственностью «Чистый город»", 0, 3},
    {"ООО «Альфа-Трейд»", "Общество с ограниченной ответственностью «Альфа-Трейд»", 0, 1},
    {"ЗАО «Северная верфь»", "Закрытое акционерное общество «Северная верфь»", 0, 1},
    {"ООО «Янтарный берег»", "Общество с ограниченной ответственностью «Янтарный берег»", 0, 1},
    {"ООО «Полюс-М»", "Общество с ограниченной ответственностью «Полюс-М»", 0, 1},
    {"ОАО «Мебельная фабрика «Кедр»", "Открытое акционерное общество «Мебельная фабрика «Кедр»", 0,
     0},
    {"ООО «Радуга-Принт»", "Общество с ограниченной ответственностью «Радуга-Принт»", 0, 0},
    {"ООО «Орион»", "Общество с ограниченной ответственностью «Орион»", 0, -1},
    {"ЗАО «Ника»", "Закрытое акционерное общество «Ника»", 0, -1},
    {"ООО «Стройресурс»", "Общество с ограниченной ответственностью «Стройресурс»", 0, 0},
    {"ИФНС № 99 по г. Москве", "УФК по г. Москве (ИФНС России № 99 по г. Москве)", 0, 2},
    {"ПФР по г. Москве", "УФК по г. Москве (Отделение ПФР по г. Москве)", 0, 2},
    {"ФСС по г. Москве", "УФК по г. Москве (ГУ МРО ФСС РФ)", 0, 2},
    {"ИП Соколов А. В.", "Индивидуальный предприниматель Соколов Андрей Викторович", 1, 3},
    {"ИП Морозова Е. Н.", "Индивидуальный предприниматель Морозова Елена Николаевна", 1, 3},
    {"ИП Зайцев П. С.", "Индивидуальный предприниматель Зайцев Павел Сергеевич", 1, 0},
    {"ИП Лебедева О. И.", "Индивидуальный предприниматель Лебедева Ольга Игоревна", 1, 1},
    {"ИП Волков Д. А.", "Индивидуальный предприниматель Волков Дмитрий Алексеевич", 1, -1},
    {"ООО «Фортуна»", "Общество с ограниченной ответственностью «Фортуна»", 0, 1},
    {"ООО «Зеленый квартал»", "Общество с ограниченной ответственностью «Зеленый квартал»", 0, -1},
};

// These follow the word "за" in the payment text, so they are written in the accusative. The list
// is measured with std::size, so entries can be added, though this changes what a given seed
// produces.
const char* const purposes[] = {
    "канцелярские товары",     "бумагу офисную",         "услуги связи",
    "транспортные услуги",     "поставку оборудования",  "ремонт оргтехники",
    "программное обеспечение", "мебель офисную",         "техническое обслуживание",
    "расходные материалы",     "строительные материалы", "вывоз мусора",
    "коммунальные услуги",     "полиграфические услуги",
};

const char* const streets[] = {"ул. Примерная", "ул. Садовая", "пр. Центральный", "ул. Заводская",
                               "ул. Лесная",    "ш. Окружное", "пер. Тихий",      "ул. Речная",
                               "ул. Новая",     "б-р Весенний"};

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

DatabaseMaker::Result DatabaseMaker::make(const QString& path, const Options& options,
                                          QString* error) {
    // A negative count is refused here for a path that does not exist yet. When something is
    // already there the test is skipped, and DatabaseFileMaker gives the answer about the existing
    // path.
    if (options.demo && options.payments < 0 && !QFileInfo(path).exists()) {
        setError(error, QStringLiteral("Число платежных поручений не может быть отрицательным."));
        return Result::Failed;
    }
    if (!options.demo)
        return DatabaseFileMaker::make(path, {}, error);
    // The callback holds `options` by reference, so it must be used before this call returns.
    return DatabaseFileMaker::make(
        path, [&options](QSqlDatabase& db, QString* why) { return fillDemo(db, options, why); },
        error);
}

// Gives true for a newly made database alone: a path already taken is false here, just like a
// failure. Callers who need to tell the two apart use make().
bool DatabaseMaker::create(const QString& path, const Options& options, QString* error) {
    return make(path, options, error) == Result::Created;
}

bool DatabaseMaker::fillDemo(QSqlDatabase& db, const Options& options, QString* error) {
    // This transaction serves the file way of making a database. makeServer() already has one open
    // around the schema, so it calls fillDemoRows() directly.
    if (!db.transaction()) {
        setError(error, DatabaseErrorText(db.lastError()));
        return false;
    }
    // The text of the error has been set inside, so nothing but the rollback is left to do.
    if (!fillDemoRows(db, options, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        // The error is read before the rollback, which can replace the connection's last error.
        setError(error, DatabaseErrorText(db.lastError()));
        db.rollback();
        return false;
    }
    return true;
}

bool DatabaseMaker::fillDemoRows(QSqlDatabase& db, const Options& options, QString* error) {
    // The same seed, year and number of orders repeat the same data in the same build, as long as
    // the draws below keep their order.
    QRandomGenerator random(options.seed);
    // A year of 0 or less means the current one, so such data changes with the calendar even for a
    // fixed seed.
    const int year = options.year > 0 ? options.year : QDate::currentDate().year();
    QString failure;

    // The lambda lets any step stop with a plain `return false` after noting its reason in
    // `failure`; the error for the caller is set in one place after it.
    auto run = [&]() -> bool {
        // Groups of the reference books.
        auto addGroups = [&](const QString& table, const QStringList& names,
                             QList<qint64>& ids) -> bool {
            // The ids are collected in the order of the names, because the demo tables refer to
            // their groups by that index: group 1 of a bank is the second name in the list.
            Inserter groups(db, table, {QStringLiteral("name")});
            for (const QString& name : names) {
                const qint64 id = groups.add({name});
                if (id < 0) {
                    failure = groups.error();
                    return false;
                }
                ids << id;
            }
            return true;
        };
        QList<qint64> bankGroups, contractorGroups, goodsGroups;
        if (!addGroups(QStringLiteral("fieldsbank"),
                       {QStringLiteral("Московские банки"), QStringLiteral("Региональные банки")},
                       bankGroups) ||
            !addGroups(QStringLiteral("fieldscontractor"),
                       {QStringLiteral("Поставщики"), QStringLiteral("Покупатели"),
                        QStringLiteral("Бюджет и фонды"), QStringLiteral("Услуги")},
                       contractorGroups) ||
            !addGroups(QStringLiteral("fieldsnomenclature"),
                       {QStringLiteral("Канцелярские товары"), QStringLiteral("Оборудование")},
                       goodsGroups))
            return false;

        // Banks.
        struct Bank {
            // The BIK is kept beside the id because the key of each account opened at the bank is
            // computed from it.
            qint64 id;
            QString bik;
        };
        QList<Bank> banks;
        {
            Inserter insert(db, QStringLiteral("bank"),
                            {QStringLiteral("id_field"), QStringLiteral("name"),
                             QStringLiteral("sity"), QStringLiteral("bik"),
                             QStringLiteral("k_account"), QStringLiteral("address"),
                             QStringLiteral("phones")});
            for (const DemoBank& b : demoBanks) {
                // Four digits of the start, two random and three from 100 to 999 make the nine.
                // The last three can never be 000 to 002, so ControlChecks does not take the bank
                // for a division of the Bank of Russia, and its ordinary accounts are keyed by
                // those last three digits.
                const QString bik = utf8(b.bikStart) + digits(random, 2) +
                                    QString::number(100 + random.bounded(900));
                // Seventeen characters and the BIK's last three make 20, and the key replaces the
                // 0 at index 8. For the BIK 044512345 the prefix is 012 and the sum 105, so the
                // key is 5 and the account 30101810500000000345.
                const QString corr =
                    withAccountKey(bik, QStringLiteral("30101810000000000") + bik.right(3), true);
                const qint64 id =
                    insert.add({b.group < 0 ? 0 : bankGroups[b.group], utf8(b.name), utf8(b.city),
                                bik, corr, utf8(b.address), utf8(b.phones)});
                if (id < 0) {
                    failure = insert.error();
                    return false;
                }
                banks.append({id, bik});
            }
        }

        // Lives outside the blocks below because the organisation, the contractors and the
        // Treasury share this one statement.
        Inserter accounts(db, QStringLiteral("account"),
                          {QStringLiteral("name"), QStringLiteral("r_account"),
                           QStringLiteral("id_bank"), QStringLiteral("id_org"),
                           QStringLiteral("isdefault")});
        auto addAccount = [&](const QString& name, const QString& start, const Bank& bank,
                              qint64 owner, int isDefault) -> qint64 {
            // `start` must have eight characters, so that twelve random digits bring the number to
            // 20. The first of those digits falls on the key's place and is overwritten with the
            // real key.
            const QString number = withAccountKey(bank.bik, start + digits(random, 20 - 8), false);
            const qint64 id = accounts.add({name, number, bank.id, owner, isDefault});
            // The reason is stored here, so a caller that gets -1 has only to stop.
            if (id < 0)
                failure = accounts.error();
            return id;
        };

        // The organisation and its own accounts, the first one the main account.
        {
            Inserter org(
                db, QStringLiteral("org_info"),
                {QStringLiteral("reg_date"), QStringLiteral("name"), QStringLiteral("full_title"),
                 QStringLiteral("legal_address"), QStringLiteral("post_addr"),
                 QStringLiteral("phones"), QStringLiteral("inn"), QStringLiteral("kpp"),
                 QStringLiteral("okonh"), QStringLiteral("okpo"), QStringLiteral("activity"),
                 QStringLiteral("okopf"), QStringLiteral("okfs"), QStringLiteral("legal_form")});
            // Kept in a variable because the KPP is built from it: the INN's first four digits and
            // 01001 make nine characters.
            const QString inn = makeInn(random, QStringLiteral("77"), false);
            if (org.add({QStringLiteral("2001-03-15"), QStringLiteral("ООО «Тихая гавань»"),
                         QStringLiteral("Общество с ограниченной ответственностью «Тихая "
                                        "гавань»"),
                         QStringLiteral("123456, г. Москва, ул. Примерная, д. 10, офис 5"),
                         QStringLiteral("123456, г. Москва, а/я 17"),
                         QStringLiteral("(495) 000-12-34, (495) 000-12-35"), inn,
                         inn.left(4) + QStringLiteral("01001"), QStringLiteral("71100"),
                         digits(random, 8), QStringLiteral("Оптовая торговля"),
                         QStringLiteral("65"), QStringLiteral("16"),
                         QStringLiteral("Общество с ограниченной ответственностью")}) < 0) {
                failure = org.error();
                return false;
            }
        }
        QList<qint64> ownAccounts;
        // The owner 0 marks an account as the organisation's own. The order in the list counts
        // later: the first account pays most of the orders.
        ownAccounts << addAccount(QStringLiteral("Основной расчетный счет"),
                                  QStringLiteral("40702810"), banks[0], 0, 1);
        ownAccounts << addAccount(QStringLiteral("Дополнительный счет"), QStringLiteral("40702810"),
                                  banks[3], 0, 0);
        // Both results are tested at once. If the first insert failed, the second was not run and
        // gave -1 as well, with the reason still in `failure`.
        if (ownAccounts.contains(-1))
            return false;

        // Contractors, each with one or two accounts.
        struct Contractor {
            // What the orders need later is kept here, so the rows are not read back: the accounts
            // to pay to, the codes, and the name and INN for the search text.
            qint64 id;
            QList<qint64> accounts;
            bool budget;
            QString kbk; // of the budget payees' orders; the single tax payment's for the Treasury
            QString name;
            QString inn;
        };
        QList<Contractor> contractors;
        {
            Inserter insert(db, QStringLiteral("contractor"),
                            {QStringLiteral("id_field"), QStringLiteral("name"),
                             QStringLiteral("type"), QStringLiteral("full_name"),
                             QStringLiteral("phone"), QStringLiteral("inn"),
                             QStringLiteral("post_address"), QStringLiteral("_number"),
                             QStringLiteral("number"), QStringLiteral("data"),
                             QStringLiteral("ovd"), QStringLiteral("kpp")});
            // The budget payees' codes of the taxes and contributions they take, in their order.
            const QString budgetKbks[] = {QStringLiteral("18210102010011000110"),
                                          QStringLiteral("39210202010061000160"),
                                          QStringLiteral("39310202050071000160")};
            // Counts the budget payees apart from `index`, which counts all the contractors and
            // decides who gets a second account.
            int budgetIndex = 0;
            int index = 0;
            for (const DemoContractor& c : demoContractors) {
                const bool person = c.type == 1;
                const bool budget = c.group == 2;
                const QString phone = QStringLiteral("(495) %1-%2-%3")
                                          .arg(100 + random.bounded(900))
                                          .arg(10 + random.bounded(90))
                                          .arg(10 + random.bounded(90));
                // The two texts are filled in by one arg() call, and the house number takes the
                // remaining place. The postal code runs from 101000 to 128999.
                const QString address =
                    QStringLiteral("%1, г. Москва, %2, д. %3")
                        .arg(QString::number(101000 + random.bounded(28000)),
                             utf8(streets[random.bounded(int(std::size(streets)))]))
                        .arg(1 + random.bounded(80));
                const QString inn = makeInn(random, QStringLiteral("77"), person);
                // The twelve columns are filled in three parts: these seven, then four for the
                // identity document, then the KPP. Both branches below must add exactly four
                // values, or the KPP would land in another column.
                QVariantList values = {c.group < 0 ? 0 : contractorGroups[c.group],
                                       utf8(c.name),
                                       c.type,
                                       utf8(c.fullName),
                                       phone,
                                       inn,
                                       address};
                if (person) {
                    // The day stops at 28 so that the date exists in any month, February included.
                    const QDate issued(1998 + random.bounded(6), 1 + random.bounded(12),
                                       1 + random.bounded(28));
                    values
                        << QStringLiteral("45 %1").arg(10 + random.bounded(90)) << digits(random, 6)
                        << issued.toString(Qt::ISODate)
                        << QStringLiteral("ОВД района № %1 г. Москвы").arg(1 + random.bounded(40));
                } else {
                    // An organisation has no such document: the texts are empty, and the date is a
                    // null value, not an empty text.
                    values << QStringLiteral("") << QStringLiteral("") << QVariant()
                           << QStringLiteral("");
                }
                // An entrepreneur has no KPP.
                values << (person ? QString() : inn.left(4) + QStringLiteral("01001"));
                const qint64 id = insert.add(values);
                if (id < 0) {
                    failure = insert.error();
                    return false;
                }
                // The remainder lets a fourth budget payee start again with the first code, so the
                // table can grow without running past the three codes.
                Contractor contractor{
                    id,           {}, budget, budget ? budgetKbks[budgetIndex++ % 3] : QString(),
                    utf8(c.name), inn};
                // Entries 0, 3, 6 and so on get two accounts, the others one; a budget payee has
                // one wherever it stands.
                const int count = budget ? 1 : 1 + (index % 3 == 0 ? 1 : 0);
                for (int k = 0; k < count; ++k) {
                    // The leading digits follow the kind of owner. Each start is eight characters
                    // long, as addAccount() needs.
                    const QString start = budget   ? QStringLiteral("40101810")
                                          : person ? QStringLiteral("40802810")
                                                   : QStringLiteral("40702810");
                    const qint64 account =
                        addAccount(k == 0 ? QStringLiteral("Расчетный счет")
                                          : QStringLiteral("Второй расчетный счет"),
                                   start, banks[random.bounded(int(banks.size()))], id, 0);
                    if (account < 0)
                        return false;
                    contractor.accounts << account;
                }
                contractors << contractor;
                ++index;
            }

            // The payee of the single tax payment, with its account at the Treasury's bank.
            Inserter bank(db, QStringLiteral("bank"),
                          {QStringLiteral("name"), QStringLiteral("sity"), QStringLiteral("bik"),
                           QStringLiteral("k_account")});
            // The Treasury rows use the fixed numbers of BudgetRules, the same ones
            // BudgetRecords::singleTaxPayee() searches by. The account goes straight to
            // accounts.add(), because addAccount() would make up a number and put a key into it.
            const qint64 treasuryBank =
                bank.add({BudgetRules::TreasuryBankName, BudgetRules::TreasuryBankCity,
                          BudgetRules::TreasuryBik, BudgetRules::TreasuryCorrAccount});
            // A failed step gives -1 and the next one is then skipped, so a single test after the
            // third step covers the whole chain.
            const qint64 treasury =
                treasuryBank < 0
                    ? -1
                    : insert.add({contractorGroups[2], BudgetRules::TreasuryName, 0,
                                  BudgetRules::TreasuryName, QString(), BudgetRules::TreasuryInn,
                                  QString(), QString(), QString(), QVariant(), QString(),
                                  BudgetRules::TreasuryKpp});
            const qint64 treasuryAccount =
                treasury < 0
                    ? -1
                    : accounts.add({QStringLiteral("Единый налоговый счет"),
                                    BudgetRules::TreasuryAccount, treasuryBank, treasury, 0});
            if (treasuryAccount < 0) {
                // Asks the statement of the first step that failed; the later ones were not run
                // for the Treasury and have no error to tell.
                failure = treasuryBank < 0 ? bank.error()
                          : treasury < 0   ? insert.error()
                                           : accounts.error();
                return false;
            }
            contractors << Contractor{treasury,
                                      {treasuryAccount},
                                      true,
                                      BudgetRules::SingleTaxKbk,
                                      BudgetRules::TreasuryName,
                                      BudgetRules::TreasuryInn};
        }
        // Taken while the Treasury is the last entry. Nothing may be put in front of it
        // afterwards, and the list does not grow from here on, so references into it stay valid in
        // the loop over the orders.
        const qsizetype treasuryIndex = contractors.size() - 1;

        // Units of measure and goods.
        QList<qint64> units;
        {
            Inserter insert(
                db, QStringLiteral("units"),
                {QStringLiteral("code"), QStringLiteral("shortname"), QStringLiteral("fullname")});
            // The goods below name their unit by its position here: 0 is the piece and 4 the pack,
            // so a row put in between would change the units of the goods.
            const QStringList rows[] = {
                {QStringLiteral("796"), QStringLiteral("шт"), QStringLiteral("Штука")},
                {QStringLiteral("166"), QStringLiteral("кг"), QStringLiteral("Килограмм")},
                {QStringLiteral("006"), QStringLiteral("м"), QStringLiteral("Метр")},
                {QStringLiteral("112"), QStringLiteral("л"), QStringLiteral("Литр")},
                {QStringLiteral("778"), QStringLiteral("упак"), QStringLiteral("Упаковка")}};
            for (const QStringList& r : rows) {
                const qint64 id = insert.add({r[0], r[1], r[2]});
                if (id < 0) {
                    failure = insert.error();
                    return false;
                }
                units << id;
            }
        }
        {
            Inserter insert(
                db, QStringLiteral("nomenclature"),
                {QStringLiteral("id_field"), QStringLiteral("name"), QStringLiteral("price"),
                 QStringLiteral("country"), QStringLiteral("unit"), QStringLiteral("isnds"),
                 QStringLiteral("isnsp"), QStringLiteral("ndsin"), QStringLiteral("nspin"),
                 QStringLiteral("nds"), QStringLiteral("nsp")});
            struct Goods {
                int group;
                const char* name;
                double price;
                int unit;
            };
            const Goods goods[] = {
                {0, "Бумага офисная А4", 250.0, 4}, {0, "Ручка шариковая", 12.5, 0},
                {0, "Папка-регистратор", 95.0, 0},  {1, "Принтер лазерный", 12500.0, 0},
                {1, "Кабель сетевой", 18.4, 2},     {-1, "Вода питьевая", 45.0, 3}};
            for (const Goods& g : goods) {
                // The six numbers after the unit follow the column order: isnds 1, isnsp 0, ndsin
                // 1, nspin 0, nds 20 and nsp 0.
                if (insert.add({g.group < 0 ? 0 : goodsGroups[g.group], utf8(g.name), g.price,
                                QStringLiteral("Россия"), units[g.unit], 1, 0, 1, 0, 20, 0}) < 0) {
                    failure = insert.error();
                    return false;
                }
            }
        }

        // Payment orders, numbered in date order over the year, from 1 again after the six
        // digits a bank takes.
        const QDate first(year, 1, 1);
        // 365 or 366, so offsets run from 0 for 1 January to the last day of December, leap years
        // included.
        const int days = first.daysInYear();
        // The count is used as a list size and must not be negative. makeServer() tests it before
        // it connects, and make() for a path that does not exist yet.
        QList<int> offsets(options.payments);
        for (int& offset : offsets)
            offset = random.bounded(days);
        // Sorting the dates first lets the loop number the orders as it goes: the offsets 40, 3
        // and 17 become 3, 17 and 40 and get the numbers 1, 2 and 3.
        std::sort(offsets.begin(), offsets.end());
        Inserter insert(db, QStringLiteral("payment"),
                        {QStringLiteral("number"),     QStringLiteral("my_account"),
                         QStringLiteral("id_org"),     QStringLiteral("org_account"),
                         QStringLiteral("data_plat"),  QStringLiteral("aspect"),
                         QStringLiteral("iskpp"),      QStringLiteral("queue"),
                         QStringLiteral("commenting"), QStringLiteral("sum"),
                         QStringLiteral("nds"),        QStringLiteral("nds_sum"),
                         QStringLiteral("auto"),       QStringLiteral("status"),
                         QStringLiteral("kbk"),        QStringLiteral("oktmo"),
                         QStringLiteral("basis"),      QStringLiteral("period"),
                         QStringLiteral("docnumber"),  QStringLiteral("docdate"),
                         QStringLiteral("uin"),        QStringLiteral("search_text")});
        // The null text at the end means no way of sending is given; the insert below turns it
        // into an empty text, as a null QString would be bound as NULL.
        const QString aspects[] = {QStringLiteral("Электронно"), QStringLiteral("Почтой"),
                                   QStringLiteral("Телеграфом"), QString()};
        // Sums are spread evenly over the logarithm, so that small payments are far more frequent
        // than large ones. The middle draw of 0.5 gives the square root of 500 * 900000, about
        // 21213, so half of the sums lie below that.
        const double low = std::log(500.0), high = std::log(900000.0);
        for (int i = 0; i < options.payments; ++i) {
            // In the choice below, the indexes 7, 27, 47 and so on go to the Treasury, which are
            // the orders 8, 28 and 48; with fewer than eight orders, a single tax payment depends
            // on chance.
            const QDate date = first.addDays(offsets[i]);
            // Every twentieth order is a single tax payment, whatever else the dice give.
            const Contractor& payee = i % 20 == 7
                                          ? contractors[treasuryIndex]
                                          : contractors[random.bounded(int(contractors.size()))];
            // Tested by the KBK and not by the index, because the random choice can also fall on
            // the Treasury.
            const bool singleTax = payee.kbk == BudgetRules::SingleTaxKbk;
            // Drawn from the payee's own accounts, so that id_org and org_account of the row
            // belong together.
            const qint64 payeeAccount = payee.accounts[random.bounded(int(payee.accounts.size()))];
            const qint64 payer = random.bounded(100) < 85 ? ownAccounts[0] : ownAccounts[1];

            // The sum is held in whole kopecks, so the rounding below and the VAT work on integers
            // and become roubles at the insert.
            qint64 kopecks =
                std::llround(std::exp(low + (high - low) * random.generateDouble()) * 100.0);
            // Three orders in ten get a sum in whole roubles: the integer division turns 123456
            // into 123400.
            if (random.bounded(100) < 30)
                kopecks = kopecks / 100 * 100;
            if (kopecks < 100)
                kopecks = 100;
            // The VAT is contained in the sum, hence 20 / 120 and not 20 / 100: out of 120000
            // kopecks, 20000 are VAT.
            const qint64 vat = std::llround(double(kopecks) * 20.0 / 120.0);

            const int roll = random.bounded(100);
            // One roll is shared out by rising limits: 60 in a hundred go electronically, 20 by
            // post, 5 by telegraph and 15 with nothing stated.
            const QString& aspect = aspects[roll < 60 ? 0 : roll < 80 ? 1 : roll < 85 ? 2 : 3];
            // From 0 to 14 days before the order, so the invoice of an early January order can
            // belong to the year before. The texts and the tax period therefore take the month and
            // the year from this date.
            const QDate invoiceDate = date.addDays(-random.bounded(15));
            QString text;
            BudgetFields budget;
            if (singleTax) {
                text = QStringLiteral("Единый налоговый платеж");
                budget = BudgetRules::singleTaxPayment();
            } else if (payee.budget) {
                // Listed in the member order of BudgetFields and in forms that
                // BudgetRules::check() accepts. The month is padded to two digits, because
                // МС.2.2026 would not match the period pattern where МС.02.2026 does.
                budget = {QStringLiteral("01"),
                          payee.kbk,
                          QStringLiteral("45382000"),
                          QStringLiteral("ТП"),
                          QStringLiteral("МС.%1.%2")
                              .arg(invoiceDate.month(), 2, 10, QLatin1Char('0'))
                              .arg(invoiceDate.year()),
                          QStringLiteral("0"),
                          QStringLiteral("0"),
                          QStringLiteral("0")};
                // The standalone form of the month is the nominative, as in "за февраль 2026 г.";
                // the ordinary form would give "февраля".
                text = QStringLiteral("Налоги и взносы за %1 %2 г.")
                           .arg(QLocale(QLocale::Russian, QLocale::Russia)
                                    .standaloneMonthName(invoiceDate.month())
                                    .toLower())
                           .arg(invoiceDate.year());
            } else {
                // The first arg() fills the number, the next one the date and the purpose
                // together.
                text = QStringLiteral("Оплата по счету № %1 от %2 за %3")
                           .arg(1 + random.bounded(999))
                           .arg(invoiceDate.toString(QStringLiteral("dd.MM.yyyy")),
                                utf8(purposes[random.bounded(int(std::size(purposes)))]));
                // A quarter of these orders get a second line, so the data also holds multi-line
                // texts. The contract number ends in two digits of the year, 26 for 2026.
                if (random.bounded(100) < 25)
                    text += QStringLiteral("\r\nДоговор № %1/%2")
                                .arg(1 + random.bounded(99))
                                .arg(year % 100, 2, 10, QLatin1Char('0'));
            }

            // Taxes carry no VAT. The search text goes with the row, as a save writes it.
            const qint64 number = i % MaxOrderNumber + 1;
            // The values follow the 22 columns named above. An order to an ordinary payee has an
            // empty BudgetFields, which is what marks it as not a budget one. The search text is
            // made from the same number, name, INN and text as the row and has to change with
            // them.
            if (insert.add({number,
                            payer,
                            payee.id,
                            payeeAccount,
                            date.toString(Qt::ISODate),
                            aspect.isNull() ? QStringLiteral("") : aspect,
                            random.bounded(100) < 70 ? 1 : 0,
                            payee.budget && !singleTax ? 3 : 5,
                            text,
                            double(kopecks) / 100.0,
                            payee.budget ? 0 : 20,
                            payee.budget ? 0.0 : double(vat) / 100.0,
                            payee.budget ? QStringLiteral("Только сумму платежа")
                                         : QStringLiteral("Сумму платежа и НДС"),
                            budget.status,
                            budget.kbk,
                            budget.oktmo,
                            budget.basis,
                            budget.period,
                            budget.docNumber,
                            budget.docDate,
                            budget.uin,
                            SearchText::ofOrder(number, payee.name, payee.inn, text)}) < 0) {
                failure = insert.error();
                return false;
            }
        }
        return true;
    };

    // A step can fail without a text, for instance when RETURNING gives no row and the driver
    // reports no error; the general message covers that case.
    if (!run()) {
        setError(error,
                 failure.isEmpty() ? QStringLiteral("Ошибка при заполнении базы данных") : failure);
        return false;
    }
    return true;
}

DatabaseMaker::Result DatabaseMaker::makeServer(const ServerConnection& server,
                                                const Options& options, QString* error) {
    // Refused before any connection is made, whether or not the schema is already on the server.
    if (options.demo && options.payments < 0) {
        setError(error, QStringLiteral("Число платежных поручений не может быть отрицательным."));
        return Result::Failed;
    }
    // Qt replaces a connection when another is added under the same name, so each call takes a
    // name of its own. Relaxed order is enough, since the number has to be unique and guards no
    // other data.
    static QAtomicInteger<int> counter;
    const QString connection =
        QStringLiteral("zelvano-server-maker-%1").arg(counter.fetchAndAddRelaxed(1));
    Result result = Result::Failed;
    QString failure;
    {
        // The block ends the life of `db` before removeDatabase() is called, as Qt requires of
        // objects still using a connection.
        QSqlDatabase db = server.addQtConnection(connection);
        if (!db.open()) {
            failure = DatabaseErrorText(db.lastError());
        } else {
            // -1 stays when the query fails, which keeps "could not ask" apart from 0, "the schema
            // is not there".
            int schemas = -1;
            {
                // The inner block destroys the query before the transaction starts and before the
                // connection is closed.
                QSqlQuery present(db);
                present.prepare(
                    QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"));
                present.addBindValue(Database::ServerSchema);
                if (present.exec() && present.next())
                    schemas = present.value(0).toInt();
                else
                    failure = DatabaseErrorText(present.lastError());
            }
            // Nothing to do: `failure` already holds the reason and `result` is still Failed.
            if (schemas < 0) {
            } else if (schemas > 0) {
                // A schema that is already there is left as it is, whatever it contains; no demo
                // rows are added to it.
                result = Result::Exists;
            } else if (!db.transaction()) {
                failure = DatabaseErrorText(db.lastError());
            } else {
                // The schema, its tables and the demo rows appear together or not at all.
                const bool made = Schema::makeServerSchema(db, &failure) &&
                                  (!options.demo || fillDemoRows(db, options, &failure)) &&
                                  SearchIndex::fill(db, &failure);
                // When a step fails the commit is not tried. `result` turns to Created after a
                // successful commit and at no other point.
                if (made && db.commit()) {
                    result = Result::Created;
                } else {
                    // A step that failed has written its own reason, which must not be
                    // overwritten; the connection's error is wanted when the commit itself failed.
                    // It is read before the rollback.
                    if (made)
                        failure = DatabaseErrorText(db.lastError());
                    // PostgreSQL undoes the creation of schemas and tables with the transaction,
                    // so a later attempt does not find a half-made schema and answer Exists.
                    db.rollback();
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // Exists is explained to the caller as well, though it is not a failure. For Created the text
    // in `error` is left alone, so the result decides and not the text.
    if (result == Result::Exists)
        setError(error, QStringLiteral("В базе данных %1 таблицы программы уже есть; они не "
                                       "изменены.")
                            .arg(server.description()));
    else if (result == Result::Failed)
        setError(error, QStringLiteral("Не удается создать базу данных %1: %2")
                            .arg(server.description(), failure));
    return result;
}
