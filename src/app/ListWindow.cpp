#include "app/ListWindow.h"

#include "app/AppContext.h"
#include "app/ListView.h"
#include "app/MainWindow.h"
#include "app/Toolbar.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
#include "data/RowKey.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPersistence.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

ListWindow::ListWindow(AppContext& ctx, const Design& design)
    : ChildWindow(ctx, design.formName, design.placement), m_design(design) {
    setWindowTitle(design.caption);
    tb = new Toolbar(this);
    tb->setObjectName("tb");
    lvTable = new ListView(this);
    lvTable->setObjectName("lvTable");
    lvTable->setColumns(design.columns);
    for (int c : design.rightAligned)
        lvTable->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tb);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(lvTable);
    layout->addLayout(m_body, 1);

    connect(tb, &Toolbar::clicked, this, [this](int position) {
        // "Справка" opens the guide's page of the window in every list.
        if (position == Toolbar::Help) {
            if (m_ctx.mainWindow)
                m_ctx.mainWindow->showHelp(helpPage());
            return;
        }
        onToolbar(position);
    });
    connect(lvTable, &ListView::activated, this, [this] { onEnter(); });
    addListKeys();

    if (ctx.db && !design.tables.isEmpty()) {
        connect(&ctx.db->changes(), &DataChanges::changed, this, &ListWindow::dataChanged);
        // Another program's commits to the file are seen only when asked for.
        m_watch = new QTimer(this);
        m_watch->setInterval(WatchIntervalMs);
        connect(m_watch, &QTimer::timeout, this, [this] { m_ctx.db->pollOtherPrograms(); });
    }
}

void ListWindow::dataChanged(const DataChanges::Change& change) {
    if (!isLoaded())
        return;
    const bool concerned =
        std::any_of(m_design.tables.cbegin(), m_design.tables.cend(),
                    [&](const QString& table) { return change.concerns(table); });
    if (!concerned)
        return;
    // A row saved here stays the one to select, whatever else comes before the list is shown;
    // a row added and then changed here is still a new row.
    const bool addedBefore = m_pending && m_pending->savedHere() &&
                             m_pending->kind == DataChanges::Kind::Inserted &&
                             m_pending->table == change.table && m_pending->id == change.id;
    if (!addedBefore && (!m_pending || change.savedHere() || !m_pending->savedHere()))
        m_pending = change;
    if (isVisible())
        showPendingChanges();
}

void ListWindow::showPendingChanges() {
    if (!m_pending)
        return;
    const DataChanges::Change change = *std::exchange(m_pending, std::nullopt);
    showChanges(change);
}

bool ListWindow::isSavedRow(const DataChanges::Change& change) const {
    return change.savedHere() && !m_design.tables.isEmpty() &&
           change.table == m_design.tables.first();
}

void ListWindow::showChanges(const DataChanges::Change& change) {
    const QString selected = lvTable->selectedKey();
    ShowRecord();
    if (isSavedRow(change) && lvTable->selectByKey(RowKey::fromId(change.id)))
        return;
    if (!selected.isEmpty())
        lvTable->selectByKey(selected);
}

void ListWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    if (isLoaded())
        showPendingChanges();
    if (m_watch)
        m_watch->start();
}

void ListWindow::hideEvent(QHideEvent* event) {
    ChildWindow::hideEvent(event);
    if (m_watch)
        m_watch->stop();
}

void ListWindow::addListKeys() {
    // The toolbar's own actions, so that a key does what its button does, and only when the
    // button is enabled.
    for (int position = 1; position <= Toolbar::PositionCount; ++position)
        if (!Toolbar::shortcutOf(position).isEmpty())
            lvTable->addAction(tb->button(position));
    m_reload = Toolbar::makeReloadAction(this);
    connect(m_reload, &QAction::triggered, this, [this] { reload(); });
    lvTable->addAction(m_reload);
    lvTable->setMenu([this](QMenu* menu) { fillListMenu(menu); });
}

void ListWindow::addListCommand(QAction* command) {
    lvTable->addAction(command);
    m_ownCommands.append(command);
}

bool ListWindow::offersInMenu(int position) const {
    // "Справка о..." has no command in any list, and "Справка" is F1, which the main window
    // gives every window.
    if (position == Toolbar::Help || position == Toolbar::About)
        return false;
    // "Выбрать" only while the window chooses; otherwise the commands the window has.
    if (position == Toolbar::Select)
        return tb->isEnabled(position);
    return !m_design.disabledButtons.contains(position);
}

void ListWindow::fillListMenu(QMenu* menu) const {
    // One separator between groups of entries, none before the first.
    const auto separate = [menu] {
        if (!menu->actions().isEmpty() && !menu->actions().constLast()->isSeparator())
            menu->addSeparator();
    };
    // The toolbar in its order, a window's own buttons where it put them (between the
    // numbered positions or after them).
    const QList<QAction*> bar = tb->actions();
    for (int i = 0; i < bar.size(); ++i) {
        int position = Toolbar::PositionCount + 1;
        for (int p = 1; p <= Toolbar::PositionCount; ++p)
            if (tb->button(p) == bar[i])
                position = p;
        if (bar[i]->isSeparator())
            separate();
        else if (position > Toolbar::PositionCount || offersInMenu(position))
            menu->addAction(bar[i]);
    }
    separate();
    menu->addAction(m_reload);
    if (!m_ownCommands.isEmpty()) {
        separate();
        menu->addActions(m_ownCommands);
    }
}

void ListWindow::reload() {
    const QString key = lvTable->selectedKey();
    ShowRecord();
    if (!key.isEmpty() && lvTable->selectedKey() != key)
        lvTable->selectByKey(key);
}

void ListWindow::fitFirstStart() {
    // The first start shows every button the window enables, up to the last one (and those the
    // window added after the numbered positions), and every column at its first-start width.
    int lastEnabled = 0;
    for (int position = 1; position <= Toolbar::PositionCount; ++position)
        if (!Toolbar::isSeparator(position) && !m_design.disabledButtons.contains(position))
            lastEnabled = position;
    fitFirstStartWidth(qMax(tb->widthThrough(lastEnabled), bodyFirstStartWidth()));
}

int ListWindow::bodyFirstStartWidth() const {
    return lvTable->firstStartListWidth();
}

bool ListWindow::isChoosing() const {
    return !m_receiver.isNull();
}

void ListWindow::enableSelect() {
    tb->setEnabled(Toolbar::Select, true);
}

void ListWindow::beginChoosing(ChildWindow* receiver, std::function<void()> returned,
                               bool hideReceiver) {
    // A repeated request from the same receiver skips giveBack and merely replaces the callback.
    if (isChoosing() && m_receiver != receiver)
        giveBack();
    // Without this, a repeated request would connect the same receiver twice.
    disconnect(m_receiverGone);
    m_receiver = receiver;
    m_returned = std::move(returned);
    // A receiver that closes before the answer leaves nothing behind: the window stops
    // choosing for it.
    if (receiver)
        m_receiverGone = connect(receiver, &ChildWindow::unloaded, this, [this] {
            m_receiver.clear();
            m_returned = nullptr;
            tb->setEnabled(Toolbar::Select, false);
        });
    enableSelect();
    showWindow();
    QMdiSubWindow* sub = subWindow();
    // Inside the workspace the sub-window's visibility counts; without a sub-window the widget's
    // own does.
    const bool visible = sub ? sub->isVisible() : isVisible();
    if (hideReceiver && receiver && visible)
        receiver->hideWindow();
}

void ListWindow::giveBack(bool afterChoice) {
    // Receiver and callback move to locals and the members are cleared first, so a new request
    // begun while the receiver is shown or the callback runs is not wiped afterwards.
    QPointer<ChildWindow> receiver = m_receiver;
    std::function<void()> returned = std::move(m_returned);
    disconnect(m_receiverGone);
    m_receiver.clear();
    m_returned = nullptr;
    tb->setEnabled(Toolbar::Select, false);
    if (!receiver)
        return;
    receiver->showWindow();
    // Without a choice the callback is dropped unrun, and the receiver is just shown again.
    if (afterChoice && returned)
        returned();
}

void ListWindow::finishChoosing() {
    // This comes before unload(): with the receiver forgotten, canUnload no longer refuses and the
    // giveBack in onUnload finds nothing to do.
    giveBack(true);
    if (hasOpenEditor())
        hideWindow();
    else
        unload();
}

bool ListWindow::hasOpenEditor() const {
    for (const QString& form : m_design.editorForms)
        if (m_ctx.windows->find(form))
            return true;
    return false;
}

qint64 ListWindow::selectedId() const {
    return RowKey::toId(lvTable->selectedKey());
}

void ListWindow::onLoad() {
    restoreExtra();
    lvTable->setColumnWidthsTwips(
        LoadColumnWidths(*m_ctx.settings, formName(), lvTable->firstStartWidthsTwips()));
    for (int position = 1; position <= Toolbar::PositionCount; ++position)
        tb->setEnabled(position, !m_design.disabledButtons.contains(position));
    ShowRecord();
    // The window sees every key before its controls do.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// With refuseCloseWhileChoosing set, the window can close only after giveBack or once the receiver
// itself has gone.
bool ListWindow::canUnload() {
    return !(m_design.refuseCloseWhileChoosing && isChoosing());
}

void ListWindow::onUnload() {
    // Closed without a choice: the window that waits gets its window back.
    giveBack();
    saveExtra();
    SaveColumnWidths(*m_ctx.settings, formName(), lvTable->columnWidthsTwips());
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_design.previewsKeys && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && takesEnter(watched)) {
            onEnter();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
