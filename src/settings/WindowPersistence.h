#pragma once

#include <QString>

#include <QList>

class QWidget;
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

// Restores the window's left and top edge and (unless fixed) its size, and then its state
// ("WindowsState" 0 normal, 1 minimised, 2 maximised): a minimised or maximised window comes
// back to that place and size when restored. A stored size below the window's minimum and a
// stored position that leaves no part of the window on a screen (or, for a child window, in its
// workspace) count as missing.
void LoadWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName,
                         const PlacementDefaults& defaults);
// Writes "WindowsState", "X", "Y", "dX", "dY" in that order; a minimised or maximised window
// its normal place and size.
void SaveWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName);

// Column widths under "Zelvano\Window\<form>", section "ColumnWidth", keys "1", "2", ...;
// a missing key, or a negative width, gives the column's first-start width. The widths of as
// many columns as `firstStartTwips` has, in twips.
QList<int> LoadColumnWidths(SettingsStore& store, const QString& formName,
                            const QList<int>& firstStartTwips);
void SaveColumnWidths(SettingsStore& store, const QString& formName, const QList<int>& twips);
