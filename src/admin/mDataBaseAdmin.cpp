/*
 * Runs the backup and restore commands and reports their outcome to the user. The two Show
 * functions build a wizard on the stack and block until it closes. CreateBackup drives one
 * DatabaseBackup through four steps, in which the database is closed before the copy and opened
 * again whatever failed, and keeps the first failure for the final message. RestoreBackup leaves
 * the work to DatabaseRestore and turns its outcome into messages, rereading the open lists once
 * the restored database is open.
 */
#include "admin/mDataBaseAdmin.h"

#include "admin/DatabaseBackup.h"
#include "admin/DatabaseRestore.h"
#include "admin/frmCreateBackup.h"
#include "admin/frmRestoreBackup.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/ListWindow.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"

#include <QDir>
#include <QPushButton>

namespace mDataBaseAdmin {

namespace {

// The open journal and books read the restored database again, so they show what it holds.
// The registry, a snapshot of what it listed, is no list window and stays as it is.
void reloadOpenLists(AppContext& ctx) {
    // The context may have no window registry, since its pointer starts null; then there is
    // nothing to reread.
    if (!ctx.windows)
        return;
    for (ChildWindow* window : ctx.windows->openWindows())
        if (auto* list = qobject_cast<ListWindow*>(window))
            list->ShowRecord();
}

} // namespace

void ShowCreateBackup(AppContext& ctx, QWidget* owner) {
    frmCreateBackup window(ctx, owner);
    window.exec();
}

void ShowRestoreBackup(AppContext& ctx, QWidget* owner) {
    frmRestoreBackup window(ctx, owner);
    // The list is filled before exec(), because exec() returns only when the window has closed.
    window.load();
    window.exec();
}

void CreateBackup(AppContext& ctx, frmCreateBackup& window) {
    // The steps hold a reference to the window, so both buttons and the running flag block a
    // second start and an early close. cmbNext is not enabled again here: one window makes one
    // run.
    window.cmbNext->setEnabled(false);
    window.cmbCancel->setEnabled(false);
    window.setRunning(true);

    DatabaseBackup backup(*ctx.db, ctx.programFolder, ctx.clock->today());
    QString failure;
    // Runs one step between its highlight and its finish; a step after a failed one is not
    // run, except the last, which opens the database again whatever happened.
    auto step = [&](int number, int pauseMs, bool (DatabaseBackup::*action)()) {
        window.highlightStep(number);
        const bool ok = (backup.*action)();
        // Only the first reason is kept: when preparing the folder fails and then reopening fails
        // too, the message names the folder's.
        if (!ok && failure.isEmpty())
            failure = backup.error();
        ctx.clock->pause(pauseMs);
        window.finishStep(number);
        return ok;
    };
    // The && chain stops at the first failure, so a failed step 2 skips the copy. Step 4 stands
    // outside the chain because the database may already be closed.
    const bool copied = step(1, 1000, &DatabaseBackup::closeDatabase) &&
                        step(2, 500, &DatabaseBackup::prepareFolder) &&
                        step(3, 1000, &DatabaseBackup::copy);
    step(4, 1000, &DatabaseBackup::reopen);

    window.setRunning(false);
    window.cmbCancel->setText("Закрыть");
    window.cmbCancel->setEnabled(true);

    const QString folder = QDir::toNativeSeparators(backup.folder() + QLatin1Char('/'));
    // copied is true only if steps 1 to 3 left failure empty, so a text found beside it comes from
    // step 4: the copy exists, but the database did not open again.
    if (copied && failure.isEmpty())
        ctx.dialogs->message(Dialogs::Icon::Information, "Информация",
                             "Копия текущей базы данных успешно создана в папке:\r\n" + folder);
    else if (copied)
        ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка",
                             "Копия текущей базы данных создана в папке:\r\n" + folder +
                                 "\r\nно база данных не открылась вновь:\r\n" + failure);
    else
        ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка",
                             "Резервная копия базы данных не создана:\r\n" + failure);
}

void RestoreBackup(AppContext& ctx, frmRestoreBackup& window) {
    const DatabaseRestore::Outcome out = DatabaseRestore::restore(
        *ctx.db, ctx.programFolder, window.selectedFile(), ctx.clock->now());
    // Lists are reread only when the database opened again, since they read from it, and before
    // the message, so they are already current behind it.
    if (out.restored && out.reopenError.isEmpty())
        reloadOpenLists(ctx);
    if (out.restored) {
        QString text = "Текущая база данных успешно заменена на копию.";
        if (!out.keptAs.isEmpty())
            text += "\r\nПрежняя база данных сохранена в файле:\r\n" +
                    QDir::toNativeSeparators(out.keptAs);
        if (!out.keptSchema.isEmpty())
            text += "\r\nПрежняя база данных сохранена на сервере в схеме:\r\n" + out.keptSchema;
        ctx.dialogs->message(Dialogs::Icon::Information, "Информация", text);
    } else if (out.refused) {
        ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка",
                             "Эту резервную копию нельзя восстановить:\r\n" + out.error +
                                 "\r\nТекущая база данных не изменена.");
    } else {
        ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка",
                             "Произошла неизвестная ошибка при работе с базой данных.\r\n" +
                                 out.error + "\r\nТекущая база данных не изменена.");
    }
    // Reopening can fail after a successful restore as well as after a failed one, so this is a
    // second message of its own.
    if (!out.reopenError.isEmpty())
        ctx.dialogs->message(Dialogs::Icon::Critical, "Ошибка",
                             "База данных не открылась:\r\n" + out.reopenError);
}

} // namespace mDataBaseAdmin
