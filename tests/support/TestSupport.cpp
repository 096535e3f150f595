/*
 * Runs the whole program inside a test with nobody at the keyboard. TestApp makes a database and
 * settings in a temporary folder and hands its services the scripted dialogs, so a question the
 * program asks through them is recorded and answered from queues the test filled beforehand. The
 * free functions at the end act on real widgets with synthetic clicks, keys and context-menu
 * events, then let pending events run so that the test can check the result. A modal dialog blocks
 * the call that opens it, so its answer has to be arranged before the step that opens it.
 */
#include "TestSupport.h"

#include "TestServer.h"

#include "app/MainWindow.h"
#include "data/DatabaseMaker.h"
#include "program/Startup.h"
#include "settings/DatabaseSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// The question is recorded first, then the hook runs, and only then is the queue looked at, so
// onMessage can still add the answer to the very box it is called for.
Dialogs::Answer ScriptedDialogs::message(Icon icon, const QString& title, const QString& text,
                                         Buttons buttons) {
    const Asked a{icon, title, text, buttons};
    asked << a;
    if (onMessage)
        onMessage(a);
    if (!answers.isEmpty())
        return answers.takeFirst();
    if (buttons == Buttons::YesNoDefaultNo || buttons == Buttons::YesNoCancel)
        return Answer::No;
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

bool ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& proposed,
                            QString& answer) {
    prompts << Prompt{prompt, title, proposed};
    // An empty queue accepts the box with its proposed text, as pressing OK at once would;
    // cancelling takes an explicit nullopt, which leaves `answer` untouched.
    if (inputs.isEmpty()) {
        answer = proposed;
        return true;
    }
    const std::optional<QString> next = inputs.takeFirst();
    if (!next)
        return false;
    answer = *next;
    return true;
}

QString ScriptedDialogs::openFileName(const QString&, const QString&) {
    return files.isEmpty() ? QString() : files.takeFirst();
}

QStringList ScriptedDialogs::titles() const {
    QStringList list;
    for (const Asked& a : asked)
        list << a.title;
    return list;
}

QStringList ScriptedDialogs::texts() const {
    QStringList list;
    for (const Asked& a : asked)
        list << a.text;
    return list;
}

// The services take the folder, settings, dialogs, clock and printers, and the references point
// into the services, so the members must stay declared in that order.
TestApp::TestApp(DatabaseKind kind, const QDateTime& now)
    : settings(std::make_unique<SettingsStore>(dir.filePath("settings.ini"))), clock(now),
      services(dir.path(), *settings, dialogs, clock, &printers), db(services.db),
      openForms(services.openForms), windows(services.windows), ctx(services.ctx) {
    if (kind != NoDatabase) {
        DatabaseMaker::Options options;
        options.demo = kind == DemoDatabase;
        // Demo data gets the year of the fixed clock, not of the machine, so it matches the date
        // the program sees.
        options.year = now.date().year();
        QString error;
        if (TestServer::wanted()) {
            // The run asks for the server: a new database there, named in the settings as the
            // one the program opens.
            const QString name = TestServer::freshDatabase(&error);
            if (name.isEmpty() ||
                DatabaseMaker::makeServer(TestServer::connection(name), options, &error) !=
                    DatabaseMaker::Result::Created)
                qFatal("cannot make the test database on the server: %s", qPrintable(error));
            location.driver = DatabaseDriver::PostgreSQL;
            location.server = TestServer::connection(name);
            DatabaseSettings::save(*settings, location);
            settings->sync();
        } else if (!DatabaseMaker::create(databasePath(), options, &error)) {
            qFatal("cannot make the test database: %s", qPrintable(error));
        }
    }
}

// The constructor makes the database but does not open it on db; this is for tests that need the
// data without start().
DbResult<void> TestApp::openDatabase() {
    return db.open(location, folder());
}

TestApp::~TestApp() {
    if (main) {
        // Closing may already delete the window; the guard then turns null and prevents a second
        // delete.
        QPointer<MainWindow> guard = main;
        // Whatever refuses to close, the test is over: take the windows down.
        main->close();
        if (guard)
            delete guard.data();
    }
    QApplication::processEvents();
    // The server database goes with the test, so that a run does not leave hundreds behind.
    if (onServer()) {
        // The program's own connection is closed in order before the forced drop would cut it.
        db.disconnect();
        TestServer::dropDatabase(location.server.name);
    }
}

QString TestApp::databasePath() const {
    return dir.filePath("my_database.mdb");
}

MainWindow* TestApp::start() {
    main = Startup::run(ctx, false);
    // Keeps `main` from dangling once the window is gone. The lambda holds `this`, so the window
    // must not outlive the TestApp; the destructor sees to that.
    QObject::connect(main, &QObject::destroyed, [this] { main = nullptr; });
    return main;
}

bool TestApp::exit() {
    if (!main)
        return true;
    main->menuAction("mnuFileExit")->trigger();
    QApplication::processEvents();
    // A window that is hidden but not yet deleted counts as closed; one that refused to close is
    // still visible and gives false.
    return main == nullptr || !main->isVisible();
}

void TestApp::menu(const QString& itemName) {
    QAction* action = main->menuAction(itemName);
    Q_ASSERT_X(action, "TestApp::menu", qPrintable(itemName));
    action->trigger();
    QApplication::processEvents();
}

std::unique_ptr<SettingsStore> TestApp::reopenSettings() const {
    // Unwritten changes must reach the file first, or the second store would read old values.
    settings->sync();
    return std::make_unique<SettingsStore>(dir.filePath("settings.ini"));
}

// Returns at once and polls every 20 ms, also from within the dialog's own event loop, so call it
// before the step that opens the dialog. A modal window already open is taken too. After timeoutMs
// without one the action is dropped silently.
void answerNextModal(std::function<void(QWidget*)> action, int timeoutMs) {
    auto* timer = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal || elapsed->elapsed() > timeoutMs) {
            // The timer stops before the action runs, since an action that spins the event loop
            // would otherwise be entered again. It is the sender of this signal, hence
            // deleteLater.
            timer->stop();
            timer->deleteLater();
            delete elapsed;
            if (modal)
                action(modal);
        }
    });
    timer->start(20);
}

bool pressButton(QWidget* window, const QString& name) {
    auto* button = control<QAbstractButton>(window, name);
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return true;
}

void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // Only ASCII goes through keyClick, which derives a key code from the character; a letter
        // such as "Ж" is sent as text with an unknown key.
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QMenu* openListMenu(QTreeView* list) {
    const QModelIndex current = list->currentIndex();
    const QPoint at = current.isValid() ? list->visualRect(current).center() : QPoint(4, 4);
    // visualRect gives viewport coordinates, so the event goes to the viewport; the global
    // position is the same point on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList menuEntries(const QMenu* menu) {
    QStringList entries;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            entries << QStringLiteral("-");
            continue;
        }
        QString entry = a->text();
        if (!a->shortcut().isEmpty())
            entry += QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText) + u')';
        entries << entry;
    }
    return entries;
}

// Compares the bare text, without the key that menuEntries appends: "Изменить", not "Изменить
// (F2)". Hidden entries are found as well, and the first match wins.
QAction* menuEntry(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->text() == text)
            return a;
    return nullptr;
}
