/*
 * Tells the window registry how to create each child window, and gives the main window the
 * commands for two modal dialogs that are not registered. No window is created here: each
 * registration hands over a factory that builds one from the context it is given. ctx.windows must
 * be set before the call. A menu row opens its window by form name, so the names registered here
 * have to match the names used there.
 */
#include "app/ProgramWindows.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "app/WindowRegistry.h"
#include "payments/PaymentEditor.h"
#include "payments/frmPayment.h"
#include "printing/frmPreview.h"
#include "printing/frmSetup.h"
#include "reference/AccountEditor.h"
#include "reference/BankEditor.h"
#include "reference/frmAccount.h"
#include "reference/ContractorEditor.h"
#include "reference/frmBank.h"
#include "reference/frmContractor.h"
#include "reference/frmMeInfo.h"
#include "tools/frmAbout.h"
#include "tools/frmCalc.h"
#include "tools/frmCalendar.h"

namespace {

// For windows with a single form name, whose class can be constructed from the context alone.
template <class T> void add(AppContext& ctx, const char* formName) {
    ctx.windows->registerWindow(formName, [](AppContext& c) { return new T(c); });
}

} // namespace

void RegisterProgramWindows(AppContext& ctx, MainWindow& main) {
    add<frmCalendar>(ctx, "frmCalendar");
    add<frmCalc>(ctx, "frmCalc");
    add<frmPreview>(ctx, "frmPreview");
    add<frmBank>(ctx, "frmBank");
    add<frmAccount>(ctx, "frmAccount");
    add<frmMeInfo>(ctx, "frmMeInfo");
    add<frmContractor>(ctx, "frmContractor");
    // One class serves both modes under two form names. The factory captures the mode by value,
    // because the loop variable is gone when it runs.
    for (auto mode : {ContractorEditor::Mode::Add, ContractorEditor::Mode::Edit})
        ctx.windows->registerWindow(ContractorEditor::formNameOf(mode), [mode](AppContext& c) {
            return static_cast<ChildWindow*>(new ContractorEditor(c, mode));
        });
    for (auto mode : {BankEditor::Mode::Add, BankEditor::Mode::Edit})
        ctx.windows->registerWindow(BankEditor::formNameOf(mode), [mode](AppContext& c) {
            return static_cast<ChildWindow*>(new BankEditor(c, mode));
        });
    // The account editor has a third mode, with a form name and a factory of its own.
    for (auto mode : {AccountEditor::Mode::Add, AccountEditor::Mode::Edit,
                      AccountEditor::Mode::AddForContractor})
        ctx.windows->registerWindow(AccountEditor::formNameOf(mode), [mode](AppContext& c) {
            return static_cast<ChildWindow*>(new AccountEditor(c, mode));
        });

    add<frmPayment>(ctx, "frmPayment");
    for (auto mode : {PaymentEditor::Mode::Add, PaymentEditor::Mode::Edit})
        ctx.windows->registerWindow(PaymentEditor::formNameOf(mode), [mode](AppContext& c) {
            return static_cast<ChildWindow*>(new PaymentEditor(c, mode));
        });

    // Context and main window are captured by reference, so the context must live as long as the
    // command can be run.
    main.setCommand("mnuToolsSetup", [&ctx, &main] {
        // The dialog lives on the stack: exec() blocks until it is closed, and it is destroyed
        // right after, so each call starts with a new one.
        frmSetup setup(ctx, &main);
        setup.exec();
    });
    main.setCommand("mnuHelpAbout", [&main] {
        frmAbout about(&main);
        about.exec();
    });
}
