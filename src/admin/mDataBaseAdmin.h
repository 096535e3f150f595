#pragma once

struct AppContext;
class QWidget;
class frmCreateBackup;
class frmRestoreBackup;

// The two administration commands of the main menu: backup of the database to the backup
// folder and restore from it.
namespace mDataBaseAdmin {

// Show the wizard modally over `owner` and return when it closes.
void ShowCreateBackup(AppContext& ctx, QWidget* owner);
void ShowRestoreBackup(AppContext& ctx, QWidget* owner);

// "Продолжить >" of the backup wizard: the four steps, with their pauses, then the message.
void CreateBackup(AppContext& ctx, frmCreateBackup& window);
// "Продолжить >" of the restore wizard: puts the chosen backup in place and says how it went.
void RestoreBackup(AppContext& ctx, frmRestoreBackup& window);

} // namespace mDataBaseAdmin
