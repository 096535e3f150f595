#include "program/Startup.h"

#include "admin/StaleTemporaries.h"
#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/LazyIconStyle.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "app/frmConnection.h"
#include "data/Database.h"
#include "program/FirstPaintExit.h"
#include "program/ProgramWindows.h"
#include "settings/DatabaseSettings.h"
#include "settings/SettingsStore.h"
#include "tools/Version.h"
#include "tools/frmSplash.h"

#include <QApplication>
#include <QCursor>

namespace {

// "Критическая ошибка": the error's number and description; the description names the file or
// the server.
void reportFailure(AppContext& ctx, const DbError& error) {
    ctx.dialogs->message(Dialogs::Icon::Critical, "Критическая ошибка",
                         QString::number(error.number) + ": \r\n" + error.description +
                             " mMain.Main");
}

// A refusal of the database at start: the failure, then whom to ask.
void reportRefusal(AppContext& ctx, const DbError& error) {
    reportFailure(ctx, error);
    ctx.dialogs->message(Dialogs::Icon::Information, "Информация пользователю",
                         Startup::supportMessage(ctx));
}

// The file's check runs in the background once the window is up: a damaged file is refused
// when it finishes, as at the open, and a save made before then waits for it.
void watchTheCheck(AppContext& ctx) {
    ctx.db->setCheckFailedHandler([&ctx](const DbError& error) { reportRefusal(ctx, error); });
    ctx.db->setCheckWaitHook([](bool waiting) {
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

} // namespace

QString Startup::supportMessage(AppContext& ctx) {
    const QString email =
        ctx.settings->value(SettingsPaths::Root, "Support", "Email", "support@zelvano.example");
    const QString phone =
        ctx.settings->value(SettingsPaths::Root, "Support", "Phone", "+7 (000) 000-00-00");
    return QString("Обратитесь, пожалуйста, в службу технической поддержки\n"
                   "по электронной почте: %1\n"
                   "или по телефону: %2")
        .arg(email, phone);
}

MainWindow* Startup::run(AppContext& ctx, bool showSplash) {
    // 0. The style's icons are read when first drawn, not while the menus are built. Then what
    // opening the file needs first loads while the windows are built: only once the style is
    // made, since making it looks for plugins, and Qt looks for the SQL driver under the same
    // lock, so that the window would wait for it.
    LazyIconStyle::install();
    Database::preload();

    // 1. The splash paints while the rest loads; its own timer closes it.
    if (showSplash) {
        auto* splash = new frmSplash;
        splash->show();
        QApplication::processEvents();
    }

    // 2. The main window, loaded but not shown yet.
    auto* main = new MainWindow(ctx);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->setWindowIcon(ProgramIcon());
    ctx.mainWindow = main;
    ctx.dialogs->setParentWidget(main);
    ctx.windows->setWorkspace(&ctx, main->workspace());
    RegisterProgramWindows(ctx, *main);
    main->load();

    // 3-5. The database the settings name; a failure is reported and the program goes on
    // without it. A server that cannot be opened may be set right in the connection dialog
    // straight away, and is then tried once more.
    watchTheCheck(ctx);
    constexpr auto check = Database::Check::InBackground;
    DatabaseLocation location = DatabaseSettings::load(*ctx.settings);
    DbResult<void> opened = ctx.db->open(location, ctx.programFolder, check);
    if (!opened) {
        reportFailure(ctx, opened.error());
        // A busy server or one without the rights needed is not a matter of the settings.
        const int number = opened.error().number;
        if (location.driver == DatabaseDriver::PostgreSQL && number != Database::Busy &&
            number != Database::PermissionDenied &&
            ctx.dialogs->askYesNo(frmConnection::Title, ChangeConnectionQuestion) &&
            ShowDatabaseConnection(ctx, main, true)) {
            location = DatabaseSettings::load(*ctx.settings);
            opened = ctx.db->open(location, ctx.programFolder, check);
            if (!opened)
                reportFailure(ctx, opened.error());
        }
        if (!opened)
            ctx.dialogs->message(Dialogs::Icon::Information, "Информация пользователю",
                                 supportMessage(ctx));
    } else if (ctx.db->isReadOnly()) {
        ctx.dialogs->message(Dialogs::Icon::Warning, "Внимание", ctx.db->readOnlyText());
    }

    // What a backup or restore killed halfway left behind goes now; beside the database only
    // while this program holds it open, when no other program's restore can be writing there.
    StaleTemporaries::removeAtStart(
        ctx.programFolder, ctx.db->isOpen() && ctx.db->backend() == Database::Backend::SQLite &&
                               ctx.db->filePath() == Database::pathIn(ctx.programFolder));

    // 6.
    FirstPaintExit::installIfAsked(main);
    main->show();
    QApplication::processEvents();
    return main;
}
