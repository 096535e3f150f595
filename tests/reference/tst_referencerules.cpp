// The checks of the bank and account editors: what stops a save and what is asked about.
#include "orders/ControlChecks.h"
#include "reference/AccountRules.h"
#include "reference/BankRules.h"
#include "reference/ContractorRules.h"
#include "reference/OrgInfoRules.h"

#include <QtTest>

// Table-driven tests that pass plain strings and ids to the rule functions and compare the
// answers. Qt Test runs bank and account once per row of the matching _data slot, so column names
// and types must agree with the QFETCH lines. Two outcomes are kept apart: an error names the
// field that blocks the save, and questions leave the verdict free of errors. taxNumbers calls the
// INN and KPP checks directly, without a table.
class tst_referencerules : public QObject {
    Q_OBJECT
private slots:
    void bank_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("corr");
        // Index of the field at fault, 0 being the name; -1 means nothing blocks the save.
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("questions");

        const QString good = "30101810400000000225";
        QTest::newRow("no name, good numbers") << ""
                                               << "044525225" << good << 0 << QStringList();
        // A corr. account of 301 would normally raise a question, but the missing name ends the
        // check first.
        QTest::newRow("no name hides the questions") << ""
                                                     << "044525225"
                                                     << "301" << 0 << QStringList();
        QTest::newRow("good numbers") << "Банк"
                                      << "044525225" << good << -1 << QStringList();
        // The expected question comes from ControlChecks itself, so rewording it there does not
        // break this row.
        QTest::newRow("19 digits")
            << "Банк"
            << "044525225" << good.left(19) << -1
            << QStringList{ControlChecks::corrAccount("044525225", good.left(19))};
        // Twenty digits, but ending in 226 where the BIK ends in 225.
        QTest::newRow("other ending")
            << "Банк"
            << "044525225"
            << "30101810400000000226" << -1
            << QStringList{ControlChecks::corrAccount("044525225", "30101810400000000226")};
        // The account is too short as well, yet only the eight-digit BIK is reported.
        QTest::newRow("a wrong BIK is asked about alone")
            << "Банк"
            << "04452522"
            << "301" << -1 << QStringList{ControlChecks::bik("04452522")};
        // This account does not end in the BIK's 983, and must still pass without a question.
        QTest::newRow("treasury body with its single treasury account")
            << "Банк"
            << "017003983"
            << "40102810445370000059" << -1 << QStringList();
        QTest::newRow("both empty") << "Банк"
                                    << ""
                                    << "" << -1 << QStringList();
        QTest::newRow("BIK alone") << "Банк"
                                   << "044525225"
                                   << "" << -1 << QStringList();
        // Only an empty name is refused; the check does not trim it.
        QTest::newRow("spaces are a name") << " "
                                           << ""
                                           << "" << -1 << QStringList();
    }
    void bank() {
        QFETCH(QString, name);
        QFETCH(QString, bik);
        QFETCH(QString, corr);
        QFETCH(int, field);
        QFETCH(QStringList, questions);
        const EditorVerdict v = BankRules::check({name, "Москва", bik, corr, "адрес", "телефон"});
        QCOMPARE(v.field, field);
        // Questions alone keep ok() true, as in the 19 digits row.
        QCOMPARE(v.ok(), field < 0);
        QCOMPARE(v.error, field < 0 ? QString() : BankRules::NameMissing);
        QCOMPARE(v.questions, questions);
        QCOMPARE(v.warning, QString());
    }

    void account_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<qint64>("bankId");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("questions");

        const QString twenty = "40702810938000012345"; // its key holds at BIK 044525225
        QTest::newRow("complete") << "Основной" << twenty << "Банк" << qint64(3) << -1 << "" << 0;
        QTest::newRow("empty number is fine") << "Основной"
                                              << ""
                                              << "Банк" << qint64(3) << -1 << "" << 0;
        QTest::newRow("19 digits are asked about")
            << "Основной" << twenty.left(19) << "Банк" << qint64(3) << -1 << "" << 1;
        // Only the ninth digit, the key, differs from the good number. With 225 from the BIK in
        // front and weights 7, 1, 3 repeating, the good number sums to 220, a multiple of 10; a 0
        // in place of the 9 takes away 27 and leaves 193.
        QTest::newRow("a wrong key is asked about") << "Основной"
                                                    << "40702810038000012345"
                                                    << "Банк" << qint64(3) << -1 << "" << 1;
        QTest::newRow("no name") << "" << twenty.left(5) << "Банк" << qint64(3) << 0
                                 << AccountRules::NameMissing << 0;
        // Field 2 is the bank, after the name and the number.
        QTest::newRow("no bank") << "Основной" << twenty << "" << qint64(0) << 2
                                 << AccountRules::BankMissing << 0;
        QTest::newRow("no bank: nothing asked")
            << "Основной"
            << "123"
            << "" << qint64(0) << 2 << AccountRules::BankMissing << 0;
        // The id decides whether a bank is chosen; its text alone is not enough.
        QTest::newRow("a bank name without its id")
            << "Основной" << twenty << "Банк" << qint64(0) << 2 << AccountRules::BankMissing << 0;
    }
    void account() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, bank);
        QFETCH(qint64, bankId);
        QFETCH(int, field);
        QFETCH(QString, error);
        QFETCH(int, questions);
        // The BIK is fixed because the account keys in the table are worked out for it.
        const EditorVerdict v = AccountRules::check(name, number, bank, bankId, "044525225");
        QCOMPARE(v.field, field);
        QCOMPARE(v.error, error);
        QCOMPARE(v.questions.size(), questions);
    }

    // Empty INNs and KPPs are not checked; wrong ones are asked about, each once.
    void taxNumbers() {
        QCOMPARE(ContractorRules::numberProblems(""), QStringList());
        // The weighted sum of the first nine digits is 267, which leaves 3 on division by 11, the
        // last digit here; the next INN ends in 4 and fails.
        QCOMPARE(ContractorRules::numberProblems("7707083893"), QStringList());
        QCOMPARE(ContractorRules::numberProblems("7707083894").size(), 1);
        QCOMPARE(OrgInfoRules::numberProblems("", ""), QStringList());
        QCOMPARE(OrgInfoRules::numberProblems("7707083893", "773601001"), QStringList());
        // A KPP of a single 0 is accepted like an empty one.
        QCOMPARE(OrgInfoRules::numberProblems("7707083893", "0"), QStringList());
        // Each number is one digit short, giving one question apiece.
        QCOMPARE(OrgInfoRules::numberProblems("770708389", "77360100").size(), 2);
    }
};

QTEST_APPLESS_MAIN(tst_referencerules)
#include "tst_referencerules.moc"
