#include "settings/WindowPersistence.h"

#include "app/ListView.h"
#include "settings/SettingsStore.h"

#include <QWidget>
#include <cmath>

namespace {

// The most a stored length may be: a larger one fits no window and no int, so it cannot be
// applied and counts as missing, like text that is not a number.
constexpr double MaxTwips = double(QWIDGETSIZE_MAX) * TwipsPerPixel;

double twipsValue(const SettingsStore& store, const QString& path, const QString& section,
                  const QString& key, double defaultTwips) {
    const double twips = store.number(path, section, key, defaultTwips);
    return std::abs(twips) <= MaxTwips ? twips : defaultTwips;
}

int toPixels(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

// Whether the window's title bar has the button: a window that sets its own buttons may leave
// out minimise or maximise; one that does not has all of them.
bool hasButton(const QWidget* window, Qt::WindowType button) {
    const Qt::WindowFlags flags = window->windowFlags();
    return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(button);
}

int stateOf(const QWidget* window) {
    if (window->isMinimized())
        return 1;
    if (window->isMaximized())
        return 2;
    return 0;
}

} // namespace

void LoadWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName,
                         const PlacementDefaults& defaults) {
    const QString& path = SettingsPaths::Window;
    const double state = store.number(path, formName, "WindowsState", 0);
    // A state the window has no button for cannot be left again and counts as normal.
    if (state == 1 && hasButton(window, Qt::WindowMinimizeButtonHint)) {
        window->setWindowState(Qt::WindowMinimized);
        return;
    }
    if (state == 2 && !defaults.fixedSize && hasButton(window, Qt::WindowMaximizeButtonHint)) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    window->setWindowState(Qt::WindowNoState);
    const int x = toPixels(twipsValue(store, path, formName, "X", defaults.x));
    const int y = toPixels(twipsValue(store, path, formName, "Y", defaults.y));
    window->move(x, y);
    if (defaults.fixedSize)
        return;
    const int w = toPixels(twipsValue(store, path, formName, "dX", defaults.width));
    const int h = toPixels(twipsValue(store, path, formName, "dY", defaults.height));
    window->resize(qMax(w, window->minimumWidth()), qMax(h, window->minimumHeight()));
}

void SaveWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName) {
    const QString& path = SettingsPaths::Window;
    // A minimised or maximised window stores whatever geometry it has; its state makes
    // the position irrelevant on the next opening. The position is the one move() takes back:
    // for a top-level window that is its frame's corner, not its client area's, or the window
    // would creep by its title bar on every start.
    const QPoint at = window->pos();
    const QSize size = window->size();
    store.setValue(path, formName, "WindowsState", QString::number(stateOf(window)));
    store.setNumber(path, formName, "X", at.x() * TwipsPerPixel);
    store.setNumber(path, formName, "Y", at.y() * TwipsPerPixel);
    store.setNumber(path, formName, "dX", size.width() * TwipsPerPixel);
    store.setNumber(path, formName, "dY", size.height() * TwipsPerPixel);
}

void LoadColumnWidths(SettingsStore& store, ListView* list, const QString& formName) {
    const QString path = SettingsPaths::columns(formName);
    for (int i = 0; i < list->columnCount(); ++i) {
        double twips = twipsValue(store, path, "ColumnWidth", QString::number(i + 1), 1000);
        // A negative width cannot be applied: it counts as missing.
        if (twips < 0)
            twips = 1000;
        list->setColumnWidthTwips(i, static_cast<int>(std::lround(twips)));
    }
}

void SaveColumnWidths(SettingsStore& store, ListView* list, const QString& formName) {
    const QString path = SettingsPaths::columns(formName);
    for (int i = 0; i < list->columnCount(); ++i)
        store.setNumber(path, "ColumnWidth", QString::number(i + 1), list->columnWidthTwips(i));
}
