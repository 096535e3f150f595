#pragma once

#include <QPointer>
#include <QString>

class Database;
class SettingsStore;
class Dialogs;
class PrinterSystem;
class Clock;
class FileChooser;
class OpenForms;
class WindowRegistry;
class MainWindow;

// What the whole program shares. main() builds the real one; a test builds one on a
// temporary folder with a fixed date, scripted dialogs and a fake printer system.
struct AppContext {
    Database* db = nullptr;
    SettingsStore* settings = nullptr;
    Dialogs* dialogs = nullptr;
    PrinterSystem* printers = nullptr;
    Clock* clock = nullptr;
    FileChooser* files = nullptr; // the save dialog
    OpenForms* openForms = nullptr;
    WindowRegistry* windows = nullptr;
    QPointer<MainWindow> mainWindow; // empty once the main window has closed
    QString programFolder;
};
