#pragma once

#include <string_view>

// The names of the program's windows (each window's objectName, the key of its open-window
// flag, of its stored placement and of its entry in the window registry). They are the only
// spelling of these names in the program.
namespace Forms {

inline constexpr const char* frmMeInfo = "frmMeInfo";
inline constexpr const char* frmAddNomenclature = "frmAddNomenclature";
inline constexpr const char* frmEditNomenclature = "frmEditNomenclature";
inline constexpr const char* frmNomenclature = "frmNomenclature";
inline constexpr const char* frmAddUnits = "frmAddUnits";
inline constexpr const char* frmEditUnits = "frmEditUnits";
inline constexpr const char* frmUnits = "frmUnits";
inline constexpr const char* frmBank = "frmBank";
inline constexpr const char* frmAddBank = "frmAddBank";
inline constexpr const char* frmEditBank = "frmEditBank";
inline constexpr const char* frmAccount = "frmAccount";
inline constexpr const char* frmAddAccount = "frmAddAccount";
inline constexpr const char* frmEditAccount = "frmEditAccount";
inline constexpr const char* frmCalendar = "frmCalendar";
inline constexpr const char* frmCalc = "frmCalc";
inline constexpr const char* frmContractor = "frmContractor";
inline constexpr const char* frmAddContractor = "frmAddContractor";
inline constexpr const char* frmAddAccountContractor = "frmAddAccountContractor";
inline constexpr const char* frmEditContractor = "frmEditContractor";
inline constexpr const char* frmAddPayment = "frmAddPayment";
inline constexpr const char* frmPayment = "frmPayment";
inline constexpr const char* frmEditPayment = "frmEditPayment";
inline constexpr const char* frmRage = "frmRage";
inline constexpr const char* frmPreview = "frmPreview";
inline constexpr const char* frmRegistry = "frmRegistry";
inline constexpr const char* frmRegistrySet = "frmRegistrySet";
inline constexpr const char* frmBankExport = "frmBankExport";
inline constexpr const char* frmReceipts = "frmReceipts";
inline constexpr const char* frmStatements = "frmStatements";
inline constexpr const char* frmStatementDocs = "frmStatementDocs";
inline constexpr const char* frmCreateBackup = "frmCreateBackup";
inline constexpr const char* frmRestoreBackup = "frmRestoreBackup";
inline constexpr const char* frmAbout = "frmAbout";
inline constexpr const char* frmMain = "frmMain";
inline constexpr const char* frmSetup = "frmSetup";
inline constexpr const char* frmSetupPrinter = "frmSetupPrinter";
inline constexpr const char* frmConnection = "frmConnection";
inline constexpr const char* frmSplash = "frmSplash";
inline constexpr const char* frmHelp = "frmHelp";

// The pages of the user guide (files of the help resources). F1 over a window opens the page
// beside its name here; a window not listed opens the contents.
inline constexpr const char* helpContents = "index.html";
struct HelpPage {
    const char* form;
    const char* page;
};
inline constexpr HelpPage helpPages[] = {
    {frmMain, "main.html"},
    {frmMeInfo, "meinfo.html"},
    {frmNomenclature, "nomenclature.html"},
    {frmAddNomenclature, "nomenclature-item.html"},
    {frmEditNomenclature, "nomenclature-item.html"},
    {frmUnits, "units.html"},
    {frmAddUnits, "unit.html"},
    {frmEditUnits, "unit.html"},
    {frmBank, "banks.html"},
    {frmAddBank, "bank.html"},
    {frmEditBank, "bank.html"},
    {frmAccount, "accounts.html"},
    {frmAddAccount, "account.html"},
    {frmEditAccount, "account.html"},
    {frmAddAccountContractor, "account.html"},
    {frmContractor, "contractors.html"},
    {frmAddContractor, "contractor.html"},
    {frmEditContractor, "contractor.html"},
    {frmCalendar, "calendar.html"},
    {frmPayment, "journal.html"},
    {frmAddPayment, "payment.html"},
    {frmEditPayment, "payment.html"},
    {frmRage, "journal.html"},
    {frmPreview, "preview.html"},
    {frmRegistry, "registry.html"},
    {frmRegistrySet, "registry.html"},
    {frmBankExport, "bank-export.html"},
    {frmReceipts, "receipts.html"},
    {frmStatements, "statements.html"},
    {frmStatementDocs, "statements.html"},
    {frmCreateBackup, "backup.html"},
    {frmRestoreBackup, "backup.html"},
    {frmSetup, "settings.html"},
    {frmSetupPrinter, "settings.html"},
    {frmConnection, "connection.html"},
    {frmAbout, "main.html"},
};

// The help page of a window, the contents for a window without one of its own.
constexpr const char* helpPageOf(std::string_view form) {
    for (const HelpPage& entry : helpPages)
        if (form == entry.form)
            return entry.page;
    return helpContents;
}

} // namespace Forms
