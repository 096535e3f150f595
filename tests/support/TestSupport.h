#pragma once

#include "FakePrinterSystem.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/ProgramServices.h"
#include "data/Database.h"
#include "settings/SettingsStore.h"

#include <QList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MainWindow;
class QMenu;
class QTreeView;

// Message and input boxes answered from a script; every question asked is recorded.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        Icon icon;
        QString title;
        QString text;
        Buttons buttons;
    };
    struct Prompt {
        QString prompt;
        QString title;
        QString proposed;
    };

    Answer message(Icon icon, const QString& title, const QString& text,
                   Buttons buttons = Buttons::Ok) override;
    bool input(const QString& prompt, const QString& title, const QString& proposed,
               QString& answer) override;
    QString openFileName(const QString& title, const QString& filter) override;

    // The next answers, in order; without one a Yes/No box answers Yes (No when its default is
    // "Нет"), a Yes/No/Cancel box No and others Ok.
    QList<Answer> answers;
    // The next input box answers; nullopt cancels the box.
    QList<std::optional<QString>> inputs;
    // The next files chosen in open-file dialogs; without one the dialog is cancelled.
    QStringList files;
    // Runs while a message box is "open" (for checks of what the screen shows meanwhile).
    std::function<void(const Asked&)> onMessage;

    QList<Asked> asked;
    QList<Prompt> prompts;

    QStringList titles() const;
    QStringList texts() const;
};

// A whole program on a temporary folder: settings, a database made from the schema (unless
// asked not to), a fixed clock and scripted dialogs.
class TestApp {
public:
    enum DatabaseKind { EmptyDatabase, DemoDatabase, NoDatabase };

    explicit TestApp(DatabaseKind kind = EmptyDatabase,
                     const QDateTime& now = QDateTime(QDate(2026, 5, 15), QTime(10, 30)));
    ~TestApp();

    // Runs the start procedure (no splash) and returns the shown main window.
    MainWindow* start();
    // Closes the main window as "Выход" does; true when it closed.
    bool exit();

    // The file of the program's database (when it is not on the server).
    QString databasePath() const;
    // Opens the program's database on db, as the start does: the file, or the server database
    // the test run asked for (ZELVANO_TEST_BACKEND=postgresql).
    DbResult<void> openDatabase();
    bool onServer() const { return location.driver == DatabaseDriver::PostgreSQL; }
    QString folder() const { return dir.path(); }

    // Triggers a main-menu command by its item name.
    void menu(const QString& itemName);

    // A fresh store on the same file (what the next run of the program would read).
    std::unique_ptr<SettingsStore> reopenSettings() const;

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    ScriptedDialogs dialogs;
    FixedClock clock;
    FakePrinterSystem printers;
    ProgramServices services;
    Database& db;
    OpenForms& openForms;
    WindowRegistry& windows;
    AppContext& ctx;
    MainWindow* main = nullptr;
    DatabaseLocation location;
};

// A control of a window by its objectName ("txt(0)", "cmbOk"), as tests of a Qt application
// find it; nothing when the window has no such control.
template <class T = QWidget> T* control(QWidget* window, const QString& name) {
    return window ? window->findChild<T*>(name) : nullptr;
}
// Clicks the named button of a window with the mouse, as the user does, and lets the events
// run; false when the window has no such button or it is disabled.
bool pressButton(QWidget* window, const QString& name);

// Types text into a control key by key, as the user does (letters of any alphabet).
void type(QWidget* w, const QString& text);

// Runs `action` on the next modal dialog that opens (queued, as a user would answer it).
void answerNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);

// Opens a list's menu as a right click on its selected row (its top when none is selected)
// does; the shown menu, or nothing when the list offers none.
QMenu* openListMenu(QTreeView* list);
// The entries of a menu as the user reads them, with their keys ("Изменить (F2)"); separators
// as "-", hidden entries left out.
QStringList menuEntries(const QMenu* menu);
// The entry of a menu by its text, or nothing.
QAction* menuEntry(const QMenu* menu, const QString& text);
