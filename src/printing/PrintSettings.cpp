/*
 * Reads and writes the printer, copy count and form choice as values of one settings section.
 * Nothing is cached here, so each call goes to the store. The copy count has two readers: a
 * lenient one for display and a strict one for printing.
 */
#include "printing/PrintSettings.h"

#include "settings/SettingsStore.h"

#include <QLocale>
#include <cmath>

namespace PrintSettings {

QString printerName(const SettingsStore& store) {
    return store.value(SettingsPaths::Root, Section, PrinterKey);
}

void setPrinterName(SettingsStore& store, const QString& name) {
    store.setValue(SettingsPaths::Root, Section, PrinterKey, name);
}

QString copiesText(const SettingsStore& store) {
    const double copies = store.number(SettingsPaths::Root, Section, CopyKey, 1);
    // The C locale keeps the decimal point whatever the user's language: 2.5 shows as "2.5", 2 as
    // "2".
    return QLocale::c().toString(copies, 'g', 15);
}

void setCopiesText(SettingsStore& store, const QString& text) {
    store.setValue(SettingsPaths::Root, Section, CopyKey, text);
}

std::optional<int> copiesForPrinting(const SettingsStore& store) {
    if (!store.contains(SettingsPaths::Root, Section, CopyKey))
        return 1;
    bool ok = false;
    const int copies = store.value(SettingsPaths::Root, Section, CopyKey).trimmed().toInt(&ok);
    // A stored " 3 " gives 3, while "0", "2.5" or a blank value gives nothing; only a missing key
    // means 1.
    if (!ok || copies < 1)
        return std::nullopt;
    return copies;
}

QStringList formChoices() {
    return {QStringLiteral("Прежний бланк программы"),
            QStringLiteral("Форма 0401060 (Положение Банка России № 762-П)")};
}

FormLayout formLayout(const SettingsStore& store) {
    return store.value(SettingsPaths::Root, Section, FormKey).trimmed() == CurrentFormValue
               ? FormLayout::Current
               : FormLayout::Older;
}

void setFormLayout(SettingsStore& store, FormLayout layout) {
    // The older form is stored as an empty value, which formLayout reads back as Older.
    store.setValue(SettingsPaths::Root, Section, FormKey,
                   layout == FormLayout::Current ? CurrentFormValue : QString());
}

} // namespace PrintSettings
