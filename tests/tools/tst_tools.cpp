// Calendar, splash and About.
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "tools/CalendarDates.h"
#include "tools/frmAbout.h"
#include "tools/frmCalendar.h"
#include "tools/frmSplash.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// Qt Test runs each private slot as a test and calls a slot with the suffix _data first, to supply
// the rows for the test of the same name. The window tests build their own TestApp, so no window
// or setting passes from one test to the next.
class tst_tools : public QObject {
    Q_OBJECT
private slots:
    void calendarDates_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("option");
        QTest::addColumn<QDate>("expected");
        const QDate may15(2026, 5, 15), dec31(2026, 12, 31), feb29(2028, 2, 29);
        // Options 1 and 2 give the start and end of the year, 3 and 4 those of the quarter. May
        // lies in April to June, so option 3 expects 1 April and option 4 expects 30 June.
        QTest::newRow("15 May quarter start") << may15 << 3 << QDate(2026, 4, 1);
        QTest::newRow("15 May quarter end") << may15 << 4 << QDate(2026, 6, 30);
        QTest::newRow("15 May year start") << may15 << 1 << QDate(2026, 1, 1);
        QTest::newRow("31 Dec year end") << dec31 << 2 << dec31;
        QTest::newRow("31 Dec quarter end") << dec31 << 4 << dec31;
        QTest::newRow("31 Dec quarter start") << dec31 << 3 << QDate(2026, 10, 1);
        // The day must not be carried over from the source date: 29 February has to become 31
        // March, not 29 March.
        QTest::newRow("leap February quarter end") << feb29 << 4 << QDate(2028, 3, 31);
        QTest::newRow("September quarter end") << QDate(2026, 9, 1) << 4 << QDate(2026, 9, 30);
        QTest::newRow("today") << may15 << 0 << may15;
    }
    void calendarDates() {
        QFETCH(QDate, today);
        QFETCH(int, option);
        QFETCH(QDate, expected);
        QCOMPARE(CalendarDates::target(today, option), expected);
    }

    void quarterCaption_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("caption");
        // The months sit on the edges of quarters: 3 and 4 fall on either side of the first
        // boundary, 9 and 10 on either side of the last.
        QTest::newRow("3") << 3 << "Сейчас идет 1-й квартал.";
        QTest::newRow("4") << 4 << "Сейчас идет 2-й квартал.";
        QTest::newRow("9") << 9 << "Сейчас идет 3-й квартал.";
        QTest::newRow("10") << 10 << "Сейчас идет 4-й квартал.";
    }
    void quarterCaption() {
        QFETCH(int, month);
        QFETCH(QString, caption);
        QCOMPARE(CalendarDates::quarterCaption(QDate(2026, month, 1)), caption);
    }

    void calendarWindowFromMenu() {
        TestApp app(TestApp::NoDatabase);
        app.dialogs.answers = {}; // the failed start is answered Ok
        app.start();
        app.menu("mnuToolsCalendar");
        auto* cal = app.windows.find<frmCalendar>("frmCalendar");
        QVERIFY(cal);
        QCOMPARE(cal->windowTitle(), QString("Календарь"));
        QCOMPARE(cal->lbl[0]->text(), QString("Сейчас идет 2-й квартал."));
        QCOMPARE(cal->mvCalendar->selectedDate(), QDate(2026, 5, 15));
        QVERIFY(cal->opt[0]->isChecked());
        cal->opt[4]->click();
        QCOMPARE(cal->mvCalendar->selectedDate(), QDate(2026, 6, 30));
        // Browsing elsewhere, then "текущая дата" brings today back.
        cal->mvCalendar->setSelectedDate(QDate(2020, 1, 1));
        cal->opt[0]->click();
        QCOMPARE(cal->mvCalendar->selectedDate(), QDate(2026, 5, 15));
        // Paging to another month leaves the selection alone; the option still shows today's.
        cal->mvCalendar->setCurrentPage(2019, 2);
        // This option was already chosen by the click before, so its checked state does not
        // change. The page returns from February 2019 to May 2026 only if the window acts on the
        // click itself.
        cal->opt[0]->click();
        QCOMPARE(cal->mvCalendar->yearShown(), 2026);
        QCOMPARE(cal->mvCalendar->monthShown(), 5);
        cal->opt[1]->click();
        QCOMPARE(cal->mvCalendar->selectedDate(), QDate(2026, 1, 1));
        QCOMPARE(cal->mvCalendar->monthShown(), 1);
        QVERIFY(app.openForms.isOpen("frmCalendar"));
        QVERIFY(pressButton(cal, "cmbOk"));
        QApplication::processEvents();
        QVERIFY(!app.openForms.isOpen("frmCalendar"));
        QVERIFY(!app.windows.find("frmCalendar"));
    }

    void splashClosesItselfAfterTwoSeconds() {
        // QPointer becomes null when the window is deleted, so the test can wait for the splash to
        // delete itself without touching a dead object.
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(splash->tim->interval(), 2000);
        QCOMPARE(splash->lblVersion->text(), QString("1.0.0"));
        // 1500 ms is short of the 2000 ms interval, so the splash must still be visible; the wait
        // below then leaves up to 3000 ms for it to go.
        QTest::qWait(1500);
        QVERIFY(splash && splash->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 3000);
    }

    void aboutShowsVersion() {
        frmAbout about(nullptr);
        QCOMPARE(about.windowTitle(), QString("О программе"));
        QCOMPARE(about.lbl[10]->text(), QString("Версия: 1.0.0"));
        QCOMPARE(about.lbl[11]->text(), QString("сборка: 2002 г."));
        QVERIFY(about.lbl[1]->font().bold());
    }

    void aboutIsModalFromMenu() {
        TestApp app(TestApp::EmptyDatabase);
        app.start();
        bool seen = false;
        // The answer is queued before the menu command because a modal dialog holds that call
        // until it is closed.
        answerNextModal([&](QWidget* modal) {
            seen = qobject_cast<frmAbout*>(modal) != nullptr;
            static_cast<frmAbout*>(modal)->cmbOk->click();
        });
        app.menu("mnuHelpAbout");
        QVERIFY(seen);
    }
};

// QTEST_MAIN supplies main() with an application object, which the widgets need. The .moc file is
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_tools)
#include "tst_tools.moc"
