// The organisation's own details: the one org_info row on three pages, its checks and keys, and
// the main account chosen from the own accounts, driven through the main window's menu.
#include "HeldLock.h"
#include "ReferenceTestHelpers.h"
#include "app/ListView.h"
#include "reference/frmAccount.h"
#include "reference/frmMeInfo.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace ref;

namespace {

const QString Twenty = "40702810900000000001";
const QString Other = "40702810900000000002";

frmMeInfo* openMeInfo(TestApp& app) {
    app.menu("mnuToolsInfo");
    return app.windows.find<frmMeInfo>("frmMeInfo");
}

QStringList infoTexts(frmMeInfo* w) {
    QStringList texts;
    for (QLabel* label : w->lblInfo)
        texts << label->text();
    return texts;
}

// The org_info columns 1..14 (reg_date and the thirteen texts) of its only row.
// The one row of org_info from reg_date to legal_form (without the id and the version).
QVariantList orgRow(TestApp& app) {
    const auto all = rows(app.db, "SELECT * FROM org_info");
    if (all.size() != 1)
        return {QString("rows: %1").arg(all.size())};
    return all[0].mid(1, 14);
}

qint64 defaultAccount(TestApp& app) {
    const auto flagged = rows(app.db, "SELECT id FROM account WHERE isdefault=1");
    if (flagged.size() > 1)
        return -1;
    return flagged.isEmpty() ? 0 : flagged[0][0].toLongLong();
}

void fillRequired(frmMeInfo* w) {
    control<QLineEdit>(w, "txt(0)")->setText("Ромашка");
    control<QLineEdit>(w, "txt(1)")->setText("ООО \"Ромашка\"");
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// Types text key by key as the user does (keyClicks takes Latin-1 only).
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class tst_meinfo : public QObject {
    Q_OBJECT
private slots:
    // A wrong INN or KPP is asked about; "Нет" stores nothing and shows the box on page 2.
    void taxNumbersAreChecked_data() {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<int>("box");
        QTest::newRow("wrong INN") << "7707083894"
                                   << "773601001" << 5;
        QTest::newRow("wrong KPP") << "7707083893"
                                   << "77360100" << 6;
    }
    void taxNumbersAreChecked() {
        QFETCH(QString, inn);
        QFETCH(QString, kpp);
        QFETCH(int, box);
        TestApp app;
        startApp(app);
        frmMeInfo* w = openMeInfo(app);
        fillRequired(w);
        control<QLineEdit>(w, "txt(5)")->setText(inn);
        control<QLineEdit>(w, "txt(6)")->setText(kpp);
        app.dialogs.answers = {Dialogs::Answer::No};
        click(control<QPushButton>(w, "cmbOk"));
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].buttons, Dialogs::Buttons::YesNoDefaultNo);
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM org_info"), 0);
        QVERIFY(shown(w));
        QCOMPARE(control<QTabBar>(w, "tab")->currentIndex(), 1);
        QCOMPARE(focused(), static_cast<QWidget*>(w->txt[box]));

        app.dialogs.answers = {Dialogs::Answer::Yes};
        click(control<QPushButton>(w, "cmbOk"));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM org_info WHERE inn=? AND kpp=?", {inn, kpp}),
                 1);
    }

    // From an empty org_info to a stored row: the window opens empty even though accounts exist,
    // the first "Записать" stores the boxes by position and then shows the first own account,
    // which "Ok" makes the main one.
    void emptyDetailsToStoredRow() {
        TestApp app;
        startApp(app);
        const qint64 bank =
            addBank(app.db, 0, "Сбербанк", "Москва", "044525225", "30101810400000000225");
        // A contractor's account with a lower id must never stand in for the main one.
        addAccount(app.db, "Чужой", Other, bank, 7);
        QVERIFY(app.db.markDeleted("account", addAccount(app.db, "Закрытый", Other, bank)));
        const qint64 own = addAccount(app.db, "Основной", Twenty, bank);

        frmMeInfo* w = openMeInfo(app);
        QVERIFY(w);
        QVERIFY(shown(w));
        QCOMPARE(w->windowTitle(), QString("Сведения об организации"));
        QCOMPARE(control<QTabBar>(w, "tab")->count(), 3);
        const QStringList tabs{"Организация", "Коды", "Банк"};
        const QStringList tips{"Общие сведения о организации", "Статистические коды",
                               "Банковские реквизиты"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(control<QTabBar>(w, "tab")->tabText(i), tabs[i]);
            QCOMPARE(control<QTabBar>(w, "tab")->tabToolTip(i), tips[i]);
        }
        QCOMPARE(control<QTabBar>(w, "tab")->currentIndex(), 0);
        QVERIFY(w->fra[0]->isVisible());
        QVERIFY(!w->fra[1]->isVisible() && !w->fra[2]->isVisible());
        QCOMPARE(w->dtRegDate->date(), QDate(2026, 5, 15));
        QCOMPARE(infoTexts(w), (QStringList{"", "Заполните вкладку \"Организация\"", "Банк", "№",
                                            "Корр", "БИК"}));
        QCOMPARE(w->myAccountId(), 0);
        for (QLineEdit* box : w->txt)
            QVERIFY(box->text().isEmpty());
        QVERIFY(!control<QPushButton>(w, "cmbRecord")->isEnabled());
        QVERIFY(control<QPushButton>(w, "cmbHelp")->isHidden());

        const QStringList texts{"Ромашка",
                                "ООО \"Ромашка\"",
                                "Москва, ул. Ленина, 1",
                                "а/я 15",
                                "+7 495 000-00-00",
                                "7701234560",
                                "770101001",
                                "12345",
                                "67890",
                                "Торговля",
                                "65",
                                "16",
                                "Общество с ограниченной ответственностью"};
        for (int i = 0; i < 13; ++i) {
            control<QTabBar>(w, "tab")->setCurrentIndex(i <= 4 ? 0 : 1);
            typeText(w->txt[i], texts[i]);
            QCOMPARE(w->txt[i]->text(), texts[i]);
        }
        w->dtRegDate->setDate(QDate(2001, 3, 9));
        QVERIFY(control<QPushButton>(w, "cmbRecord")->isEnabled());
        click(control<QPushButton>(w, "cmbRecord"));

        QVariantList expected{"2001-03-09"};
        for (const QString& t : texts)
            expected << t;
        QCOMPARE(orgRow(app), expected);
        QVERIFY(shown(w));
        QVERIFY(!control<QPushButton>(w, "cmbRecord")->isEnabled());
        // No main account was shown before the save, so no flag was touched.
        QCOMPARE(defaultAccount(app), 0);
        QCOMPARE(w->lblInfo[1]->text(), QString("ИНН 7701234560 КПП 770101001 Ромашка"));
        QCOMPARE(infoTexts(w).mid(2),
                 (QStringList{"Сбербанк Москва", Twenty, "30101810400000000225", "044525225"}));
        QCOMPARE(w->lblInfo[0]->text(), QString("Основной в Сбербанк"));
        QCOMPARE(w->myAccountId(), own);

        // "Ok" confirms the stand-in as the main account and updates the same row.
        control<QLineEdit>(w, "txt(4)")->setText("+7 495 111-11-11");
        click(control<QPushButton>(w, "cmbOk"));
        QVERIFY(!open<frmMeInfo>(app, "frmMeInfo"));
        QCOMPARE(defaultAccount(app), own);
        expected[5] = "+7 495 111-11-11";
        QCOMPARE(orgRow(app), expected);

        // Opened again it shows what was stored.
        w = openMeInfo(app);
        QCOMPARE(w->dtRegDate->date(), QDate(2001, 3, 9));
        QCOMPARE(w->dtRegDate->toolTip(), QString("9 марта 2001 г."));
        for (int i = 0; i < 13; ++i)
            QCOMPARE(w->txt[i]->text(), expected[i + 1].toString());
    }

    // "..." chooses another own account through frmAccount ("ME"); "Ok" moves the flag.
    void mainAccountMoves() {
        TestApp app;
        startApp(app);
        const qint64 bank =
            addBank(app.db, 0, "Сбербанк", "Москва", "044525225", "30101810400000000225");
        const qint64 bank2 =
            addBank(app.db, 0, "ВТБ", "Санкт-Петербург", "044030704", "30101810200000000704");
        const qint64 first = addAccount(app.db, "Основной", Twenty, bank);
        const qint64 contractors = addAccount(app.db, "Счет поставщика", Other, bank2, 3);
        const qint64 second = addAccount(app.db, "Валютный", Other, bank2);
        QVERIFY(app.db.execute("UPDATE account SET isdefault=1 WHERE id=?", {first}));
        app.db.insert("org_info", {{"name", "Ромашка"}, {"full_title", "ООО Ромашка"}}).value();

        frmMeInfo* w = openMeInfo(app);
        QCOMPARE(w->lblInfo[0]->text(), QString("Основной в Сбербанк"));
        QCOMPARE(w->myAccountId(), first);
        control<QTabBar>(w, "tab")->setCurrentIndex(2);
        QVERIFY(w->fra[2]->isVisible());

        click(control<QPushButton>(w, "cmbMyAccount"));
        QVERIFY(control<QPushButton>(w, "cmbRecord")->isEnabled());
        auto* list = open<frmAccount>(app, "frmAccount");
        QVERIFY(list);
        QCOMPARE(list->choosingFor(), w);
        QVERIFY(control<Toolbar>(list, "tb")->isEnabled(14));
        // The organisation's window stays visible meanwhile; only own accounts are offered.
        QVERIFY(shown(w));
        QCOMPARE(control<ListView>(list, "lvTable")->rowCount(), 2);
        QCOMPARE(control<ListView>(list, "lvTable")->findRow("id" + QString::number(contractors)),
                 -1);
        QVERIFY(control<ListView>(list, "lvTable")->selectByKey("id" + QString::number(second)));
        QTest::keyClick(control<ListView>(list, "lvTable"), Qt::Key_Return);

        QVERIFY(!open<frmAccount>(app, "frmAccount"));
        QCOMPARE(infoTexts(w),
                 (QStringList{"Валютный в ВТБ", "ИНН  КПП  Ромашка", "ВТБ Санкт-Петербург", Other,
                              "30101810200000000704", "044030704"}));
        QCOMPARE(w->myAccountId(), second);
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(w, "cmbOk")));
        // Nothing is stored before the save.
        QCOMPARE(defaultAccount(app), first);

        click(control<QPushButton>(w, "cmbOk"));
        QVERIFY(!open<frmMeInfo>(app, "frmMeInfo"));
        QCOMPARE(defaultAccount(app), second);
        QCOMPARE(app.db.scalar("SELECT isdefault FROM account WHERE id=?", {contractors})
                     .value()
                     .toInt(),
                 0);
    }

    // An account marked for deletion is never the main account, flagged or not.
    void markedAccountIsNoMainAccount() {
        TestApp app;
        startApp(app);
        const qint64 bank = addBank(app.db, 0, "Сбербанк");
        const qint64 flagged = addAccount(app.db, "Закрытый", Twenty, bank);
        const qint64 open = addAccount(app.db, "Открытый", Other, bank);
        QVERIFY(app.db.execute("UPDATE account SET isdefault=1 WHERE id=?", {flagged}));
        QVERIFY(app.db.markDeleted("account", flagged));
        app.db.insert("org_info", {{"name", "Ромашка"}, {"full_title", "ООО Ромашка"}}).value();

        frmMeInfo* w = openMeInfo(app);
        QCOMPARE(w->lblInfo[0]->text(), QString("Открытый в Сбербанк"));
        click(control<QPushButton>(w, "cmbOk"));
        QCOMPARE(defaultAccount(app), open);

        // With no unmarked own account the page keeps its captions and the flags stay alone.
        QVERIFY(app.db.markDeleted("account", open));
        w = openMeInfo(app);
        QCOMPARE(infoTexts(w).mid(2), (QStringList{"Банк", "№", "Корр", "БИК"}));
        QCOMPARE(w->myAccountId(), 0);
        click(control<QPushButton>(w, "cmbOk"));
        QCOMPARE(defaultAccount(app), open);
    }

    void namesAreRequired_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullTitle");
        QTest::addColumn<bool>("viaRecord");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("message");
        const QString noName = "Вы должны ввести НАЗВАНИЕ своей организации!";
        const QString noFull = "Вы должны ввести ПОЛНОЕ НАЗВАНИЕ своей организации!";
        QTest::newRow("no name, Ok") << ""
                                     << "ООО Ромашка" << false << 0 << 1 << noName;
        QTest::newRow("no names, Записать") << ""
                                            << "" << true << 0 << 1 << noName;
        QTest::newRow("no full name, Ok") << "Ромашка"
                                          << "" << false << 1 << 2 << noFull;
        QTest::newRow("no full name, Записать") << "Ромашка"
                                                << "" << true << 1 << 2 << noFull;
    }
    void namesAreRequired() {
        QFETCH(QString, name);
        QFETCH(QString, fullTitle);
        QFETCH(bool, viaRecord);
        QFETCH(int, box);
        QFETCH(int, label);
        QFETCH(QString, message);
        TestApp app;
        startApp(app);
        frmMeInfo* w = openMeInfo(app);
        control<QLineEdit>(w, "txt(0)")->setText(name);
        control<QLineEdit>(w, "txt(1)")->setText(fullTitle);
        control<QTabBar>(w, "tab")->setCurrentIndex(1);
        typeText(control<QLineEdit>(w, "txt(5)"), "7701");
        control<QTabBar>(w, "tab")->setCurrentIndex(2);

        click(viaRecord ? control<QPushButton>(w, "cmbRecord") : control<QPushButton>(w, "cmbOk"));
        QCOMPARE(app.main->statusText(), message);
        QCOMPARE(control<QTabBar>(w, "tab")->currentIndex(), 0);
        QVERIFY(w->fra[0]->isVisible());
        QVERIFY(isRed(w->lbl[label]));
        QCOMPARE(focused(), static_cast<QWidget*>(w->txt[box]));
        QVERIFY(shown(w));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM org_info"), 0);
        QCOMPARE(control<QLineEdit>(w, "txt(5)")->text(), QString("7701"));

        // Once both are given, the red label goes back to normal and the row is stored.
        fillRequired(w);
        app.dialogs.answers = {Dialogs::Answer::Yes}; // the short INN is saved all the same
        click(control<QPushButton>(w, "cmbRecord"));
        QVERIFY(!isRed(w->lbl[label]));
        QCOMPARE(count(app.db, "SELECT COUNT(*) FROM org_info"), 1);
    }

    void digitBoxes_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("INN") << 5 << "77a0-1 "
                             << "7701";
        QTest::newRow("KPP") << 6 << "x12"
                             << "12";
        QTest::newRow("OKONH") << 7 << "1.5"
                               << "15";
        QTest::newRow("OKPO") << 8 << "ab"
                              << "";
        QTest::newRow("OKOPF") << 10 << "6,5"
                               << "65";
        QTest::newRow("OKFS") << 11 << "1 6"
                              << "16";
        QTest::newRow("activity takes any text") << 9 << "Торговля 24/7"
                                                 << "Торговля 24/7";
        QTest::newRow("phones take any text") << 4 << "+7 (495)"
                                              << "+7 (495)";
    }
    // A refused key leaves the box unchanged but still counts as an edit.
    void digitBoxes() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TestApp app;
        startApp(app);
        frmMeInfo* w = openMeInfo(app);
        control<QTabBar>(w, "tab")->setCurrentIndex(box <= 4 ? 0 : 1);
        QTest::keyClick(w->txt[box], Qt::Key_A);
        QCOMPARE(control<QPushButton>(w, "cmbRecord")->isEnabled(), true);
        w->txt[box]->clear();
        typeText(w->txt[box], typed);
        QCOMPARE(w->txt[box]->text(), kept);
        // Backspace still works.
        if (!kept.isEmpty()) {
            QTest::keyClick(w->txt[box], Qt::Key_Backspace);
            QCOMPARE(w->txt[box]->text(), kept.chopped(1));
        }
    }

    // Enter walks the boxes of a page in index order and turns the pages at their last box.
    void enterWalk() {
        TestApp app;
        startApp(app);
        frmMeInfo* w = openMeInfo(app);
        QVERIFY(!control<QPushButton>(w, "cmbRecord")->isEnabled());
        // A date changed with the mouse alone is no edit; a key in the date picker is.
        w->dtRegDate->setDate(QDate(2020, 1, 1));
        QVERIFY(!control<QPushButton>(w, "cmbRecord")->isEnabled());
        w->dtRegDate->setFocus();
        QTest::keyClick(w->dtRegDate, Qt::Key_Return);
        QVERIFY(control<QPushButton>(w, "cmbRecord")->isEnabled());
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(w, "txt(0)")));
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(focused(), static_cast<QWidget*>(w->txt[i]));
            QCOMPARE(control<QTabBar>(w, "tab")->currentIndex(), i <= 4 ? 0 : 1);
            QTest::keyClick(w->txt[i], Qt::Key_Return);
        }
        QCOMPARE(focused(), static_cast<QWidget*>(control<QLineEdit>(w, "txt(12)")));
        control<QPushButton>(w, "cmbRecord")->setEnabled(false);
        QTest::keyClick(control<QLineEdit>(w, "txt(12)"), Qt::Key_Return);
        QCOMPARE(control<QTabBar>(w, "tab")->currentIndex(), 2);
        QVERIFY(w->fra[2]->isVisible());
        QCOMPARE(focused(), static_cast<QWidget*>(control<QPushButton>(w, "cmbMyAccount")));
        QVERIFY(control<QPushButton>(w, "cmbRecord")->isEnabled());
    }

    // "Закрыть" stores nothing and asks nothing; the menu brings an open window forward.
    void closeStoresNothing() {
        TestApp app;
        startApp(app);
        app.db
            .insert(
                "org_info",
                {{"reg_date", "2010-02-03"}, {"name", "Ромашка"}, {"full_title", "ООО Ромашка"}})
            .value();
        const QVariantList before = orgRow(app);
        frmMeInfo* w = openMeInfo(app);
        QCOMPARE(control<QLineEdit>(w, "txt(0)")->text(), QString("Ромашка"));
        QCOMPARE(w->dtRegDate->date(), QDate(2010, 2, 3));
        typeText(control<QLineEdit>(w, "txt(0)"), " и Лютик");
        QCOMPARE(openMeInfo(app), w);
        click(control<QPushButton>(w, "cmbCalcel"));
        QVERIFY(!open<frmMeInfo>(app, "frmMeInfo"));
        QCOMPARE(orgRow(app), before);
        QVERIFY(app.dialogs.asked.isEmpty());
    }

    // Another program holds the database locked past the busy wait: the failed read is
    // reported and the window does not open, so nothing unread can be saved over the row.
    void lockedDatabaseOffersNothingToSave() {
        TestApp app;
        startApp(app);
        QVERIFY(app.db.insert("org_info", {{"name", "Ромашка"}, {"full_title", "ООО Ромашка"}}));
        const QVariantList before = orgRow(app);
        {
            HeldLock other(app.location, app.databasePath());
            QVERIFY(other.held());
            QVERIFY(!openMeInfo(app));
            QCOMPARE(app.dialogs.texts(), QStringList{Database::BusyText});
            QVERIFY(!app.openForms.isOpen("frmMeInfo"));
        }
        QCOMPARE(orgRow(app), before);
        // Once the lock is gone the window opens with the stored details.
        frmMeInfo* w = openMeInfo(app);
        QVERIFY(w);
        QCOMPARE(control<QLineEdit>(w, "txt(0)")->text(), QString("Ромашка"));
    }
};

QTEST_MAIN(tst_meinfo)
#include "tst_meinfo.moc"
