// Window placement and column widths kept in the settings store.
#include "app/ListView.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPersistence.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_settings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;

private slots:
    void init() {
        QFile::remove(dir.filePath("s.ini"));
        store = std::make_unique<SettingsStore>(dir.filePath("s.ini"));
    }

    void pathsSectionsAndKeys() {
        store->setValue("Zelvano\\Window\\frmPayment", "ColumnWidth", "1", "1500");
        store->setValue("Zelvano", "Setting", "Copy", "2");
        store->sync();
        QSettings raw(dir.filePath("s.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value("Window/frmPayment/ColumnWidth/1").toString(), QString("1500"));
        QCOMPARE(raw.value("Setting/Copy").toString(), QString("2"));
        QCOMPARE(store->value("Zelvano", "Setting", "Printer", "нет"), QString("нет"));
    }

    void firstStartUsesDefaults() {
        QWidget w;
        LoadWindowPlacement(*store, &w, "frmBank", {false, 0, 200, 4600, 4000});
        QCOMPARE(w.pos(), QPoint(0, qRound(200 / 15.0)));
        QCOMPARE(w.size(), QSize(qRound(4600 / 15.0), qRound(4000 / 15.0)));
        QCOMPARE(w.windowState(), Qt::WindowNoState);
    }

    void roundTripInTwips() {
        QWidget w;
        w.setGeometry(30, 40, 500, 300);
        SaveWindowPlacement(*store, &w, "frmPayment");
        QCOMPARE(store->value("Zelvano\\Window", "frmPayment", "WindowsState"), QString("0"));
        QCOMPARE(store->value("Zelvano\\Window", "frmPayment", "dX"), QString("7500"));
        QWidget again;
        LoadWindowPlacement(*store, &again, "frmPayment", {false, 0, 200, 5400, 4000});
        QCOMPARE(again.geometry(), QRect(30, 40, 500, 300));
    }

    void maximisedIgnoresStoredGeometry() {
        store->setValue("Zelvano\\Window", "frmBank", "WindowsState", "2");
        store->setValue("Zelvano\\Window", "frmBank", "X", "3000");
        QWidget w;
        w.move(7, 7);
        LoadWindowPlacement(*store, &w, "frmBank", {false, 0, 200, 4600, 4000});
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QCOMPARE(w.pos(), QPoint(7, 7));
    }

    // A window without a maximise (or minimise) button cannot be left in that state: the stored
    // state counts as normal and the window comes back at its stored place.
    void stateWithoutItsButton_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("fixedSize");
        QTest::addColumn<int>("flags");
        const int noButtons =
            Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        QTest::newRow("maximised, fixed size") << "2" << true << int(Qt::Window);
        QTest::newRow("maximised, no button") << "2" << false << noButtons;
        QTest::newRow("minimised, no button") << "1" << false << noButtons;
    }
    void stateWithoutItsButton() {
        QFETCH(QString, state);
        QFETCH(bool, fixedSize);
        QFETCH(int, flags);
        store->setValue("Zelvano\\Window", "frmCalendar", "WindowsState", state);
        store->setValue("Zelvano\\Window", "frmCalendar", "X", "1500");
        store->setValue("Zelvano\\Window", "frmCalendar", "Y", "3000");
        QWidget w;
        w.setWindowFlags(Qt::WindowFlags(flags));
        LoadWindowPlacement(*store, &w, "frmCalendar", {fixedSize, 0, 200, 8500, 4500});
        QCOMPARE(w.windowState(), Qt::WindowNoState);
        QCOMPARE(w.pos(), QPoint(100, 200));
    }

    void fixedSizeKeepsDesignedSize() {
        store->setValue("Zelvano\\Window", "frmAddBank", "X", "1500");
        store->setValue("Zelvano\\Window", "frmAddBank", "Y", "3000");
        store->setValue("Zelvano\\Window", "frmAddBank", "dX", "9000");
        store->setValue("Zelvano\\Window", "frmAddBank", "dY", "9000");
        QWidget w;
        w.resize(123, 45);
        LoadWindowPlacement(*store, &w, "frmAddBank", {true, 0, 200, 8500, 4500});
        QCOMPARE(w.pos(), QPoint(100, 200));
        QCOMPARE(w.size(), QSize(123, 45));
    }

    void nonNumericValuesCountAsMissing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("nan") << "nan";
        QTest::newRow("trailing junk") << "12x";
    }
    void nonNumericValuesCountAsMissing() {
        QFETCH(QString, text);
        for (const char* key : {"WindowsState", "X", "Y", "dX", "dY"})
            store->setValue("Zelvano\\Window", "frmAccount", key, text);
        QWidget w;
        LoadWindowPlacement(*store, &w, "frmAccount", {false, 0, 200, 5400, 4000});
        QCOMPARE(w.geometry(), QRect(0, qRound(200 / 15.0), 5400 / 15, qRound(4000 / 15.0)));
        QCOMPARE(store->number("Zelvano\\Window", "frmAccount", "X", 77), 77.0);
    }

    // Numbers no window could take (a hand-edited store, a damaged file) are as good as
    // missing: the window opens at its defaults instead of at a garbage size or position.
    void outOfRangeValuesCountAsMissing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("huge") << "1e300";
        QTest::newRow("hugely negative") << "-1e300";
        QTest::newRow("beyond any screen") << "1e12";
    }
    void outOfRangeValuesCountAsMissing() {
        QFETCH(QString, text);
        for (const char* key : {"WindowsState", "X", "Y", "dX", "dY"})
            store->setValue("Zelvano\\Window", "frmAccount", key, text);
        QWidget w;
        LoadWindowPlacement(*store, &w, "frmAccount", {false, 0, 200, 5400, 4000});
        QCOMPARE(w.windowState(), Qt::WindowNoState);
        QCOMPARE(w.geometry(), QRect(0, qRound(200 / 15.0), 5400 / 15, qRound(4000 / 15.0)));

        ListView list;
        list.setColumns({"Наименование", "Номер счета", "Банк"});
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "2", text);
        LoadColumnWidths(*store, &list, "frmAccount");
        QCOMPARE(list.columnWidthTwips(1), 1000);
    }

    // A negative stored width counts as missing; zero and positive widths are kept.
    void negativeColumnWidthCountsAsMissing() {
        ListView list;
        list.setColumns({"Наименование", "Номер счета", "Банк"});
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "1", "-1");
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "2", "-3000");
        store->setValue("Zelvano\\Window\\frmAccount", "ColumnWidth", "3", "2400");
        LoadColumnWidths(*store, &list, "frmAccount");
        QCOMPARE(list.columnWidthTwips(0), 1000);
        QCOMPARE(list.columnWidthTwips(1), 1000);
        QCOMPARE(list.columnWidthTwips(2), 2400);
    }

    void columnWidths() {
        ListView list;
        list.setColumns({"№", "Дата платежа", "Сумма", "Контрагент", "Содержание платежа"});
        LoadColumnWidths(*store, &list, "frmPayment");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(list.columnWidthTwips(i), 1000);
        list.setColumnWidthTwips(2, 3000);
        SaveColumnWidths(*store, &list, "frmPayment");
        QCOMPARE(store->value("Zelvano\\Window\\frmPayment", "ColumnWidth", "3"), QString("3000"));
        QCOMPARE(store->value("Zelvano\\Window\\frmPayment", "ColumnWidth", "5"),
                 QString::number(list.columnWidthTwips(4)));
        QVERIFY(!store->contains("Zelvano\\Window\\frmPayment", "ColumnWidth", "6"));
    }
};

QTEST_MAIN(tst_settings)
#include "tst_settings.moc"
