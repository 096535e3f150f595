#pragma once

#include <QString>

struct AppContext;
class MainWindow;

// The start procedure: the splash, the main window, the database, the report of a failed
// start. The program then runs as long as the main window is open.
class Startup {
public:
    // Builds the main window into the context and shows it; the window deletes itself when
    // it closes.
    static MainWindow* run(AppContext& ctx, bool showSplash = true);

    // Asked after a server could not be opened at start: "Да" opens the connection dialog.
    static inline const QString ChangeConnectionQuestion =
        QStringLiteral("Изменить настройки подключения к базе данных и повторить попытку?");

    // The support contacts of the message after a failed start (settings with defaults).
    static QString supportMessage(AppContext& ctx);
};
