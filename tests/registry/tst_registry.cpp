// The registry of payment orders driven through the main window: the parameters dialog, the
// orders it lists for a period and an organisation, the window's columns, and its printing on
// the configured printer, with the progress of a long registry and the built-in PDF printer.
#include "FakePrinterSystem.h"
#include "PdfCheck.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/OpenForms.h"
#include "app/WindowRegistry.h"
#include "data/RowKey.h"
#include "orders/OrderRecords.h"
#include "orders/PaymentRecords.h"
#include "printing/QtPrinterSystem.h"
#include "registry/frmRegistry.h"
#include "registry/frmRegistrySet.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

const QString nb = QString(QChar(0x00A0));
const QString NotInstalled = QStringLiteral("На вашем компьютере указанный принтер недоступен\n"
                                            "Воспользуйтесь командой Настройки.");
const QString AllOf2026 = QStringLiteral("Реестр документов: Все организации с 1 января 2026 г. "
                                         "по 31 декабря 2026 г.");

enum : qint64 { Romashka = 1, Lyutik = 2, Sidorov = 3, Berezka = 4, Missing = 99 };

qint64 add(TestApp& app, const QString& table, const QVariantMap& values) {
    const qint64 id = app.db.insert(table, values).valueOr(-1);
    if (id < 0)
        qFatal("fixture insert into %s failed", qPrintable(table));
    return id;
}

qint64 addPayment(TestApp& app, qint64 number, qint64 contractor, const QString& date,
                  double sum = 100, const QString& purpose = "Оплата", int marked = 0) {
    return add(app, "payment",
               {{"number", number},
                {"id_org", contractor},
                {"data_plat", date},
                {"sum", sum},
                {"commenting", purpose},
                {"isdelete", marked}});
}

// Contractors (Сидоров marked for deletion) and orders of 2026 and around it; the numbers say
// which order a row is.
void fill(TestApp& app) {
    add(app, "contractor", {{"name", "ООО Ромашка"}});
    add(app, "contractor", {{"name", "АО Лютик"}});
    add(app, "contractor", {{"name", "ИП Сидоров"}, {"isdelete", 1}});
    add(app, "contractor", {{"name", "Березка"}});
    addPayment(app, 1, Romashka, "2026-01-01", 1234.5, "Оплата по счету 1");
    addPayment(app, 2, Lyutik, "2026-12-31", 100, "  Первая строка\r\nвторая строка  ");
    addPayment(app, 3, Romashka, "2026-03-10", 100, "Помеченное", 1);
    addPayment(app, 4, Romashka, "2025-12-31");
    addPayment(app, 5, Sidorov, "2026-06-01");
    addPayment(app, 6, Missing, "2026-06-02");
    addPayment(app, 7, Romashka, "2026-06-01");
}

struct RegistryApp {
    TestApp app;
    RegistryApp() {
        app.start();
        fill(app);
    }
    frmRegistry* window() const { return app.windows.find<frmRegistry>("frmRegistry"); }
};

// Answers the parameters dialog: sets the period (when given) and the organisation by its
// text (when given), then presses "Ok".
void answerParameters(const QDate& from, const QDate& to, const QString& organisation = {}) {
    answerNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<frmRegistrySet*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        if (from.isValid())
            dialog->cldBeginning->setDate(from);
        if (to.isValid())
            dialog->cldEnd->setDate(to);
        if (!organisation.isEmpty())
            dialog->cbName->setCurrentIndex(dialog->cbName->findText(organisation));
        QVERIFY(pressButton(dialog, "cmbOk"));
    });
}

frmRegistry* list(TestApp& app, const QDate& from = {}, const QDate& to = {},
                  const QString& organisation = {}) {
    answerParameters(from, to, organisation);
    app.menu("mnuRegistryAccount");
    return app.windows.find<frmRegistry>("frmRegistry");
}

QStringList column(ListView* list, int c) {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->text(r, c);
    return texts;
}

QStringList rowTexts(ListView* list, int row) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->text(row, c);
    return texts;
}

void clickPrint(frmRegistry* w) {
    QTest::mouseClick(control<QToolBar>(w, "tb")->widgetForAction(w->tbPrint), Qt::LeftButton);
    QApplication::processEvents();
}

void usePrinter(TestApp& app, const QString& name) {
    app.settings->setValue("Zelvano", "Setting", "Printer", name);
}

// Watches for the registry's progress dialog while printing; cancels it when asked to.
struct ProgressWatch {
    QTimer timer;
    QString title;
    QString label;
    int maximum = -1;
    explicit ProgressWatch(bool cancel) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, cancel] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            label = dialog->labelText();
            maximum = dialog->maximum();
            timer.stop();
            if (cancel)
                dialog->cancel();
        });
        timer.start();
    }
};

} // namespace

class tst_registry : public QObject {
    Q_OBJECT
private slots:
    // The dialog offers "Все организации" and the unmarked contractors by name, the whole
    // current year, "Ok" as its default button; Esc closes it and lists nothing.
    void parametersDialog() {
        RegistryApp r;
        QStringList items, keys;
        QString title;
        QDate from, to;
        bool okDefault = false, ticked = false, tickable = true;
        bool flagWhileOpen = false;
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<frmRegistrySet*>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            for (int i = 0; i < dialog->cbName->count(); ++i) {
                items << dialog->cbName->itemText(i);
                keys << dialog->cbName->itemData(i).toString();
            }
            QCOMPARE(dialog->cbName->currentIndex(), 0);
            from = dialog->cldBeginning->date();
            to = dialog->cldEnd->date();
            okDefault = control<QPushButton>(dialog, "cmbOk")->isDefault();
            ticked = dialog->chkAccount->isChecked();
            tickable = dialog->chkAccount->isEnabled();
            flagWhileOpen = r.app.openForms.isOpen("frmRegistrySet");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        r.app.menu("mnuRegistryAccount");

        QCOMPARE(title, "Выбор параметров реестра");
        QCOMPARE(items, (QStringList{"Все организации", "АО Лютик", "Березка", "ООО Ромашка"}));
        QCOMPARE(keys, (QStringList{"id0", "id2", "id4", "id1"}));
        QCOMPARE(from, QDate(2026, 1, 1));
        QCOMPARE(to, QDate(2026, 12, 31));
        QVERIFY(okDefault);
        QVERIFY(ticked);
        QVERIFY(!tickable);
        QVERIFY(flagWhileOpen);
        QVERIFY(!r.app.openForms.isOpen("frmRegistrySet"));
        QVERIFY(!r.window());
        QVERIFY(r.app.dialogs.asked.isEmpty());
    }

    // Which orders a period and an organisation list, in date order with running numbers.
    void listing_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("caption");
        // Both ends of the year included, the marked order left out; the order of a marked
        // contractor and the one whose contractor is missing are listed.
        QTest::newRow("all, default period")
            << QDate() << QDate() << QString() << QStringList{"1", "5", "7", "6", "2"} << AllOf2026;
        QTest::newRow("one contractor")
            << QDate() << QDate() << "ООО Ромашка" << QStringList{"1", "7"}
            << "Реестр документов: ООО Ромашка с 1 января 2026 г. по 31 декабря 2026 г.";
        QTest::newRow("one day") << QDate(2026, 6, 1) << QDate(2026, 6, 1) << QString()
                                 << QStringList{"5", "7"}
                                 << "Реестр документов: Все организации с 1 июня 2026 г. по 1 "
                                    "июня 2026 г.";
        QTest::newRow("beginning after the end")
            << QDate(2026, 12, 31) << QDate(2026, 1, 1) << QString() << QStringList{}
            << "Реестр документов: Все организации с 31 декабря 2026 г. по 1 января 2026 г.";
        QTest::newRow("contractor without orders")
            << QDate() << QDate() << "Березка" << QStringList{}
            << "Реестр документов: Березка с 1 января 2026 г. по 31 декабря 2026 г.";
    }
    void listing() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, organisation);
        QFETCH(QStringList, numbers);
        QFETCH(QString, caption);
        RegistryApp r;
        frmRegistry* w = list(r.app, from, to, organisation);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(column(w->lvRegistry, 3), numbers);
        QStringList ordinals;
        for (int i = 1; i <= numbers.size(); ++i)
            ordinals << QString::number(i);
        QCOMPARE(column(w->lvRegistry, 0), ordinals);
        QVERIFY(w->lvRegistry->isVisible());
        QCOMPARE(r.app.main->workspace()->activeSubWindow(), w->subWindow());
        QVERIFY(r.app.dialogs.asked.isEmpty());
    }

    // The texts of each column and the row keys.
    void rowContents() {
        RegistryApp r;
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        ListView* lv = w->lvRegistry;
        QCOMPARE(lv->columns(), (QStringList{"№ п/п", "Дата", "Тип документа", "Номер", "Сумма",
                                             "Контрагент", "Дополнительные сведения"}));
        QCOMPARE(lv->rowCount(), 5);
        QCOMPARE(rowTexts(lv, 0),
                 (QStringList{"1", "01.01.2026", "Плат.п.", "1", "1" + nb + "234,50", "ООО Ромашка",
                              "Оплата по счету 1"}));
        QCOMPARE(lv->rowKey(0), "id1");
        QCOMPARE(rowTexts(lv, 1).at(5), "ИП Сидоров");
        QCOMPARE(rowTexts(lv, 3).at(5), "");
        // A purpose of two lines on one line, without its surrounding blanks.
        QCOMPARE(rowTexts(lv, 4), (QStringList{"5", "31.12.2026", "Плат.п.", "2", "100,00",
                                               "АО Лютик", "Первая строка вторая строка"}));
        QCOMPARE(lv->rowKey(4), "id2");
        const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
        QCOMPARE(lv->listModel()->columnAlignment(1), centre);
        QCOMPARE(lv->listModel()->columnAlignment(3), centre);
        QVERIFY(lv->listModel()->columnAlignment(4) & Qt::AlignRight);
        QVERIFY(lv->listModel()->columnAlignment(5) & Qt::AlignLeft);
    }

    // A long registry is numbered through to its last row, wherever the list is scrolled, and
    // its rows are found by their keys.
    void longRegistry() {
        RegistryApp r;
        QVERIFY(r.app.db.transaction());
        for (int i = 0; i < 1000; ++i)
            addPayment(r.app, 1000 + i, Lyutik, "2026-07-01");
        QVERIFY(r.app.db.commit());
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        ListView* lv = w->lvRegistry;
        QCOMPARE(lv->rowCount(), 1005);
        QCOMPARE(lv->selectedKey(), "id1");
        lv->selectLastAndScroll();
        QApplication::processEvents();
        QCOMPARE(rowTexts(lv, 1004), (QStringList{"1005", "31.12.2026", "Плат.п.", "2", "100,00",
                                                  "АО Лютик", "Первая строка вторая строка"}));
        // The orders of 1 July come after those of 2 June and before the last, in id order.
        QCOMPARE(rowTexts(lv, 4).mid(0, 4), (QStringList{"5", "01.07.2026", "Плат.п.", "1000"}));
        QCOMPARE(rowTexts(lv, 503).mid(0, 4),
                 (QStringList{"504", "01.07.2026", "Плат.п.", "1499"}));
        QVERIFY(lv->selectByKey("id507"));
        QCOMPARE(lv->selectedRow(), 503);
        QCOMPARE(column(lv, 0).last(), "1005");
        QVERIFY(r.app.dialogs.asked.isEmpty());
    }

    // The list is the period as it was listed: an order added and two marked meanwhile, by
    // this program and by another one on the same database, change neither its count nor its
    // rows, whichever of them were read already, and the print holds exactly the listed rows.
    // The dialog run again lists the period as it now is.
    void snapshotWhileOrdersChange() {
        RegistryApp r;
        r.app.printers.installed = {FakePrinterSystem::laser()};
        usePrinter(r.app, "HP LaserJet 1020");
        QVERIFY(r.app.db.transaction());
        QStringList julyNumbers;
        for (int i = 0; i < 300; ++i) {
            addPayment(r.app, 1000 + i, Lyutik, "2026-07-01");
            julyNumbers << QString::number(1000 + i);
        }
        QVERIFY(r.app.db.commit());
        const QStringList listed = QStringList{"1", "5", "7", "6"} + julyNumbers + QStringList{"2"};
        const auto idOfNumber = [&r](int number) {
            return r.app.db.scalar("SELECT id FROM payment WHERE number = ?", {number})
                .value()
                .toLongLong();
        };
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        ListView* lv = w->lvRegistry;
        QApplication::processEvents();
        QCOMPARE(lv->rowCount(), listed.size());
        QCOMPARE(lv->text(0, 3), "1");

        // An order early in the period and a mark through the program's own connection, as the
        // journal makes them; another mark by a second program, further down the list.
        PaymentOrder order;
        order.number = 77;
        order.idOrg = Romashka;
        order.date = QDate(2026, 3, 1);
        order.sum = Money::fromReal(5);
        order.commenting = "Добавлено после";
        QVERIFY(PaymentRecords::insert(r.app.db, order).ok());
        QVERIFY(OrderRecords::markDeleted(r.app.db, idOfNumber(1100)).ok());
        {
            Database other;
            QVERIFY(other.open(r.app.location, r.app.folder()).ok());
            QVERIFY(OrderRecords::markDeleted(other, idOfNumber(1250)).ok());
        }

        QCOMPARE(lv->rowCount(), listed.size());
        QCOMPARE(column(lv, 3), listed);
        lv->selectLastAndScroll();
        QApplication::processEvents();
        QCOMPARE(rowTexts(lv, listed.size() - 1).mid(0, 4),
                 (QStringList{QString::number(listed.size()), "31.12.2026", "Плат.п.", "2"}));
        QVERIFY(lv->selectByKey(RowKey::fromId(idOfNumber(1250))));
        QCOMPARE(lv->selectedRow(), 4 + 250);

        clickPrint(w);
        QVERIFY(r.app.dialogs.asked.isEmpty());
        QCOMPARE(r.app.printers.jobs.size(), 1);
        QVERIFY(r.app.printers.jobs.first()->finished);
        // Each row's number follows its type.
        const QStringList texts = r.app.printers.lastJobTexts();
        QStringList printed;
        for (qsizetype i = 0; i + 1 < texts.size(); ++i)
            if (texts[i] == "Плат.п.")
                printed << texts[i + 1];
        QCOMPARE(printed, listed);
        QVERIFY(texts.contains(QString::number(listed.size())));
        QVERIFY(!texts.contains(QString::number(listed.size() + 1)));

        w = list(r.app);
        QStringList now = listed;
        now.removeOne("1100");
        now.removeOne("1250");
        now.insert(1, "77");
        QCOMPARE(column(w->lvRegistry, 3), now);
    }

    // Running the dialog again refills the open window with the new choice and caption.
    void reuseAndRefill() {
        RegistryApp r;
        QPointer<frmRegistry> first = list(r.app);
        QVERIFY(first);
        frmRegistry* second = list(r.app, {}, {}, "ООО Ромашка");
        QCOMPARE(second, first.data());
        QCOMPARE(column(second->lvRegistry, 3), (QStringList{"1", "7"}));
        QVERIFY(second->windowTitle().contains("ООО Ромашка"));
        QCOMPARE(r.app.main->workspace()->subWindowList().size(), 1);
    }

    // A fresh installation shows every column at its first-start width, its whole caption at
    // least; widths the user set come back the next time the window opens, and so does its
    // placement.
    void columnWidthsRestored() {
        RegistryApp r;
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(w->lvRegistry->columnWidthTwips(c),
                     w->lvRegistry->firstStartWidthsTwips().at(c));
            QVERIFY(w->lvRegistry->columnWidth(c) >= w->lvRegistry->header()->sectionSizeHint(c));
        }
        const int widths[7] = {600, 1200, 900, 800, 1500, 3000, 6000};
        for (int c = 0; c < 7; ++c)
            w->lvRegistry->setColumnWidthTwips(c, widths[c]);
        QVERIFY(w->unload());
        QApplication::processEvents();
        QVERIFY(!r.window());
        QVERIFY(!r.app.openForms.isOpen("frmRegistry"));
        QCOMPARE(r.app.settings->value("Zelvano\\Window\\frmRegistry", "ColumnWidth", "6"), "3000");

        w = list(r.app);
        QVERIFY(w);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(w->lvRegistry->columnWidthTwips(c), widths[c]);
    }

    // The list is printed as it stands, on landscape A4, monochrome, with the printer's own
    // copies whatever the settings say.
    void printsTheListedRows() {
        RegistryApp r;
        r.app.printers.installed = {FakePrinterSystem::pdf(), FakePrinterSystem::laser()};
        usePrinter(r.app, "hp laserjet 1020");
        r.app.settings->setValue("Zelvano", "Setting", "Copy", "3");
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        const int listedBefore = r.app.printers.listed;
        clickPrint(w);

        QVERIFY(r.app.dialogs.asked.isEmpty());
        // One print command asks for the printers once.
        QCOMPARE(r.app.printers.listed - listedBefore, 1);
        QCOMPARE(r.app.printers.madeCurrent, QList<int>{1});
        QCOMPARE(r.app.printers.jobs.size(), 1);
        const FakePrinterSystem::Job& job = *r.app.printers.jobs.first();
        QCOMPARE(job.printer, 1);
        QVERIFY(job.finished);
        QCOMPARE(job.settings.orientation, QPageLayout::Landscape);
        QCOMPARE(job.settings.paper, QPageSize::A4);
        QVERIFY(job.settings.monochrome);
        QVERIFY(!job.settings.copies.has_value());
        const QStringList texts = r.app.printers.lastJobTexts();
        QVERIFY(texts.contains(AllOf2026));
        QVERIFY(texts.contains("Страница: 1"));
        QVERIFY(texts.contains("Первая строка вторая строка"));
        QVERIFY(texts.contains("1" + nb + "234,50"));
        QCOMPARE(texts.count("Плат.п."), 5);
    }

    // With no printer chosen the registry goes to the built-in PDF printer (there is no default
    // queue), and the status line names the file written.
    void printsOnThePdfPrinterWhenNoneChosen() {
        RegistryApp r;
        r.app.printers.installed = {FakePrinterSystem::laser(), FakePrinterSystem::pdf()};
        r.app.printers.pdfFile = "/home/buh/Документы/Реестр документов.pdf";
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        clickPrint(w);

        QCOMPARE(r.app.dialogs.texts(), QStringList());
        QCOMPARE(r.app.printers.jobs.size(), 1);
        QCOMPARE(r.app.printers.jobs.first()->printer, 1);
        QVERIFY(r.app.printers.jobs.first()->finished);
        QCOMPARE(r.app.main->statusText(), "Сохранено: /home/buh/Документы/Реестр документов.pdf");
    }

    // The list at the keyboard: Ctrl+P prints as the button does, F5 reads the period again;
    // the rows' menu offers both with their keys.
    void keysAndMenu() {
        RegistryApp r;
        r.app.printers.installed = {FakePrinterSystem::pdf(), FakePrinterSystem::laser()};
        usePrinter(r.app, "hp laserjet 1020");
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(r.app.main));
        QCOMPARE(w->tbPrint->toolTip(), QString("Печать реестра (Ctrl+P)"));
        ListView* rows = w->lvRegistry;
        const int before = rows->rowCount();
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(r.app.printers.jobs.size(), 1);
        QVERIFY(r.app.printers.jobs.first()->finished);

        addPayment(r.app, 8, Lyutik, "2026-07-01");
        QTest::keyClick(rows, Qt::Key_F5);
        QCOMPARE(rows->rowCount(), before + 1);
        QVERIFY(column(rows, 3).contains("8"));

        QMenu* menu = openListMenu(rows);
        QVERIFY(menu);
        QCOMPARE(menuEntries(menu), (QStringList{"Печать реестра (Ctrl+P)", "Обновить (F5)"}));
        menuEntry(menu, "Печать реестра")->trigger();
        QCOMPARE(r.app.printers.jobs.size(), 2);
        menu->close();
    }

    // What stops a print, and what the user is told: nothing to print, no such printer, a
    // printer that refuses the job or fails at its end.
    void printRefusals_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("failOpen");
        QTest::addColumn<QString>("failFinish");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message"); // contained in the text
        QTest::newRow("empty registry") << true << "HP LaserJet 1020"
                                        << ""
                                        << ""
                                        << "Внимание"
                                        << "В реестре нет документов.";
        QTest::newRow("printer not installed") << false << "Epson"
                                               << ""
                                               << ""
                                               << "Внимание" << NotInstalled;
        // Neither a default queue nor the PDF printer to fall back on.
        QTest::newRow("never chosen, nothing to print on")
            << false << ""
            << ""
            << ""
            << "Внимание"
            << "На вашем компьютере нет доступного принтера";
        QTest::newRow("refused") << false << "HP LaserJet 1020"
                                 << "Принтер занят."
                                 << ""
                                 << "Ошибка"
                                 << "Принтер занят.";
        QTest::newRow("fails at the end") << false << "HP LaserJet 1020"
                                          << ""
                                          << "Нет бумаги."
                                          << "Ошибка"
                                          << "Нет бумаги.";
    }
    void printRefusals() {
        QFETCH(bool, empty);
        QFETCH(QString, printer);
        QFETCH(QString, failOpen);
        QFETCH(QString, failFinish);
        QFETCH(QString, title);
        QFETCH(QString, message);
        RegistryApp r;
        r.app.printers.installed = {FakePrinterSystem::laser()};
        r.app.printers.failOpen = failOpen;
        r.app.printers.failFinish = failFinish;
        if (!printer.isEmpty())
            usePrinter(r.app, printer);
        frmRegistry* w = empty ? list(r.app, QDate(2030, 1, 1), QDate(2030, 12, 31)) : list(r.app);
        QVERIFY(w);
        clickPrint(w);

        QCOMPARE(r.app.dialogs.asked.size(), 1);
        QCOMPARE(r.app.dialogs.asked[0].title, title);
        QVERIFY2(r.app.dialogs.asked[0].text.contains(message),
                 qPrintable(r.app.dialogs.asked[0].text));
        if (title == "Ошибка")
            QVERIFY(r.app.dialogs.asked[0].text.contains("HP LaserJet 1020"));
        for (const auto& job : r.app.printers.jobs)
            QVERIFY(!job->finished);
    }

    // A registry of many pages shows its progress; cancelling it prints nothing.
    void progressAndCancel_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("printed") << false;
        QTest::newRow("cancelled") << true;
    }
    void progressAndCancel() {
        QFETCH(bool, cancel);
        RegistryApp r;
        r.app.printers.installed = {FakePrinterSystem::laser()};
        usePrinter(r.app, "HP LaserJet 1020");
        QVERIFY(r.app.db.transaction());
        for (int i = 0; i < 200; ++i)
            addPayment(r.app, 100 + i, Lyutik, "2026-07-01");
        QVERIFY(r.app.db.commit());
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        QCOMPARE(w->lvRegistry->rowCount(), 205);

        ProgressWatch watch(cancel);
        clickPrint(w);

        // 31 rows on the first page (bottom margin 5 mm), 33 on each of the others.
        QCOMPARE(watch.title, "Печать реестра");
        QCOMPARE(watch.maximum, 7);
        QCOMPARE(watch.label, "Напечатано страниц: 0 из 7");
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(r.app.dialogs.asked.isEmpty());
        QCOMPARE(r.app.printers.jobs.size(), 1);
        QCOMPARE(r.app.printers.jobs.first()->finished, !cancel);
        if (!cancel)
            QCOMPARE(
                r.app.printers.jobs.first()->surface.ofKind(RecordingSurface::Kind::NewPage).size(),
                6);
    }

    // Through the built-in PDF printer: a three-page landscape A4 file; a cancelled registry
    // leaves no file and an older file of that name as it was.
    void pdfPrinter() {
        if (!PdfCheck::toolsAvailable())
            QSKIP("poppler-utils are not installed");
        RegistryApp r;
        ScriptedFileChooser chooser({}, true);
        QtPrinterSystem printers(chooser);
        r.app.ctx.printers = &printers;
        usePrinter(r.app, printers.printers().last().deviceName);
        QVERIFY(r.app.db.transaction());
        for (int i = 0; i < 65; ++i)
            addPayment(r.app, 100 + i, Lyutik, "2026-07-01", 10, "Оплата по договору поставки");
        QVERIFY(r.app.db.commit());
        frmRegistry* w = list(r.app);
        QVERIFY(w);
        QCOMPARE(w->lvRegistry->rowCount(), 70);

        // A file has no margins: 32 rows on the first page, 34 on the second, 4 on the third.
        chooser.answer = QDir(r.app.folder()).filePath("registry.pdf");
        clickPrint(w);
        QVERIFY(r.app.dialogs.asked.isEmpty());
        const PdfCheck::Info info = PdfCheck::info(chooser.answer);
        QVERIFY(info.valid);
        QCOMPARE(info.pages, 3);
        QVERIFY(qAbs(info.widthPt - 841.89) < 1.0);
        QVERIFY(qAbs(info.heightPt - 595.28) < 1.0);
        const QString text = PdfCheck::text(chooser.answer);
        QVERIFY(text.contains("Страница: 3"));
        QVERIFY(text.contains("Реестр документов: Все организации"));

        // Many pages, cancelled: the earlier file stays as it was and nothing else is left.
        QVERIFY(r.app.db.transaction());
        for (int i = 0; i < 200; ++i)
            addPayment(r.app, 300 + i, Lyutik, "2026-08-01");
        QVERIFY(r.app.db.commit());
        w = list(r.app);
        QFile old(chooser.answer);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        old.close();
        ProgressWatch watch(true);
        clickPrint(w);
        QCOMPARE(watch.title, "Печать реестра");
        QFile after(chooser.answer);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        QCOMPARE(QDir(r.app.folder()).entryList({"registry*"}, QDir::Files),
                 QStringList{"registry.pdf"});
        QVERIFY(r.app.dialogs.asked.isEmpty());
    }
};

QTEST_MAIN(tst_registry)
#include "tst_registry.moc"
