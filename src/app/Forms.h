/*
 * Holds the window names as constants shared by whatever includes them. ChildWindow takes such a
 * name in its constructor and uses it as its object name, in the open-window test, for loading and
 * saving its placement, and when matching owned windows by ownerForm(). A changed value therefore
 * no longer finds the placement stored under the former one.
 */
#pragma once

// The names of the program's windows (each window's objectName, the key of its open-window
// flag, of its stored placement and of its entry in the window registry). They are the only
// spelling of these names in the program.
namespace Forms {

// Each value must be unique, including its letter case. If two windows shared one, load() would
// refuse the second while the first counts as open, unless it skips that test, and both would use
// one stored placement. These are plain character pointers, so == between two of them compares
// addresses; compare through QString instead.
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
inline constexpr const char* frmCreateBackup = "frmCreateBackup";
inline constexpr const char* frmRestoreBackup = "frmRestoreBackup";
inline constexpr const char* frmAbout = "frmAbout";
inline constexpr const char* frmMain = "frmMain";
inline constexpr const char* frmSetup = "frmSetup";
inline constexpr const char* frmSetupPrinter = "frmSetupPrinter";
inline constexpr const char* frmConnection = "frmConnection";
inline constexpr const char* frmSplash = "frmSplash";

} // namespace Forms
