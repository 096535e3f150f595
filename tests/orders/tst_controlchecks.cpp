// The control checks of BIKs, accounts, INNs and KPPs on real published numbers.
#include "orders/ControlChecks.h"

#include <QtTest>

namespace {

// The number with the digit at `i` changed.
QString wrongDigit(const QString& number, qsizetype i) {
    // Only the copy is changed. A 9 wraps to 0, so a digit always becomes a different digit and
    // the length stays: 7707083893 gives 7807083893 at index 1 and 7707083803 at index 8. The
    // index must lie inside the number.
    QString s = number;
    s[i] = QChar('0' + (s[i].digitValue() + 1) % 10);
    return s;
}

} // namespace

// The checks for BIK, accounts, INN and KPP return a message that is empty when the number is
// accepted, so the ok column is compared with isEmpty(). The rows of a test come from the function
// of the same name ending in _data, which Qt Test calls first.
class tst_ControlChecks : public QObject {
    Q_OBJECT
private slots:
    void bik_data() {
        QTest::addColumn<QString>("bik");
        QTest::addColumn<bool>("ok");
        QTest::newRow("bank") << "044525225" << true;
        QTest::newRow("treasury body") << "017003983" << true;
        QTest::newRow("eight digits") << "04452522" << false;
        QTest::newRow("ten digits") << "0445252250" << false;
        QTest::newRow("a letter") << "04452522A" << false;
    }
    void bik() {
        QFETCH(QString, bik);
        QFETCH(bool, ok);
        QCOMPARE(ControlChecks::bik(bik).isEmpty(), ok);
    }

    void corrAccount_data() {
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Sberbank") << "044525225"
                                  << "30101810400000000225" << true;
        QTest::newRow("VTB") << "044525187"
                             << "30101810700000000187" << true;
        QTest::newRow("TBank") << "044525974"
                               << "30101810145250000974" << true;
        QTest::newRow("treasury body: its single treasury account")
            << "017003983"
            << "40102810445370000059" << true;
        // The account ends in 983 like the BIK, yet is refused: this kind of BIK takes the single
        // treasury account, not a bank's. The next row is the reverse, the treasury account under
        // a bank's BIK.
        QTest::newRow("treasury body: a bank's account") << "017003983"
                                                         << "30101810400000000983" << false;
        QTest::newRow("bank: a single treasury account") << "044525225"
                                                         << "40102810445370000059" << false;
        QTest::newRow("19 digits") << "044525225"
                                   << "3010181040000000225" << false;
        QTest::newRow("another bank's account") << "044525187"
                                                << "30101810400000000225" << false;
        // A correspondent account is not accepted without its BIK; account() is laxer, as its rows
        // with an empty BIK show.
        QTest::newRow("no BIK") << ""
                                << "30101810400000000225" << false;
    }
    void corrAccount() {
        QFETCH(QString, bik);
        QFETCH(QString, account);
        QFETCH(bool, ok);
        QCOMPARE(ControlChecks::corrAccount(bik, account).isEmpty(), ok);
    }

    // A wrong digit anywhere in a correct pair of BIK and account is found.
    void wrongDigitAnywhere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("account");
        QTest::newRow("correspondent account") << "corr"
                                               << "044525225"
                                               << "30101810400000000225";
        QTest::newRow("single treasury account") << "corr"
                                                 << "017003983"
                                                 << "40102810445370000059";
        QTest::newRow("single treasury account as a payee's account") << "account"
                                                                      << "017003983"
                                                                      << "40102810445370000059";
        QTest::newRow("settlement account") << "account"
                                            << "044525225"
                                            << "40702810938000012345";
        QTest::newRow("entrepreneur's account") << "account"
                                                << "044525974"
                                                << "40802810000000123456";
        QTest::newRow("account at the Bank of Russia") << "account"
                                                       << "044525000"
                                                       << "40105810245250010041";
    }
    void wrongDigitAnywhere() {
        QFETCH(QString, kind);
        QFETCH(QString, bik);
        QFETCH(QString, account);
        const auto check = [&](const QString& b, const QString& a) {
            return kind == "corr" ? ControlChecks::corrAccount(b, a) : ControlChecks::account(b, a);
        };
        // The untouched pair must pass first; if it were refused already, the refusals below would
        // prove nothing.
        QVERIFY2(check(bik, account).isEmpty(), qPrintable(check(bik, account)));
        // One digit is changed per call, so an account of twenty digits takes twenty calls; on
        // failure the message is the index, counted from 0.
        for (qsizetype i = 0; i < account.size(); ++i)
            QVERIFY2(!check(bik, wrongDigit(account, i)).isEmpty(), qPrintable(QString::number(i)));
        // The BIK's digits that enter the key (5 and 6, or 7 to 9) are checked too.
        for (qsizetype i : {4, 5, 6, 7, 8}) {
            // Indexes 4 to 8 are the BIK's digits 5 to 9: for 044525225, index 4 gives 044535225
            // and index 8 gives 044525226.
            const QString other = wrongDigit(bik, i);
            // (A change that makes another kind of BIK changes the rule, not just the digits.)
            const bool keyUses =
                ControlChecks::isBankOfRussiaBik(bik) == ControlChecks::isBankOfRussiaBik(other) &&
                ControlChecks::keyPrefix(bik, account) != ControlChecks::keyPrefix(other, account);
            // A changed BIK digit that leaves keyPrefix the same leaves the key right too, so
            // check may accept it and the test demands nothing there.
            if (keyUses)
                QVERIFY2(!check(other, account).isEmpty(), qPrintable(other));
        }
    }

    void account_data() {
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("ok");
        // The single tax payment's treasury account carries no key of this kind.
        QTest::newRow("treasury account of the single tax payment")
            << "017003983"
            << "03100643000000018500" << true;
        QTest::newRow("single treasury account") << "017003983"
                                                 << "40102810445370000059" << true;
        QTest::newRow("bank's correspondent account") << "044525225"
                                                      << "30101810400000000225" << true;
        // The treasury account accepted in the first row is refused once the BIK is a bank's, so
        // its pass there depends on the BIK and not on the account alone.
        QTest::newRow("treasury account at a bank's BIK") << "044525225"
                                                          << "03100643000000018500" << false;
        QTest::newRow("19 digits") << "044525225"
                                   << "4070281093800001234" << false;
        // With no BIK there is nothing to compute the key from, so a twenty-digit account passes
        // on its form; the next row shows that its length still counts.
        QTest::newRow("bank without a BIK") << ""
                                            << "40702810938000012345" << true;
        QTest::newRow("bank without a BIK, 19 digits") << ""
                                                       << "4070281093800001234" << false;
        // A BIK that is present but too short is not treated as absent: the same account that
        // passes with an empty BIK is refused here.
        QTest::newRow("bank with a broken BIK") << "04452"
                                                << "40702810938000012345" << false;
    }
    void account() {
        QFETCH(QString, bik);
        QFETCH(QString, account);
        QFETCH(bool, ok);
        QCOMPARE(ControlChecks::account(bik, account).isEmpty(), ok);
    }

    void inn_data() {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Sberbank") << "7707083893" << true;
        QTest::newRow("FNS of Russia") << "7707329152" << true;
        QTest::newRow("person") << "500100732259" << true;
        QTest::newRow("11 digits") << "77070838930" << false;
        QTest::newRow("9 digits") << "770708389" << false;
        QTest::newRow("a letter") << "77070838A3" << false;
        QTest::newRow("zero") << "0" << false;
    }
    void inn() {
        QFETCH(QString, inn);
        QFETCH(bool, ok);
        QCOMPARE(ControlChecks::inn(inn).isEmpty(), ok);
        // Only accepted numbers are altered. An INN's control digit is a remainder of 11 reduced
        // modulo 10, so remainders 0 and 10 both give 0; a new row whose control digit is 0 can
        // therefore fail here although the check is right.
        if (ok) {
            for (qsizetype i = 0; i < inn.size(); ++i)
                QVERIFY2(!ControlChecks::inn(wrongDigit(inn, i)).isEmpty(),
                         qPrintable(QString::number(i)));
        }
    }

    void kpp_data() {
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<bool>("ok");
        QTest::newRow("digits") << "773601001" << true;
        QTest::newRow("letters in places 5 and 6") << "7736AB001" << true;
        QTest::newRow("none (0)") << "0" << true;
        QTest::newRow("a letter in place 4") << "773A01001" << false;
        QTest::newRow("a lower-case letter") << "7736ab001" << false;
        // These letters look like the A and B of the accepted 7736AB001 but are Cyrillic, so the
        // check must go by the character code and not by whether it is a capital letter.
        QTest::newRow("a Cyrillic letter") << "7736АВ001" << false;
        QTest::newRow("8 characters") << "77360100" << false;
        // Only a single 0 means none; two zeros are just a KPP of the wrong length.
        QTest::newRow("00") << "00" << false;
    }
    void kpp() {
        QFETCH(QString, kpp);
        QFETCH(bool, ok);
        QCOMPARE(ControlChecks::kpp(kpp).isEmpty(), ok);
    }

    // The message comes in without a full stop; question adds it, then asks whether to save all
    // the same.
    void question() {
        QCOMPARE(ControlChecks::question({"ИНН должен состоять из 10 или 12 цифр"}),
                 QString("ИНН должен состоять из 10 или 12 цифр. Сохранить все равно?"));
    }
};

QTEST_GUILESS_MAIN(tst_ControlChecks)
#include "tst_controlchecks.moc"
