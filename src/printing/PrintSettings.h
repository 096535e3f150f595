#pragma once

#include "printing/PaymentDocument.h"

#include <QString>
#include <QStringList>
#include <optional>

class SettingsStore;

// The print settings in the settings store: application "Zelvano", section "Setting", the
// printer used for payment orders and the registry ("Printer") and the number of copies of a
// payment order ("Copy"). Both are text, as the settings window stores them.
namespace PrintSettings {

inline const QString Section = QStringLiteral("Setting");
inline const QString PrinterKey = QStringLiteral("Printer");
inline const QString CopyKey = QStringLiteral("Copy");
// The form payment orders are printed on: "0401060" for today's form, anything else (and no
// value) for the program's older layout, which stays the default. An order to the budget is
// printed on today's form whatever is stored (PrintedLayout).
inline const QString FormKey = QStringLiteral("Form");
inline const QString CurrentFormValue = QStringLiteral("0401060");

// The stored printer name: empty when none was chosen (printing then takes the default one,
// PrinterForPrinting).
QString printerName(const SettingsStore& store);
void setPrinterName(SettingsStore& store, const QString& name);

// The copies as the settings window shows them: the stored number, 1 when there is none or
// it is not a number.
QString copiesText(const SettingsStore& store);
void setCopiesText(SettingsStore& store, const QString& text);
// The copies a payment order is printed in: the stored whole number when it is at least 1;
// nothing otherwise (the printer's own setting is then left as it is). Missing means 1.
std::optional<int> copiesForPrinting(const SettingsStore& store);

// The choices of "Бланк" in the settings window, in the order of FormLayout.
QStringList formChoices();
FormLayout formLayout(const SettingsStore& store);
void setFormLayout(SettingsStore& store, FormLayout layout);

} // namespace PrintSettings
