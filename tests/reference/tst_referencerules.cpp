// The checks of the bank and account editors: what stops a save and what is only a warning.
#include "reference/AccountRules.h"
#include "reference/BankRules.h"

#include <QtTest>

class tst_referencerules : public QObject {
    Q_OBJECT
private slots:
    void bank_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("corr");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("warning");

        const QString length = BankRules::CorrAccountLength;
        const QString mismatch = BankRules::CorrAccountOrBik;
        QTest::newRow("no name, good numbers") << ""
                                               << "044525225"
                                               << "30101810400000000225" << 0 << "";
        QTest::newRow("no name hides the warnings") << ""
                                                    << "044525225"
                                                    << "301" << 0 << "";
        QTest::newRow("20 digits ending like the BIK") << "Банк"
                                                       << "044525225"
                                                       << "30101810400000000225" << -1 << "";
        QTest::newRow("19 digits ending like the BIK") << "Банк"
                                                       << "044525225"
                                                       << "3010181040000000225" << -1 << length;
        QTest::newRow("21 digits ending like the BIK") << "Банк"
                                                       << "044525225"
                                                       << "301018104000000000225" << -1 << length;
        QTest::newRow("20 digits, other ending") << "Банк"
                                                 << "044525225"
                                                 << "30101810400000000226" << -1 << mismatch;
        QTest::newRow("wrong length and ending: the ending wins")
            << "Банк"
            << "044525225"
            << "3010181040000000226" << -1 << mismatch;
        QTest::newRow("corr of 3 skips the checks") << "Банк"
                                                    << "044525225"
                                                    << "226" << -1 << "";
        QTest::newRow("BIK of 3 skips the checks") << "Банк"
                                                   << "225"
                                                   << "3010181040000000999" << -1 << "";
        QTest::newRow("BIK of 4 is checked") << "Банк"
                                             << "5225"
                                             << "3010181040000000999" << -1 << mismatch;
        QTest::newRow("both empty") << "Банк"
                                    << ""
                                    << "" << -1 << "";
        QTest::newRow("spaces are a name") << " "
                                           << ""
                                           << "" << -1 << "";
    }
    void bank() {
        QFETCH(QString, name);
        QFETCH(QString, bik);
        QFETCH(QString, corr);
        QFETCH(int, field);
        QFETCH(QString, warning);
        const EditorVerdict v = BankRules::check({name, "Москва", bik, corr, "адрес", "телефон"});
        QCOMPARE(v.field, field);
        QCOMPARE(v.ok(), field < 0);
        QCOMPARE(v.error, field < 0 ? QString() : BankRules::NameMissing);
        QCOMPARE(v.warning, warning);
    }

    void account_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<qint64>("bankId");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");

        const QString twenty = "40702810900000000001";
        QTest::newRow("complete") << "Основной" << twenty << "Банк" << qint64(3) << -1 << ""
                                  << "";
        QTest::newRow("empty number is fine") << "Основной"
                                              << ""
                                              << "Банк" << qint64(3) << -1 << ""
                                              << "";
        QTest::newRow("19 digits warns") << "Основной" << twenty.left(19) << "Банк" << qint64(3)
                                         << -1 << "" << AccountRules::NumberLength20;
        QTest::newRow("21 digits warns")
            << "Основной" << twenty + "1"
            << "Банк" << qint64(3) << -1 << "" << AccountRules::NumberLength20;
        QTest::newRow("no name") << "" << twenty.left(5) << "Банк" << qint64(3) << 0
                                 << AccountRules::NameMissing << "";
        QTest::newRow("no bank") << "Основной" << twenty << "" << qint64(0) << 2
                                 << AccountRules::BankMissing << "";
        QTest::newRow("no bank after a number warning")
            << "Основной"
            << "123"
            << "" << qint64(0) << 2 << AccountRules::BankMissing << AccountRules::NumberLength20;
        QTest::newRow("a bank name without its id")
            << "Основной" << twenty << "Банк" << qint64(0) << 2 << AccountRules::BankMissing << "";
    }
    void account() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, bank);
        QFETCH(qint64, bankId);
        QFETCH(int, field);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        const EditorVerdict v = AccountRules::check(name, number, bank, bankId);
        QCOMPARE(v.field, field);
        QCOMPARE(v.error, error);
        QCOMPARE(v.warning, warning);
    }
};

QTEST_APPLESS_MAIN(tst_referencerules)
#include "tst_referencerules.moc"
