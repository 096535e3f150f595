#pragma once

#include <QString>

class QWidget;
class ListView;
class SettingsStore;

// Positions and sizes are kept in twips: 15 twips to a logical pixel.
constexpr int TwipsPerPixel = 15;

// Defaults a window passes when its placement is restored; `fixedSize` windows keep their
// designed size whatever is stored.
struct PlacementDefaults {
    bool fixedSize = false;
    int x = 0;
    int y = 200;
    int width = 5400;
    int height = 4000;
};

// Restores the window's state ("WindowsState" 0 normal, 1 minimised, 2 maximised) and, in the
// normal state, its left and top edge and (unless fixed) its size.
void LoadWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName,
                         const PlacementDefaults& defaults);
// Writes "WindowsState", "X", "Y", "dX", "dY" in that order.
void SaveWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName);

// Column widths under "Zelvano\Window\<form>", section "ColumnWidth", keys "1", "2", ...;
// a missing key, or a negative width, gives 1000 twips.
void LoadColumnWidths(SettingsStore& store, ListView* list, const QString& formName);
void SaveColumnWidths(SettingsStore& store, ListView* list, const QString& formName);
