/*
 * Fills the window registry with a factory for each child window listed here and gives the main
 * window the commands that open dialogs or run a task. Nothing is opened during registration: the
 * factories and command handlers are stored and run later. Editors with several modes get one
 * factory per mode, each under its own form name. Startup::run calls the registration before
 * main->load() and before it opens the database, so registration itself must not read data. The
 * connection dialog at the end serves both the menu and a start at which the server could not be
 * opened.
 */
#include "program/ProgramWindows.h"

#include "admin/mDataBaseAdmin.h"
#include "app/AppContext.h"
#include "app/Forms.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "app/frmConnection.h"
#include "app/frmHelp.h"
#include "data/Database.h"
#include "payments/PaymentEditor.h"
#include "payments/StatementCommands.h"
#include "payments/frmPayment.h"
#include "payments/frmReceipts.h"
#include "payments/frmStatements.h"
#include "printing/frmPreview.h"
#include "printing/frmSetup.h"
#include "reference/AccountEditor.h"
#include "reference/BankEditor.h"
#include "reference/BicDirectoryCommands.h"
#include "reference/ContractorEditor.h"
#include "reference/NomenclatureEditor.h"
#include "reference/UnitEditor.h"
#include "reference/frmAccount.h"
#include "reference/frmBank.h"
#include "reference/frmContractor.h"
#include "reference/frmMeInfo.h"
#include "reference/frmNomenclature.h"
#include "reference/frmUnits.h"
#include "registry/frmRegistry.h"
#include "registry/frmRegistrySet.h"
#include "tools/frmAbout.h"
#include "tools/frmCalc.h"
#include "tools/frmCalendar.h"

namespace {

// T needs a constructor taking only the context. The factory captures nothing and uses the context
// the registry passes when the window is wanted.
template <class T> void add(AppContext& ctx, const char* formName) {
    ctx.windows->registerWindow(formName, [](AppContext& c) { return new T(c); });
}

// A twin-window class registered once per mode, under the form name of each mode.
template <class T> void addModes(AppContext& ctx, std::initializer_list<typename T::Mode> modes) {
    // The mode is captured by value, since the loop variable is gone by the time a factory runs.
    for (auto mode : modes)
        ctx.windows->registerWindow(T::formNameOf(mode), [mode](AppContext& c) {
            return static_cast<ChildWindow*>(new T(c, mode));
        });
}

} // namespace

void RegisterProgramWindows(AppContext& ctx, MainWindow& main) {
    add<frmHelp>(ctx, Forms::frmHelp);
    add<frmCalendar>(ctx, Forms::frmCalendar);
    add<frmCalc>(ctx, Forms::frmCalc);
    add<frmPreview>(ctx, Forms::frmPreview);
    add<frmBank>(ctx, Forms::frmBank);
    // BankEditor is registered twice, as frmAddBank and as frmEditBank, so a caller picks the mode
    // by the form name it asks for.
    addModes<BankEditor>(ctx, {BankEditor::Mode::Add, BankEditor::Mode::Edit});
    add<frmAccount>(ctx, Forms::frmAccount);
    addModes<AccountEditor>(ctx, {AccountEditor::Mode::Add, AccountEditor::Mode::Edit,
                                  AccountEditor::Mode::AddForContractor});
    add<frmContractor>(ctx, Forms::frmContractor);
    addModes<ContractorEditor>(ctx, {ContractorEditor::Mode::Add, ContractorEditor::Mode::Edit});
    add<frmMeInfo>(ctx, Forms::frmMeInfo);
    add<frmUnits>(ctx, Forms::frmUnits);
    addModes<UnitEditor>(ctx, {UnitEditor::Mode::Add, UnitEditor::Mode::Edit});
    add<frmNomenclature>(ctx, Forms::frmNomenclature);
    addModes<NomenclatureEditor>(ctx,
                                 {NomenclatureEditor::Mode::Add, NomenclatureEditor::Mode::Edit});
    add<frmPayment>(ctx, Forms::frmPayment);
    addModes<PaymentEditor>(ctx, {PaymentEditor::Mode::Add, PaymentEditor::Mode::Edit});
    add<frmRegistry>(ctx, Forms::frmRegistry);
    add<frmReceipts>(ctx, Forms::frmReceipts);
    add<frmStatements>(ctx, Forms::frmStatements);

    // The handlers below hold references to ctx, and several to main too, so both must outlive the
    // commands.
    main.setCommand("mnuAdminSave",
                    [&ctx, &main] { mDataBaseAdmin::ShowCreateBackup(ctx, &main); });
    main.setCommand("mnuAdminRestore",
                    [&ctx, &main] { mDataBaseAdmin::ShowRestoreBackup(ctx, &main); });
    // The dialog lives on the stack: exec() returns only once it is closed, and it is destroyed
    // right after.
    main.setCommand("mnuToolsSetup", [&ctx, &main] {
        frmSetup setup(ctx, &main);
        setup.exec();
    });
    // The result is dropped because this command does not reopen the database; a newly stored
    // location waits for the next start.
    main.setCommand("mnuToolsDatabase", [&ctx, &main] { ShowDatabaseConnection(ctx, &main); });
    main.setCommand("mnuRegistryAccount", [&ctx] { ShowRegistryParameters(ctx); });
    // The journal's export: the journal opens (or comes forward) and the dialog takes its
    // interval and selection.
    main.setCommand("mnuDocumentExportBank", [&ctx] {
        // The literal must stay equal to Forms::frmPayment, the name the journal is registered
        // under. When no journal comes back, nothing is exported.
        if (auto* journal = ctx.windows->show<frmPayment>("frmPayment"))
            journal->ExportToBank();
    });
    main.setCommand("mnuDocumentImportStatement",
                    [&ctx, &main] { ImportBankStatement(ctx, &main); });
    main.setCommand("mnuToolsLoadBic", [&ctx, &main] { LoadBicDirectory(ctx, &main); });
    main.setCommand("mnuHelpAbout", [&main] {
        frmAbout about(&main);
        about.exec();
    });
}

// The answer comes from the dialog's own record of a changed location, not from the result of
// exec(). Startup::run loads the settings again and retries the opening only on true.
bool ShowDatabaseConnection(AppContext& ctx, QWidget* owner, bool atStart) {
    const QString folder = ctx.programFolder;
    frmConnection dialog(
        ctx,
        [folder](const DatabaseLocation& location) { return Database::probe(location, folder); },
        owner);
    // Has to be set before exec(), which does not return until the dialog is closed.
    dialog.setOpenedAtOnce(atStart);
    dialog.exec();
    return dialog.changedDatabase();
}
