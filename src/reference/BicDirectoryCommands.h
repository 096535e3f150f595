#pragma once

struct AppContext;
class QWidget;

// "Сервис" / "Загрузить справочник БИК...": asks for the ED807 file or its zip archive, loads it
// with a progress dialog and tells what was loaded, or why nothing was.
void LoadBicDirectory(AppContext& ctx, QWidget* parent);

// "Сверить банки со справочником" of the bank book: lists the banks that differ from the
// directory of BIKs and updates the ones the user marks, in one transaction. True when banks
// were updated.
bool CompareBanksWithDirectory(AppContext& ctx, QWidget* parent);
