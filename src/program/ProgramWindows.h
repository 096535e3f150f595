#pragma once

struct AppContext;
class MainWindow;
class QWidget;

// Tells the window registry how to make every child window, and connects the menu commands
// that open dialogs rather than child windows.
void RegisterProgramWindows(AppContext& ctx, MainWindow& main);

// "Подключение к базе данных" over `owner`, its check opening the typed location beside the
// program's own connection. True when it stored the location of another database. At start-up
// that location is opened at once, so the dialog does not speak of the next start.
bool ShowDatabaseConnection(AppContext& ctx, QWidget* owner, bool atStart = false);
