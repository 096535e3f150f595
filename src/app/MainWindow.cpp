#include "app/MainWindow.h"

#include "app/AppContext.h"
#include "app/ChildWindow.h"
#include "app/Clock.h"
#include "app/ElidedLabel.h"
#include "app/Forms.h"
#include "app/WindowRegistry.h"
#include "app/frmHelp.h"
#include "data/Database.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPersistence.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {

// The values are bits tested with &, so a row can combine them: Disabled | Invisible is 3 and sets
// both.
enum State { Normal = 0, Disabled = 1, Invisible = 2 };

// One row of the menu table. The order of rows carries the structure: a row of level 1 or 2 goes
// into the menu opened by the last level 0 row before it, so the table has to begin with level 0.
struct MenuItem {
    int level; // 0 menu of the bar, 1 item or submenu, 2 item of a submenu
    // The name serves as object name, as key of m_actions and as the command name, so it must be
    // unique; a repeated name would replace the earlier action in the hash.
    const char* name;
    const char* caption; // "-" is a separator
    int state;
    // Used only when the name has neither a command from setCommand nor a built-in one.
    const char* form; // the child window the command opens, if any
};

// The menu of the main window, in order. The menus of the bar open on Alt and their underlined
// letter.
const MenuItem kMenu[] = {
    {0, "mnuFile", "&Файл", Normal, nullptr},
    {1, "mnuAdmin", "Администрирование", Normal, nullptr},
    {2, "mnuAdminSave", "Создать резервную копию базы данных", Normal, nullptr},
    {2, "mnuAdminRestore", "Восстановить базу данных из резервной копии", Normal, nullptr},
    {1, "mnuSeparator11", "-", Invisible, nullptr},
    {1, "mnuFilePage", "Макет страницы...", Invisible, nullptr},
    {1, "mnuFilePreview", "Предварительный просмотр", Invisible, nullptr},
    {1, "mnuFilePrint", "Печать...", Invisible, nullptr},
    {1, "mnuSeparator12", "-", Normal, nullptr},
    {1, "mnuFileExit", "Выход", Normal, nullptr},
    {0, "mnuDirectory", "&Справочники", Normal, nullptr},
    {1, "mnuDirectoryNomenclature", "Номенклатура", Normal, Forms::frmNomenclature},
    {1, "mnuSeparator21", "-", Normal, nullptr},
    {1, "mnuDirectoryContractor", "Контрагенты", Normal, Forms::frmContractor},
    {1, "mnuSeparator22", "-", Normal, nullptr},
    {1, "mnuDirectoryBank", "Банки", Normal, Forms::frmBank},
    {1, "mnuDirectoryBankAccountNumber", "Банковские счета", Normal, Forms::frmAccount},
    {1, "mnuSeparator23", "-", Normal, nullptr},
    {1, "mnuDirectoryUnits", "Единицы измерения", Normal, Forms::frmUnits},
    {0, "mnuDocument", "&Документы", Normal, nullptr},
    {1, "mnuFileCreateAccount", "Платежное поручение", Normal, Forms::frmAddPayment},
    {1, "mnuFileCreateInvoice", "Счет-фактура", Disabled, nullptr},
    {1, "mnuSeparator31", "-", Normal, nullptr},
    {1, "mnuDocumentExportBank", "Выгрузить в банк...", Normal, nullptr},
    {1, "mnuDocumentImportStatement", "Загрузить выписку из банка...", Normal, nullptr},
    {0, "mnuMagazine", "&Журналы", Normal, nullptr},
    {1, "mnuMagazineAccount", "Платежные поручения", Normal, Forms::frmPayment},
    {1, "mnuMagazineReceipts", "Поступления", Normal, Forms::frmReceipts},
    {1, "mnuMagazineStatements", "Выписки", Normal, Forms::frmStatements},
    {1, "mnuMagazineInvoce", "Счата-фактуры", Disabled, nullptr},
    {0, "mnuRegistry", "&Реестр", Normal, nullptr},
    {1, "mnuRegistryAccount", "Платежные поручения", Normal, nullptr},
    {1, "mnuRegistryInvoce", "Счата-фактуры", Disabled, nullptr},
    {0, "mnuTools", "С&ервис", Normal, nullptr},
    {1, "mnuToolsCalendar", "Календарь", Normal, Forms::frmCalendar},
    {1, "mnuToolsCalculator", "Калькулятор", Invisible, Forms::frmCalc},
    {1, "mnuSeparator51", "-", Normal, nullptr},
    {1, "mnuToolsInfo", "Сведения об организации", Normal, Forms::frmMeInfo},
    {1, "mnuToolsLoadBic", "Загрузить справочник БИК...", Normal, nullptr},
    {1, "mnuSeparator52", "-", Invisible, nullptr},
    {1, "mnuToolsSetup", "Настройка...", Normal, nullptr},
    {1, "mnuToolsDatabase", "Подключение к базе данных...", Normal, nullptr},
    {1, "mnuToolsFind", "Поиск документа...", Invisible, nullptr},
    {0, "mnuWindow", "&Окна", Normal, nullptr},
    {1, "mnuWindowCascade", "Окна каскадом", Normal, nullptr},
    {1, "mnuWindowTileHorizontal", "Окна сверху вниз", Normal, nullptr},
    {1, "mnuWindowTileVertical", "Окна слева направо", Normal, nullptr},
    {1, "mnuSeparator61", "-", Normal, nullptr},
    {1, "mnuWindowArrange", "Упорядочить все", Normal, nullptr},
    {0, "mnuHelp", "?", Normal, nullptr},
    {1, "mnuHelpContext", "Вызов справки", Normal, nullptr},
    {1, "mnuSeparator71", "-", Normal, nullptr},
    {1, "mnuHelpAbout", "О программе", Normal, nullptr},
};

// A window of fixed size (a dialog-like child such as the calendar) keeps its size when the
// windows are arranged; only its place changes.
bool hasFixedSize(const QMdiSubWindow* sub) {
    // Equal minimum and maximum sizes are what setFixedSize leaves behind. A sub-window without a
    // widget counts as resizable.
    const QWidget* w = sub->widget();
    return w && w->minimumSize() == w->maximumSize();
}

// Tiles the sub-windows one above the other or side by side.
void tile(QMdiArea* area, bool vertically) {
    // Hidden and minimised windows take no cell, so the visible ones share the whole area.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    // Leaving here also keeps the divisions by n below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        // A maximised window has to leave that state before it can take the geometry of its cell.
        windows[i]->showNormal();
        QRect cell;
        if (vertically) {
            // Whole-number division: three windows in a height of 500 get 166 each, at 0, 166 and
            // 332, and the last 2 pixels stay free. The widths below are divided the same way.
            const int h = r.height() / n;
            cell = QRect(0, i * h, r.width(), h);
        } else {
            const int w = r.width() / n;
            cell = QRect(i * w, 0, w, r.height());
        }
        if (hasFixedSize(windows[i]))
            windows[i]->move(cell.topLeft());
        else
            windows[i]->setGeometry(cell);
    }
}

// Lines the minimised sub-windows up along the bottom of the workspace.
void arrangeIcons(QMdiArea* area) {
    // The left edge of the next icon. Two icons 160 wide land at 0 and 160; the row does not wrap,
    // so many icons run past the right edge.
    int x = 0;
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize s = w->size();
        // Measured from the bottom, so icons of different heights still share a lower edge.
        w->move(x, area->viewport()->height() - s.height());
        x += s.width();
    }
}

} // namespace

MainWindow::MainWindow(AppContext& ctx) : m_ctx(ctx), m_area(new QMdiArea(this)) {
    setObjectName(Forms::frmMain);
    setWindowTitle("Zelvano");
    m_area->setObjectName("mdiArea");
    m_area->setBackground(palette().brush(QPalette::Dark));
    // By default, activating another sub-window while the active one is maximised maximises that
    // one too.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_area);
    resize(7275 / TwipsPerPixel, 5160 / TwipsPerPixel);
    buildMenu();
    buildStatusBar();

    // The hidden surface of the original window where printed text was measured; the
    // measuring itself is done with a fixed font at 96 dpi by the document assembly.
    auto* picTest = new QWidget(this);
    picTest->setObjectName("picTest");
    picTest->setFixedWidth(150 / TwipsPerPixel);
    picTest->hide();
}

void MainWindow::buildMenu() {
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    for (const MenuItem& item : kMenu) {
        const QString name = QString::fromLatin1(item.name);
        const QString caption = QString::fromUtf8(item.caption);
        QAction* action = nullptr;
        if (item.level == 0) {
            menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            action = menu->menuAction();
            submenu = nullptr;
        } else {
            QMenu* target = item.level == 2 && submenu ? submenu : menu;
            if (caption == "-") {
                action = target->addSeparator();
            } else if (name == "mnuAdmin") {
                submenu = target->addMenu(caption);
                submenu->setObjectName(name);
                action = submenu->menuAction();
            } else {
                action = target->addAction(caption);
                connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
            }
            if (item.level == 1 && name != "mnuAdmin")
                submenu = nullptr;
        }
        action->setObjectName(name);
        action->setEnabled(!(item.state & Disabled));
        action->setVisible(!(item.state & Invisible));
        m_actions.insert(name, action);
        if (name == "mnuWindow")
            m_windowMenu = menu;
    }
    m_actions["mnuFileExit"]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // F1 anywhere in the main window opens the guide's page of the window in front.
    auto* contextHelp = new QAction(this);
    contextHelp->setObjectName("actContextHelp");
    contextHelp->setShortcut(QKeySequence::HelpContents);
    contextHelp->setShortcutContext(Qt::WindowShortcut);
    connect(contextHelp, &QAction::triggered, this, [this] { showHelp(activeHelpPage()); });
    addAction(contextHelp);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
    addMenuKey();
}

void MainWindow::addMenuKey() {
    // F10 opens the first menu of the bar, wherever the focus is in the window; the arrows go on
    // from there.
    auto* key = new QAction(this);
    key->setObjectName("mnuBarKey");
    key->setShortcut(QKeySequence(Qt::Key_F10));
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this,
            [this] { menuBar()->setActiveAction(m_actions.value("mnuFile")); });
    addAction(key);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("stbMain");
    bar->setSizeGripEnabled(true);
    // Panel 1 carries messages of any length: one that does not fit ends in "…" and is whole in
    // the panel's tool tip.
    m_status = new ElidedLabel(QString(), this);
    m_panels[0] = m_status;
    // Panel 0 already exists as the eliding label; the loop creates the other three and gives all
    // four the same frame.
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            m_panels[i] = new QLabel(this);
        // Object names count from 1 while the array counts from 0, so m_panels[2], the time, is
        // stbMain(3).
        m_panels[i]->setObjectName(QString("stbMain(%1)").arg(i + 1));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setMargin(1);
    }
    m_panels[2]->setToolTip("Время");
    m_panels[3]->setToolTip("Дата");
    // The stretch of 1 gives the message panel all the spare width; the permanent panels keep to
    // the right end.
    bar->addWidget(m_panels[0], 1);
    bar->addPermanentWidget(m_panels[1]);
    bar->addPermanentWidget(m_panels[2]);
    bar->addPermanentWidget(m_panels[3]);
    // The panel gets no text here, so without a minimum it would shrink to almost nothing.
    m_panels[1]->setMinimumWidth(60);
    // Fills time and date at once; the timer first fires a second later.
    updateClock();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &MainWindow::updateClock);
    // The panel shows minutes only, but a tick every second keeps it no more than about a second
    // behind the change of minute.
    timer->start(1000);
}

void MainWindow::updateClock() {
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // One reading serves both panels, so time and date cannot fall on different sides of midnight.
    // Without a clock in the context the system time is used.
    const QDateTime now = m_ctx.clock ? m_ctx.clock->now() : QDateTime::currentDateTime();
    m_panels[2]->setText(ru.toString(now.time(), "HH:mm"));
    m_panels[3]->setText(ru.toString(now.date(), QLocale::ShortFormat));
}

void MainWindow::load() {
    // The first start takes most of the screen, so that the list windows opened in it have the
    // room their columns need, and its width holds the whole menu bar, so that no menu hides
    // behind the overflow button.
    PlacementDefaults first{false, 200, 200, 7300, 5800};
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        first.x = (area.x() + area.width() / 20) * TwipsPerPixel;
        first.y = (area.y() + area.height() / 20) * TwipsPerPixel;
        first.width = qMax(first.width, (area.width() * 9 / 10 - frame.width()) * TwipsPerPixel);
        first.height =
            qMax(first.height, (area.height() * 9 / 10 - frame.height()) * TwipsPerPixel);
    }
    const int menuWidth = menuBar()->sizeHint().width() + frameGeometry().width() - width();
    first.width = qMax(first.width, (menuWidth + 16) * TwipsPerPixel);
    LoadWindowPlacement(*m_ctx.settings, this, Forms::frmMain, first);
}

void MainWindow::showStatus(const QString& text) {
    m_status->setText(text);
}

QString MainWindow::statusText() const {
    return m_panels[0]->text();
}

// A second command for the same name replaces the first, and a command set here also takes
// precedence over a built-in one of that name.
void MainWindow::setCommand(const QString& itemName, Command command) {
    m_commands.insert(itemName, std::move(command));
}

void MainWindow::showChildWindow(const QString& formName) {
    m_ctx.windows->show(formName);
}

void MainWindow::showHelp(const QString& page) {
    if (auto* help = m_ctx.windows->show<frmHelp>(Forms::frmHelp))
        help->showPage(page);
}

QString MainWindow::activeHelpPage() const {
    // The sub-window last active stays current while the main window itself is not active.
    if (QMdiSubWindow* sub = m_area->currentSubWindow(); sub && sub->isVisible())
        if (auto* child = qobject_cast<ChildWindow*>(sub->widget()))
            return child->helpPage();
    return QString::fromLatin1(Forms::helpPageOf(Forms::frmMain));
}

void MainWindow::runCommand(const QString& itemName) {
    if (const auto it = m_commands.constFind(itemName); it != m_commands.cend()) {
        (*it)();
        return;
    }
    if (itemName == "mnuFileExit")
        close();
    else if (itemName == "mnuWindowCascade")
        m_area->cascadeSubWindows();
    else if (itemName == "mnuWindowTileHorizontal")
        tile(m_area, true);
    else if (itemName == "mnuWindowTileVertical")
        tile(m_area, false);
    else if (itemName == "mnuWindowArrange")
        arrangeIcons(m_area);
    else if (itemName == "mnuHelpContext")
        showHelp(QString::fromLatin1(Forms::helpContents));
    else
        for (const MenuItem& item : kMenu)
            if (item.form && itemName == QLatin1String(item.name))
                showChildWindow(QString::fromLatin1(item.form));
}

void MainWindow::fillWindowMenu() {
    for (QAction* a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> windows = m_area->subWindowList();
    int n = 0;
    for (QMdiSubWindow* sub : windows) {
        // A hidden window is listed while it waits for another one; choosing it brings forward
        // the window it waits for.
        QPointer<ChildWindow> child = qobject_cast<ChildWindow*>(sub->widget());
        const bool hidden = sub->isHidden();
        if (hidden && !(child && child->isLoaded()))
            continue;
        if (n == 0)
            m_windowListActions << m_windowMenu->addSeparator();
        ++n;
        // A "&" of a title is shown, not taken for the item's letter.
        QString text = QString("&%1 %2").arg(n).arg(sub->windowTitle().replace(u'&', "&&"));
        if (hidden)
            text += u' ' + waitingState(child).replace(u'&', "&&");
        QAction* a = m_windowMenu->addAction(text);
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [this, target, child, hidden] {
            if (hidden && child)
                m_ctx.windows->bringForward(child);
            else if (target)
                m_area->setActiveSubWindow(target);
        });
        m_windowListActions << a;
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_ctx.db)
        m_ctx.db->pollOtherPrograms();
}

QString MainWindow::waitingState(const ChildWindow* hidden) const {
    const ChildWindow* awaited = m_ctx.windows->awaitedBy(hidden);
    if (!awaited)
        return QStringLiteral("(скрыто)");
    return QStringLiteral("(скрыто, ждет окно «%1»)").arg(awaited->windowTitle());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every child unloads first and saves its own settings. One that refuses (it chooses for
    // another window) keeps the program running; it is asked before any child closes, so the
    // window it chooses for keeps what was typed in it.
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        // The cast gives null for a sub-window that holds no ChildWindow, and such a sub-window is
        // not asked.
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (child && child->isLoaded() && !child->mayUnload()) {
            event->ignore();
            return;
        }
    }
    // Then every window with unsaved input asks what becomes of it, before any window closes:
    // "Отмена" in one keeps the program and every window open, and the others ask again next
    // time.
    const QList<QMdiSubWindow*> subs = m_area->subWindowList();
    for (QMdiSubWindow* sub : subs) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (child && child->isLoaded() && !child->settleBeforeClose()) {
            // All child windows are told to forget, including those not yet asked, so no answer
            // from this attempt carries over.
            for (QMdiSubWindow* other : subs)
                if (auto* w = qobject_cast<ChildWindow*>(other->widget()))
                    w->forgetSettled();
            event->ignore();
            return;
        }
    }
    m_area->closeAllSubWindows();
    // A sub-window still in the list did not close, so the main window stays open too, with its
    // placement unsaved and the database still open.
    if (!m_area->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // Saved only here, where nothing can refuse the close any more.
    SaveWindowPlacement(*m_ctx.settings, this, Forms::frmMain);
    // The child windows have closed by now, so their own closing work could still use the
    // database. The context may have none.
    if (m_ctx.db)
        m_ctx.db->close();
    event->accept();
}
