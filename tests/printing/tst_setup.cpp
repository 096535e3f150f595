// The settings window ("Настройка...") and the printer choice: what they show from the
// settings, what they store and when, and the messages when there is no printer.
#include "FakePrinterSystem.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "printing/PrintSettings.h"
#include "printing/frmSetup.h"
#include "printing/frmSetupPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

const QString NoPrinter = QStringLiteral("На вашем компьютере нет доступного принтера");

QString stored(TestApp& app, const QString& key) {
    return app.reopenSettings()->value("Zelvano", "Setting", key, "<none>");
}

// A program with the laser printer first and the PDF printer second.
struct SetupApp {
    TestApp app;
    FakePrinterSystem printers;
    explicit SetupApp(QList<PrinterInfo> installed = {FakePrinterSystem::laser(),
                                                      FakePrinterSystem::pdf()}) {
        printers.installed = installed;
        app.ctx.printers = &printers;
        app.start();
    }
    void set(const QString& key, const QString& value) {
        app.settings->setValue("Zelvano", "Setting", key, value);
    }

    // Opens "Настройка..." from the menu, runs `inside` while the window is open, then closes
    // it with its close box unless `inside` closed it.
    void withSetup(const std::function<void(frmSetup*)>& inside) {
        bool opened = false;
        answerNextModal([&](QWidget* modal) {
            auto* setup = qobject_cast<frmSetup*>(modal);
            opened = setup != nullptr;
            if (setup)
                inside(setup);
            if (modal->isVisible())
                modal->close();
        });
        app.menu("mnuToolsSetup");
        QVERIFY2(opened, "the settings window did not open");
    }

    // Clicks "Изменить" and runs `inside` on the choice window while it is open; closes it
    // with its close box unless `inside` closed it. False when no choice window opened.
    static bool withChoice(frmSetup* setup, const std::function<void(frmSetupPrinter*)>& inside) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* choice = qobject_cast<frmSetupPrinter*>(QApplication::activeModalWidget());
            if (!choice)
                return;
            opened = true;
            inside(choice);
            if (choice->isVisible())
                choice->close();
        });
        QTest::mouseClick(setup->cmbChange, Qt::LeftButton);
        QApplication::processEvents();
        return opened;
    }
};

struct Shown {
    QString device, port, driver, copies;
};
Shown shown(frmSetup* s) {
    return {s->lblDeviceName->text(), s->lblDriverPort->text(), s->lblDriverName->text(),
            s->txtPrintCount->text()};
}

} // namespace

class tst_setup : public QObject {
    Q_OBJECT
private slots:
    // The window opens modally over the main window and shows the stored printer with its
    // port and driver when it is installed (whatever the case of the stored name), and makes
    // it the current printer. While none has been chosen it shows the printer printing takes:
    // the default queue, else the PDF printer, whose line says where it saves. A printer it
    // cannot find it says so once.
    void showsTheStoredPrinter_data() {
        QTest::addColumn<QString>("name"); // "-" = never chosen
        QTest::addColumn<bool>("laserIsDefault");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("current");
        const PrinterInfo laser = FakePrinterSystem::laser();
        const QString none = "Не могу получить сведения";
        const QString pdfPort = "Файл PDF, папка выбирается при печати";
        QTest::newRow("installed")
            << laser.deviceName << false << laser.deviceName << laser.port << laser.driverName << 0;
        QTest::newRow("other case") << "hp laserjet 1020" << false << "hp laserjet 1020"
                                    << laser.port << laser.driverName << 0;
        QTest::newRow("pdf printer") << "PDF" << true << "PDF" << pdfPort << "Zelvano PDF" << 1;
        QTest::newRow("not installed") << "Epson FX" << true << "Epson FX" << none << "" << -1;
        QTest::newRow("never chosen, default queue")
            << "-" << true << laser.deviceName + " (по умолчанию)" << laser.port << laser.driverName
            << 0;
        QTest::newRow("never chosen, no default queue")
            << "-" << false << "PDF (по умолчанию)" << pdfPort << "Zelvano PDF" << 1;
    }
    void showsTheStoredPrinter() {
        QFETCH(QString, name);
        QFETCH(bool, laserIsDefault);
        QFETCH(QString, device);
        QFETCH(QString, port);
        QFETCH(QString, driver);
        QFETCH(int, current);
        SetupApp s;
        s.printers.installed[0].isDefault = laserIsDefault;
        if (name != "-")
            s.set("Printer", name);
        Shown seen;
        QWidget* owner = nullptr;
        bool modal = false;
        s.withSetup([&](frmSetup* w) {
            seen = shown(w);
            owner = w->parentWidget();
            modal = w->isModal();
        });
        QCOMPARE(seen.device, device);
        QCOMPARE(seen.port, port);
        QCOMPARE(seen.driver, driver);
        QCOMPARE(s.printers.currentPrinter(), current);
        QCOMPARE(owner, s.app.main);
        QVERIFY(modal);
        QVERIFY(s.app.dialogs.asked.isEmpty());
        // Showing the printer stores nothing.
        QCOMPARE(stored(s.app, "Printer"), name == "-" ? "<none>" : name);
    }

    // The PDF printer's line names the folder it proposes, where the printer system has one.
    void pdfPortNamesItsFolder() {
        struct FolderPrinters : FakePrinterSystem {
            QString pdfFolder() const override { return "/home/buh/Документы"; }
        };
        FolderPrinters printers;
        QCOMPARE(printers.portText(FakePrinterSystem::pdf()),
                 "Файл PDF, по умолчанию в папке /home/buh/Документы");
        QCOMPARE(printers.portText(FakePrinterSystem::laser()), FakePrinterSystem::laser().port);
    }

    // "Да" stores the copies as typed; the close box and Esc store nothing.
    void storesCopiesOnlyOnYes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Да") << "yes"
                            << "12";
        QTest::newRow("close box") << "close"
                                   << "4";
        QTest::newRow("Esc") << "esc"
                             << "4";
    }
    void storesCopiesOnlyOnYes() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        SetupApp s;
        s.set("Copy", "4");
        QString before;
        s.withSetup([&](frmSetup* w) {
            before = w->txtPrintCount->text();
            w->txtPrintCount->selectAll();
            // Only digits go in.
            QTest::keyClicks(w->txtPrintCount, "1x2");
            if (how == "yes")
                QTest::mouseClick(w->cmbOk, Qt::LeftButton);
            else if (how == "esc")
                QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(before, "4");
        QCOMPARE(stored(s.app, "Copy"), expected);
    }

    // "Бланк" starts on the older layout; today's form is stored by "Да" only, and printing
    // then assembles the orders for it. A line under it says that orders to the budget are
    // printed on today's form whatever is chosen.
    void formChoice() {
        SetupApp s;
        QCOMPARE(PrintSettings::formLayout(*s.app.settings), FormLayout::Older);
        s.withSetup([&](frmSetup* w) {
            auto* note = w->findChild<QLabel*>("lblFormBudget");
            QVERIFY(note);
            QVERIFY(note->isVisible());
            QCOMPARE(note->text(), "Платежи в бюджет печатаются на действующем бланке 0401060: в "
                                   "прежнем нет полей 101, 104–109 и 22.");
            QCOMPARE(w->cbForm->currentText(), "Прежний бланк программы");
            w->cbForm->setCurrentIndex(1);
            QCOMPARE(w->cbForm->currentText(), "Форма 0401060 (Положение Банка России № 762-П)");
        });
        QCOMPARE(stored(s.app, "Form"), "<none>");
        s.withSetup([&](frmSetup* w) {
            w->cbForm->setCurrentIndex(1);
            QTest::mouseClick(w->cmbOk, Qt::LeftButton);
        });
        QCOMPARE(stored(s.app, "Form"), "0401060");
        QCOMPARE(PrintSettings::formLayout(*s.app.reopenSettings()), FormLayout::Current);
        s.withSetup([&](frmSetup* w) { QCOMPARE(w->cbForm->currentIndex(), 1); });
    }

    // A number of copies that is none (empty, zero) is not stored: the user is told, and the
    // window stays open with the text to correct.
    void refusesNoCopies_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("zeros") << "000";
    }
    void refusesNoCopies() {
        QFETCH(QString, typed);
        SetupApp s;
        s.set("Copy", "2");
        bool stillOpen = false;
        bool focused = false;
        s.withSetup([&](frmSetup* w) {
            w->txtPrintCount->setText(typed);
            QTest::mouseClick(w->cmbOk, Qt::LeftButton);
            stillOpen = w->isVisible();
            focused = w->focusWidget() == w->txtPrintCount;
        });
        QVERIFY(stillOpen);
        QVERIFY(focused);
        QCOMPARE(s.app.dialogs.asked.size(), 1);
        QCOMPARE(s.app.dialogs.asked[0].title, "Внимание");
        QCOMPARE(stored(s.app, "Copy"), "2");
    }

    // The choice window opens on the first installed printer even when the second is the
    // stored one, and says so in the status line while it is open. Selecting a printer makes
    // it current at once and shows its driver and port; only "Ок" stores its name.
    void choiceOpensOnTheFirstPrinter_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("closed without Ок") << false << "PDF";
        QTest::newRow("Ок") << true << "HP LaserJet 1020";
    }
    void choiceOpensOnTheFirstPrinter() {
        QFETCH(bool, ok);
        QFETCH(QString, storedAfter);
        SetupApp s;
        s.set("Printer", "PDF");
        const PrinterInfo laser = FakePrinterSystem::laser();
        QStringList items;
        int first = -2;
        QString firstDriver, firstPort, status, pdfDriver, pdfPort;
        QList<int> currentAtOpen, currentWhileChoosing;
        Shown after;
        bool opened = false;
        s.withSetup([&](frmSetup* w) {
            opened = SetupApp::withChoice(w, [&](frmSetupPrinter* c) {
                for (int i = 0; i < c->cbName->count(); ++i)
                    items << c->cbName->itemText(i);
                first = c->cbName->currentIndex();
                firstDriver = c->lblDriverName->text();
                firstPort = c->lblPort->text();
                status = s.app.main->statusText();
                currentAtOpen = s.printers.madeCurrent;
                c->cbName->setCurrentIndex(1);
                pdfDriver = c->lblDriverName->text();
                pdfPort = c->lblPort->text();
                c->cbName->setCurrentIndex(0);
                currentWhileChoosing = s.printers.madeCurrent;
                if (ok)
                    QTest::mouseClick(c->cmbOk, Qt::LeftButton);
            });
            after = shown(w);
        });
        QVERIFY(opened);
        QCOMPARE(items, (QStringList{laser.deviceName, "PDF"}));
        QCOMPARE(first, 0);
        QCOMPARE(firstDriver, laser.driverName);
        QCOMPARE(firstPort, laser.port);
        QCOMPARE(pdfDriver, "Zelvano PDF");
        QCOMPARE(pdfPort, "Файл PDF, папка выбирается при печати");
        QCOMPARE(status, "Выберите принтер для печати");
        // Made current: the stored printer by the settings window, the first one by the
        // choice window as it opens, then each one selected.
        QCOMPARE(currentAtOpen.first(), 1);
        QCOMPARE(currentAtOpen.last(), 0);
        QCOMPARE(currentWhileChoosing.mid(currentAtOpen.size()), (QList<int>{1, 0}));
        QCOMPARE(stored(s.app, "Printer"), storedAfter);
        // The settings window shows the stored printer again, and the status line is empty.
        QCOMPARE(after.device, storedAfter);
        QCOMPARE(after.port, ok ? laser.port : QString("Файл PDF, папка выбирается при печати"));
        QCOMPARE(s.app.main->statusText(), QString());
    }

    // Copies typed before choosing a printer are not lost by the choice.
    void choiceKeepsTypedCopies() {
        SetupApp s;
        QString copies;
        s.withSetup([&](frmSetup* w) {
            w->txtPrintCount->setText("5");
            SetupApp::withChoice(w, [](frmSetupPrinter*) {});
            copies = w->txtPrintCount->text();
        });
        QCOMPARE(copies, "5");
    }

    // With no printer installed "Изменить" says so and opens no choice window.
    void changeWithoutPrinters() {
        SetupApp s(QList<PrinterInfo>{});
        bool opened = true;
        Shown seen;
        s.withSetup([&](frmSetup* w) {
            opened = SetupApp::withChoice(w, [](frmSetupPrinter*) {});
            seen = shown(w);
        });
        QVERIFY(!opened);
        QCOMPARE(s.app.dialogs.asked.size(), 1);
        QCOMPARE(s.app.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(s.app.dialogs.asked[0].title, "Внимание");
        QCOMPARE(s.app.dialogs.asked[0].text, NoPrinter);
        QCOMPARE(seen.port, "Не могу получить сведения");
    }

    // The choice window's own load says the same when it finds no printer, and leaves its
    // list empty.
    void choiceLoadWithoutPrinters() {
        SetupApp s(QList<PrinterInfo>{});
        frmSetupPrinter choice(s.app.ctx, s.app.main);
        choice.load();
        QCOMPARE(s.app.dialogs.texts(), QStringList{NoPrinter});
        QCOMPARE(choice.cbName->count(), 0);
        QCOMPARE(choice.lblDriverName->text(), "Нет данных");
        QCOMPARE(choice.lblPort->text(), "Нет данных");
        // "Ок" with nothing to choose keeps what was stored.
        s.set("Printer", "HP LaserJet 1020");
        QTest::mouseClick(choice.cmbOk, Qt::LeftButton);
        QCOMPARE(stored(s.app, "Printer"), "HP LaserJet 1020");
    }
};

QTEST_MAIN(tst_setup)
#include "tst_setup.moc"
