// Start-up, the main window's menu, opening child windows and the order of shutting down.
#include "DatabaseFiles.h"
#include "HeldLock.h"
#include "LoadedLibraries.h"
#include "ReferenceTestHelpers.h"
#include "TestSupport.h"
#include "UnwritableFolder.h"
#include "app/ChildWindow.h"
#include "app/ElidedLabel.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "orders/DatabaseMaker.h"
#include "payments/frmPayment.h"
#include "printing/LoadPaymentDocument.h"
#include "reference/frmMeInfo.h"

#include <QAction>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

namespace {

// A child window that refuses to close, as a reference window does while it chooses.
class StubbornWindow : public ChildWindow {
public:
    // The fixed name frmBank is the key under which the refusal test later finds this window in
    // openForms.
    explicit StubbornWindow(AppContext& ctx) : ChildWindow(ctx, "frmBank", {}) {}
    // Public so that a test can first have the close refused and then, by setting it to false, let
    // the same window go.
    bool stubborn = true;

protected:
    bool canUnload() override { return !stubborn; }
};

// The visible items of a menu, separators as "-".
QStringList visibleItems(QMenu* menu) {
    // Hidden entries are dropped before separators are translated, so a hidden separator leaves no
    // "-" behind. A submenu counts as one item under its own title: mnuFile yields
    // "Администрирование", "-", "Выход", and the submenu's entries have to be read from mnuAdmin.
    QStringList items;
    for (QAction* a : menu->actions())
        if (a->isVisible())
            items << (a->isSeparator() ? QString("-") : a->text());
    return items;
}

} // namespace

class tst_mainwindow : public QObject {
    Q_OBJECT
private slots:
    // A start reads no image: Qt loads every image format plugin for the first one, which
    // would be the style's icon of the menu bar's overflow button. The button still shows
    // that icon when drawn. First of the tests, before anything in this process reads an image.
    void startReadsNoImage() {
        TestApp app(TestApp::DemoDatabase);
        QVERIFY(app.start());
        QApplication::processEvents();
        QVERIFY(app.main->isVisible());
        QVERIFY(!IsLibraryLoaded("/imageformats/"));

        auto* overflow = app.main->menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
        QVERIFY(overflow);
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        const QImage expected =
            style->baseStyle()
                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, overflow)
                .pixmap(16, 16)
                .toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(overflow->icon().pixmap(16, 16).toImage(), expected);
        QVERIFY(!overflow->icon().availableSizes().isEmpty());
    }

    void failedStart_data() {
        QTest::addColumn<QString>("kind");
        // Damage is found by the file's check, which runs once the window is shown.
        QTest::addColumn<bool>("refusedWhenShown");
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("random bytes") << "random" << false;
        QTest::newRow("empty SQLite file") << "emptysqlite" << false;
        QTest::newRow("damaged page") << "damaged" << true;
    }
    void failedStart() {
        QFETCH(QString, kind);
        QFETCH(bool, refusedWhenShown);
        TestApp app(TestApp::NoDatabase);
        const QString path = app.databasePath();
        if (kind == "random") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i)
                bytes.append(char((i * 7919 + 13) % 251));
            f.write(bytes);
        } else if (kind == "emptysqlite") {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "maker");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(db.exec("CREATE TABLE other (x INTEGER)").lastError().type() ==
                    QSqlError::NoError);
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("maker");
        } else if (kind == "damaged") {
            QVERIFY(makeDamagedDemo(path, "page"));
        }
        const QByteArray before = fileHash(path);
        const QDateTime mtime = QFileInfo(path).lastModified();

        // The main window is shown only after the user has read both messages, unless the
        // check found the damage: it runs while the window is shown already.
        bool shownDuringMessages = false;
        app.dialogs.onMessage = [&](const ScriptedDialogs::Asked&) {
            shownDuringMessages = shownDuringMessages || app.ctx.mainWindow->isVisible();
        };
        MainWindow* main = app.start();
        QVERIFY(main->isVisible());
        if (refusedWhenShown)
            QTRY_COMPARE(app.dialogs.asked.size(), 2);
        QCOMPARE(shownDuringMessages, refusedWhenShown);
        QVERIFY(!app.db.isOpen());

        QCOMPARE(app.dialogs.asked.size(), 2);
        const auto& critical = app.dialogs.asked[0];
        QCOMPARE(critical.icon, Dialogs::Icon::Critical);
        QCOMPARE(critical.title, QString("Критическая ошибка"));
        QVERIFY2(QRegularExpression("^-?\\d+: \\r\\n.+ mMain\\.Main$",
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(critical.text)
                     .hasMatch(),
                 qPrintable(critical.text));
        if (kind == "damaged")
            QVERIFY2(critical.text.contains("База данных повреждена: "), qPrintable(critical.text));
        const auto& info = app.dialogs.asked[1];
        QCOMPARE(info.icon, Dialogs::Icon::Information);
        QCOMPARE(info.title, QString("Информация пользователю"));
        QCOMPARE(info.text.count('\n'), 2);
        QVERIFY(info.text.contains("support@zelvano.example"));

        if (kind == "missing") {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QCOMPARE(fileHash(path), before);
            QCOMPARE(QFileInfo(path).lastModified(), mtime);
        }
    }

    // A database another program holds locked is busy, not damaged: after the driver's wait
    // the start says so, and once the lock is gone the file opens as before.
    void lockedDatabaseIsBusy() {
        TestApp app;
        // The lock must be held before the start, since the start is what runs into it.
        HeldLock lock(app.location, app.databasePath());
        QVERIFY(lock.held());
        const QByteArray before = fileHash(app.databasePath());
        QElapsedTimer waited;
        waited.start();
        app.start();
        // Qt's SQLite driver waits 5000 ms by default for a locked file. The bound of 4500 leaves
        // some slack for timers, yet still fails if the start gives up at once.
        QVERIFY2(waited.elapsed() >= 4500, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(app.dialogs.asked.size(), 2);
        QCOMPARE(app.dialogs.asked[0].title, QString("Критическая ошибка"));
        QCOMPARE(app.dialogs.asked[0].text,
                 QString("3045: \r\nБаза данных занята другой программой. Повторите попытку "
                         "позже. mMain.Main"));
        QVERIFY(!app.db.isOpen());
        lock.release();
        QCOMPARE(fileHash(app.databasePath()), before);
        // Opening through the same app object shows that the busy start left nothing behind that
        // would block a later attempt.
        QVERIFY(app.openDatabase());
    }

    // A folder the program cannot write: said once at the start; the orders are listed and
    // prepared for printing, and a save is refused as for a server role without the right.
    void readOnlyFolderBrowsesButCannotSave() {
        TestApp app(TestApp::DemoDatabase);
        if (app.onServer())
            QSKIP("the folder of a database file");
        const QByteArray before = fileHash(app.databasePath());
        UnwritableFolder unwritable(app.folder());
        if (!unwritable.unwritable())
            QSKIP("this user can write to the folder whatever is done to it");

        QVERIFY(app.start());
        QVERIFY(app.db.isOpen());
        QCOMPARE(app.dialogs.asked.size(), 1);
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Warning);
        QVERIFY2(
            app.dialogs.asked[0].text.startsWith("Папка базы данных доступна только для чтения: '" +
                                                 QDir::toNativeSeparators(app.folder()) + "'"),
            qPrintable(app.dialogs.asked[0].text));

        // Browsing: the journal lists the orders of its interval.
        app.menu("mnuMagazineAccount");
        auto* journal = app.windows.find<frmPayment>("frmPayment");
        QVERIFY(journal);
        QVERIFY(control<ListView>(journal, "lvTable")->rowCount() > 0);
        // Printing reads only: the first order is assembled for its form.
        const qint64 first = app.db.scalar("SELECT min(id) FROM payment").value().toLongLong();
        const auto document = LoadPaymentDocument(app.db, first);
        QVERIFY2(document && document.value(), qPrintable(document.error().description));

        // Saving: refused with the text, the window keeps the typing.
        const QList<QVariantList> rows = ref::rows(app.db, "SELECT * FROM org_info");
        app.menu("mnuToolsInfo");
        auto* details = app.windows.find<frmMeInfo>("frmMeInfo");
        QVERIFY(details);
        control<QLineEdit>(details, "txt(0)")->setText("Другое название");
        QTest::mouseClick(control<QPushButton>(details, "cmbOk"), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(app.dialogs.texts().mid(1), QStringList{Database::PermissionDeniedText});
        QVERIFY(app.windows.find<frmMeInfo>("frmMeInfo"));
        QCOMPARE(control<QLineEdit>(details, "txt(0)")->text(), QString("Другое название"));
        QCOMPARE(ref::rows(app.db, "SELECT * FROM org_info"), rows);
        QCOMPARE(fileHash(app.databasePath()), before);
    }

    // A save made while the file's check still runs waits for it and then goes through, and
    // the cursor is the user's own again.
    void saveWhileTheCheckRunsWaits() {
        TestApp app(TestApp::NoDatabase);
        if (app.onServer())
            QSKIP("the check of a database file");
        // Large enough that its check is still running when the save below comes.
        DatabaseMaker::Options demo;
        demo.demo = true;
        demo.payments = 20000;
        QVERIFY(DatabaseMaker::create(app.databasePath(), demo));
        QVERIFY(app.start());
        QVERIFY(app.dialogs.asked.isEmpty());
        app.menu("mnuToolsInfo");
        auto* details = app.windows.find<frmMeInfo>("frmMeInfo");
        QVERIFY(details);
        control<QLineEdit>(details, "txt(0)")->setText("Другое название");

        // Opened anew as the start opens it, and saved at once.
        QVERIFY(app.db.connect(app.folder(), Database::Check::InBackground));
        QVERIFY(app.db.isChecking());
        QTest::mouseClick(control<QPushButton>(details, "cmbOk"), Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!app.db.isChecking());
        QVERIFY2(app.dialogs.asked.isEmpty(), qPrintable(app.dialogs.texts().join('\n')));
        QCOMPARE(app.db.scalar("SELECT name FROM org_info").value().toString(),
                 QString("Другое название"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void supportContactsAreSettings() {
        TestApp app(TestApp::NoDatabase);
        // Both values are stored before start(), because the message that shows them appears
        // during the start.
        app.settings->setValue("Zelvano", "Support", "Email", "help@example.org");
        app.settings->setValue("Zelvano", "Support", "Phone", "8 800 000");
        app.start();
        // value(1) yields an empty entry when fewer than two messages were asked, so the check
        // fails instead of reading past the end.
        QVERIFY(app.dialogs.asked.value(1).text.contains("help@example.org"));
        QVERIFY(app.dialogs.asked.value(1).text.contains("8 800 000"));
    }

    void goodStartAsksNothing() {
        TestApp app;
        MainWindow* main = app.start();
        QVERIFY(app.dialogs.asked.isEmpty());
        QVERIFY(app.db.isOpen());
        QCOMPARE(main->windowTitle(), QString("Zelvano"));
    }

    void menuMatchesTheProgramsMenu() {
        TestApp app;
        MainWindow* main = app.start();
        QStringList bar;
        for (QAction* a : main->menuBar()->actions())
            bar << a->text();
        // Alt and the underlined letter open a menu of the bar.
        QCOMPARE(bar, QStringList({"&Файл", "&Справочники", "&Документы", "&Журналы", "&Реестр",
                                   "С&ервис", "&Окна", "?"}));
        auto menu = [&](const char* name) { return main->findChild<QMenu*>(name); };
        QCOMPARE(visibleItems(menu("mnuFile")), QStringList({"Администрирование", "-", "Выход"}));
        QCOMPARE(visibleItems(menu("mnuAdmin")),
                 QStringList({"Создать резервную копию базы данных",
                              "Восстановить базу данных из резервной копии"}));
        QCOMPARE(visibleItems(menu("mnuDirectory")),
                 QStringList({"Номенклатура", "-", "Контрагенты", "-", "Банки", "Банковские счета",
                              "-", "Единицы измерения"}));
        QCOMPARE(visibleItems(menu("mnuDocument")),
                 QStringList({"Платежное поручение", "Счет-фактура", "-", "Выгрузить в банк...",
                              "Загрузить выписку из банка..."}));
        QCOMPARE(visibleItems(menu("mnuMagazine")),
                 QStringList({"Платежные поручения", "Поступления", "Выписки", "Счата-фактуры"}));
        QCOMPARE(visibleItems(menu("mnuRegistry")),
                 QStringList({"Платежные поручения", "Счата-фактуры"}));
        QCOMPARE(
            visibleItems(menu("mnuTools")),
            QStringList({"Календарь", "-", "Сведения об организации", "Загрузить справочник БИК...",
                         "Настройка...", "Подключение к базе данных..."}));
        QCOMPARE(visibleItems(menu("mnuWindow")),
                 QStringList({"Окна каскадом", "Окна сверху вниз", "Окна слева направо", "-",
                              "Упорядочить все"}));
        QCOMPARE(visibleItems(menu("mnuHelp")), QStringList({"Вызов справки", "-", "О программе"}));

        const QStringList disabled = {"mnuFileCreateInvoice", "mnuMagazineInvoce",
                                      "mnuRegistryInvoce"};
        const QStringList invisible = {"mnuSeparator11", "mnuFilePage",        "mnuFilePreview",
                                       "mnuFilePrint",   "mnuToolsCalculator", "mnuSeparator52",
                                       "mnuToolsFind"};
        for (QAction* a : main->findChildren<QAction*>()) {
            if (a->objectName().startsWith("mnu")) {
                // An invisible action reads as disabled in Qt whatever its own state.
                if (a->isVisible())
                    QVERIFY2(a->isEnabled() == !disabled.contains(a->objectName()),
                             qPrintable(a->objectName()));
                QVERIFY2(a->isVisible() == !invisible.contains(a->objectName()),
                         qPrintable(a->objectName()));
            }
        }
        QCOMPARE(main->menuAction("mnuFilePrint")->text(), QString("Печать..."));
        QCOMPARE(main->menuAction("mnuToolsFind")->text(), QString("Поиск документа..."));
    }

    // F10 opens the first menu of the bar and Alt with a menu's letter that menu, wherever the
    // focus is in the main window.
    void keysOpenTheMenuBar() {
        TestApp app;
        MainWindow* main = app.start();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        app.menu("mnuDirectoryBank");
        QWidget* list = app.windows.find("frmBank")->findChild<QWidget*>("lvTable");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F10);
        QCOMPARE(QApplication::activePopupWidget(), main->findChild<QMenu*>("mnuFile"));
        QApplication::activePopupWidget()->close();
        const struct {
            char16_t letter;
            const char* menu;
        } letters[] = {{u'Ф', "mnuFile"},     {u'С', "mnuDirectory"}, {u'Д', "mnuDocument"},
                       {u'Ж', "mnuMagazine"}, {u'Р', "mnuRegistry"},  {u'Е', "mnuTools"},
                       {u'О', "mnuWindow"}};
        for (const auto& l : letters) {
            list->setFocus();
            // A Cyrillic letter, as the Russian layout gives it.
            QTest::sendKeyEvent(QTest::Click, list, Qt::Key(l.letter),
                                QString(QChar(l.letter)).toLower(), Qt::AltModifier);
            QCOMPARE(QApplication::activePopupWidget(), main->findChild<QMenu*>(l.menu));
            QApplication::activePopupWidget()->close();
        }
    }

    // A window hidden while it waits for another one: its menu command brings forward the
    // window it waits for (through a chain of waiting windows, to the one shown), and "Окна"
    // lists it with what it waits for.
    void hiddenWindowsBringForwardWhatTheyWaitFor() {
        TestApp app;
        MainWindow* main = app.start();
        app.menu("mnuDirectoryBank");
        ChildWindow* banks = app.windows.find("frmBank");
        control<Toolbar>(banks, "tb")->button(Toolbar::NewElement)->trigger();
        ChildWindow* newBank = app.windows.find("frmAddBank");
        QVERIFY(newBank);
        QVERIFY(banks->isWindowHidden());
        app.menu("mnuToolsCalendar");
        app.menu("mnuDirectoryBank");
        QCOMPARE(main->workspace()->activeSubWindow(), newBank->subWindow());
        QVERIFY(banks->isWindowHidden());
        QVERIFY(newBank->unload());
        QApplication::processEvents();

        // The accounts wait for the new account, which waits for the bank it chooses.
        app.menu("mnuDirectoryBankAccountNumber");
        ChildWindow* accounts = app.windows.find("frmAccount");
        control<Toolbar>(accounts, "tb")->button(Toolbar::NewElement)->trigger();
        ChildWindow* newAccount = app.windows.find("frmAddAccount");
        QVERIFY(pressButton(newAccount, "cmbBank"));
        QVERIFY(accounts->isWindowHidden());
        QVERIFY(newAccount->isWindowHidden());
        app.menu("mnuToolsCalendar");
        app.menu("mnuDirectoryBankAccountNumber");
        QCOMPARE(main->workspace()->activeSubWindow(), banks->subWindow());

        app.menu("mnuToolsCalendar");
        QMenu* windows = main->findChild<QMenu*>("mnuWindow");
        emit windows->aboutToShow();
        const QStringList items = visibleItems(windows);
        const QString waitingAccounts =
            "Справочник: Банковские счета (скрыто, ждет окно «" + newAccount->windowTitle() + "»)";
        const QString waitingAccount =
            newAccount->windowTitle() + " (скрыто, ждет окно «Справочник: Банки»)";
        QAction* entry = nullptr;
        for (QAction* a : windows->actions()) {
            if (a->text().endsWith(waitingAccounts))
                entry = a;
        }
        QVERIFY2(entry, qPrintable(items.join(" | ")));
        QVERIFY2(std::any_of(items.cbegin(), items.cend(),
                             [&](const QString& i) { return i.endsWith(waitingAccount); }),
                 qPrintable(items.join(" | ")));
        entry->trigger();
        QCOMPARE(main->workspace()->activeSubWindow(), banks->subWindow());
        QVERIFY(accounts->isWindowHidden());
    }

    void windowCommandTwiceOpensOneWindow() {
        TestApp app;
        MainWindow* main = app.start();
        app.menu("mnuToolsCalendar");
        ChildWindow* calendar = app.windows.find("frmCalendar");
        app.menu("mnuDirectoryBank");
        // The bank window must be active at this point, otherwise the last check would pass even
        // if the second choice of the calendar did nothing.
        QCOMPARE(main->workspace()->activeSubWindow(), app.windows.find("frmBank")->subWindow());
        // The second choice brings the open calendar forward instead of making another.
        app.menu("mnuToolsCalendar");
        QCOMPARE(main->workspace()->subWindowList().size(), 2);
        QCOMPARE(app.windows.find("frmCalendar"), calendar);
        QCOMPARE(main->workspace()->activeSubWindow(), calendar->subWindow());
    }

    void arrangeCommands() {
        TestApp app;
        MainWindow* main = app.start();
        main->resize(1000, 700);
        app.menu("mnuDirectoryBank");
        app.menu("mnuDirectoryBankAccountNumber");
        app.menu("mnuToolsCalendar");
        QMdiSubWindow* calendar = app.windows.find("frmCalendar")->subWindow();
        const QSize designed = calendar->size();
        // subWindowList returns creation order by default, so the bank is subs[0] and the calendar
        // is last. The list is taken once, and all later loops compare neighbours in that order,
        // whichever window is active.
        const QList<QMdiSubWindow*> subs = main->workspace()->subWindowList();

        // "Окна сверху вниз": one above the other, each as wide as the workspace but for the
        // calendar, which keeps its designed size.
        app.menu("mnuWindowTileHorizontal");
        for (int i = 0; i < subs.size(); ++i) {
            QCOMPARE(subs[i]->x(), 0);
            if (i > 0)
                QVERIFY(subs[i]->y() > subs[i - 1]->y());
        }
        QCOMPARE(calendar->size(), designed);
        QCOMPARE(subs[0]->width(), main->workspace()->viewport()->width());

        // "Окна слева направо": side by side.
        app.menu("mnuWindowTileVertical");
        for (int i = 0; i < subs.size(); ++i) {
            QCOMPARE(subs[i]->y(), 0);
            if (i > 0)
                QVERIFY(subs[i]->x() > subs[i - 1]->x());
        }
        QCOMPARE(calendar->size(), designed);

        app.menu("mnuWindowCascade");
        // Each window must lie both further right and further down than the one opened before it.
        for (int i = 1; i < subs.size(); ++i)
            QVERIFY(subs[i]->pos().x() > subs[i - 1]->pos().x() &&
                    subs[i]->pos().y() > subs[i - 1]->pos().y());

        // "Упорядочить все": the minimised windows in a row along the bottom.
        for (QMdiSubWindow* sub : subs)
            sub->showMinimized();
        app.menu("mnuWindowArrange");
        for (int i = 0; i < subs.size(); ++i) {
            // QRect's bottom() and right() are the last pixel inside the rectangle, hence the + 1:
            // a window at x 0 that is 160 wide has right() 159, and its neighbour starts at 160.
            QCOMPARE(subs[i]->geometry().bottom(), main->workspace()->viewport()->rect().bottom());
            if (i > 0)
                QCOMPARE(subs[i]->x(), subs[i - 1]->geometry().right() + 1);
        }
    }

    void hiddenCalculatorStillOpensFromItsCommand() {
        TestApp app;
        MainWindow* main = app.start();
        QVERIFY(!main->menuAction("mnuToolsCalculator")->isVisible());
        // The action is triggered directly, as the menu offers no visible item to choose. Hiding
        // it must not disable it explicitly, since trigger() ignores a disabled action.
        main->menuAction("mnuToolsCalculator")->trigger();
        QVERIFY(app.windows.find("frmCalc"));
        QVERIFY(app.windows.find("frmCalc")->isVisible());
        // The calculator is found among the windows but is not entered in openForms, unlike the
        // bank window.
        QVERIFY(!app.openForms.isOpen("frmCalc"));
    }

    void windowMenuListsOpenWindows() {
        TestApp app;
        MainWindow* main = app.start();
        app.menu("mnuToolsCalendar");
        QMenu* windows = main->findChild<QMenu*>("mnuWindow");
        // The signal is emitted by hand to stand for the user opening the menu, so the entries for
        // open windows have to be in place once its handlers have run. endsWith leaves room for a
        // prefix before the window's title.
        emit windows->aboutToShow();
        QVERIFY(visibleItems(windows).last().endsWith("Календарь"));
    }

    void statusBar() {
        TestApp app;
        MainWindow* main = app.start();
        QList<QLabel*> panels;
        // The object names count from 1 and the list from 0: "stbMain(3)", the time, is panels[2].
        for (int i = 1; i <= 4; ++i)
            panels << main->statusBar()->findChild<QLabel*>(QString("stbMain(%1)").arg(i));
        QCOMPARE(panels[2]->toolTip(), QString("Время"));
        QCOMPARE(panels[3]->toolTip(), QString("Дата"));
        // Exact time and date can be expected only because the program under test does not read
        // the real clock here.
        QCOMPARE(panels[2]->text(), QString("10:30"));
        QCOMPARE(panels[3]->text(), QString("15.05.2026"));
        main->showStatus("Введите наименование");
        QCOMPARE(panels[0]->text(), QString("Введите наименование"));
        QCOMPARE(main->statusText(), QString("Введите наименование"));

        // A message longer than the panel ends in "…" and is whole in the panel's tool tip.
        main->show();
        // Lets the pending show and layout events run, so that the panel has its real width before
        // the text is measured against it.
        QApplication::processEvents();
        auto* status = qobject_cast<ElidedLabel*>(panels[0]);
        QVERIFY(status);
        // The sentence has 48 characters with its trailing space, so the text has 384, far more
        // than the panel holds. statusText() must return it whole, including that last space.
        const QString longText =
            QString("Возможно, что кор.счет или БИК введены неверно. ").repeated(8);
        main->showStatus(longText);
        QApplication::processEvents();
        QCOMPARE(main->statusText(), longText);
        QCOMPARE(status->toolTip(), longText);
        QVERIFY(status->isElided());
        QVERIFY(status->shownText().endsWith("…"));
        // chopped(1) removes the "…", which is one character, and what remains must be an
        // unaltered beginning of the message.
        QVERIFY(longText.startsWith(status->shownText().chopped(1)));
        // The long message does not widen the main window.
        QVERIFY(main->width() < status->fontMetrics().horizontalAdvance(longText));
        // A short one is shown whole.
        main->showStatus("Готово");
        QVERIFY(!status->isElided());
        QCOMPARE(status->shownText(), QString("Готово"));
    }

    // Exit has to unload the children before the main window stores its own placement. The
    // calendar's unloaded signal is the moment at which that order can be observed.
    void exitSavesChildrenThenMain() {
        TestApp app;
        app.start();
        app.menu("mnuToolsCalendar");
        app.menu("mnuToolsCalculator");
        // When the calendar has unloaded, its placement is stored and the main window's not yet.
        bool childSavedBeforeMain = false;
        // Connected before exit(), while the calendar still exists. The lambda writes to a local
        // variable, which is sound because the calendar closes inside exit(), before this function
        // returns.
        connect(app.windows.find("frmCalendar"), &ChildWindow::unloaded, this, [&] {
            childSavedBeforeMain = app.settings->contains("Zelvano\\Window", "frmCalendar", "X") &&
                                   !app.settings->contains("Zelvano\\Window", "frmMain", "X");
        });
        QVERIFY(app.exit());
        QVERIFY(childSavedBeforeMain);
        auto store = app.reopenSettings();
        QVERIFY(store->contains("Zelvano\\Window", "frmCalendar", "X"));
        QVERIFY(store->contains("Zelvano\\Window", "frmCalc", "X"));
        QVERIFY(store->contains("Zelvano\\Window", "frmMain", "WindowsState"));
        // With the main window gone, its workspace is too: no window counts as open.
        QVERIFY(!app.openForms.isOpen("frmCalendar"));
    }

    // Once the main window is gone with its workspace, what outlives it (the registry, the
    // open-window flags, the context) answers that nothing is open instead of reaching into the
    // deleted workspace.
    void nothingIsOpenOnceTheMainWindowIsGone() {
        TestApp app;
        app.start();
        app.menu("mnuToolsCalendar");
        app.menu("mnuToolsCalculator");
        QVERIFY(app.exit());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!app.main);
        QVERIFY(!app.ctx.mainWindow);
        QVERIFY(app.windows.openWindows().isEmpty());
        for (const QString form : {"frmCalendar", "frmCalc", "frmBank"}) {
            QVERIFY(!app.openForms.isOpen(form));
            QVERIFY(!app.windows.find(form));
            QVERIFY(!app.windows.show(form));
            QVERIFY(!app.windows.create(form));
        }
    }

    void mainPlacementRestored() {
        TestApp app;
        // Placement is stored in twips, 15 to a pixel at 96 dpi: dX 9000 gives 600 pixels and dY
        // 6000 gives 400.
        app.settings->setValue("Zelvano\\Window", "frmMain", "X", "1500");
        app.settings->setValue("Zelvano\\Window", "frmMain", "Y", "3000");
        app.settings->setValue("Zelvano\\Window", "frmMain", "dX", "9000");
        app.settings->setValue("Zelvano\\Window", "frmMain", "dY", "6000");
        MainWindow* main = app.start();
        QCOMPARE(main->size(), QSize(600, 400));
    }

    // Closing and starting again puts the windows back where they were: the main window does
    // not creep by its frame, a maximised child comes back maximised.
    void placementSurvivesARestart() {
        TestApp app;
        app.settings->setValue("Zelvano\\Window", "frmMain", "X", "1500");
        app.settings->setValue("Zelvano\\Window", "frmMain", "Y", "3000");
        MainWindow* main = app.start();
        // The frame is known only once the window is really on the screen. Saving before that
        // could hide a mistake between the outer and the inner position.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        app.menu("mnuDirectoryBank");
        app.windows.find("frmBank")->subWindow()->showMaximized();
        QVERIFY(app.exit());
        // The stored position must come back exactly. If an 8 pixel frame were added on saving, X
        // would become 1620 and grow again with every restart.
        QCOMPARE(app.settings->value("Zelvano\\Window", "frmMain", "X"), QString("1500"));
        QCOMPARE(app.settings->value("Zelvano\\Window", "frmMain", "Y"), QString("3000"));
        // The state "2" stands for maximised.
        QCOMPARE(app.settings->value("Zelvano\\Window", "frmBank", "WindowsState"), QString("2"));

        // The second start uses the same app and its settings. main is assigned anew, so that the
        // checks below look at the window of this start.
        main = app.start();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // 1500 / 15 = 100 and 3000 / 15 = 200. pos() includes the frame, so this is the outer
        // corner of the window.
        QCOMPARE(main->pos(), QPoint(100, 200));
        app.menu("mnuDirectoryBank");
        QVERIFY(app.windows.find("frmBank")->subWindow()->isMaximized());
        QVERIFY(app.exit());
        QCOMPARE(app.settings->value("Zelvano\\Window", "frmMain", "X"), QString("1500"));
    }

    // A window left maximised comes back maximised and, restored, has the size and place it had
    // before it was maximised: the main window and a child window alike, over two starts.
    void maximisedComesBackToItsNormalSize() {
        TestApp app;
        MainWindow* main = app.start();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->setGeometry(60, 40, 700, 500);
        const QRect mainNormal(main->pos(), main->size());
        app.menu("mnuDirectoryBank");
        QMdiSubWindow* banks = app.windows.find("frmBank")->subWindow();
        banks->setGeometry(20, 10, 560, 330);
        const QRect banksNormal = banks->geometry();
        banks->showMaximized();
        main->showMaximized();
        QApplication::processEvents();
        QVERIFY(app.exit());
        for (int start = 0; start < 2; ++start) {
            main = app.start();
            QVERIFY(QTest::qWaitForWindowExposed(main));
            QVERIFY(main->isMaximized());
            app.menu("mnuDirectoryBank");
            banks = app.windows.find("frmBank")->subWindow();
            QVERIFY(banks->isMaximized());
            banks->showNormal();
            QApplication::processEvents();
            QCOMPARE(banks->geometry(), banksNormal);
            main->showNormal();
            QApplication::processEvents();
            QCOMPARE(QRect(main->pos(), main->size()), mainNormal);
            banks->showMaximized();
            main->showMaximized();
            QApplication::processEvents();
            QVERIFY(app.exit());
        }
    }

    void childThatRefusesKeepsProgramRunning() {
        TestApp app;
        MainWindow* main = app.start();
        // Built by hand, because the menu command would open the real bank window. The steps
        // follow on from each other: place it in a subwindow that is deleted on closing, load it,
        // then show it.
        auto* stubborn = new StubbornWindow(app.ctx);
        main->workspace()->addSubWindow(stubborn)->setAttribute(Qt::WA_DeleteOnClose);
        stubborn->load();
        stubborn->showWindow();
        app.menu("mnuToolsCalendar");
        // One refusal must make the whole exit fail before anything is closed. Closing the
        // children one at a time until one objects could already have lost the calendar.
        QVERIFY(!app.exit());
        QVERIFY(main->isVisible());
        // Nothing closed: the others stay as they were.
        QVERIFY(app.windows.find("frmCalendar"));
        QVERIFY(app.openForms.isOpen("frmBank"));
        // The pointer is still valid, as the refused exit closed nothing. Without this change the
        // second exit would be refused as well.
        stubborn->stubborn = false;
        QVERIFY(app.exit());
    }
};

// Supplies main() with an application object. The moc file included after it is needed because a
// class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
