#include "settings/WindowPersistence.h"

#include "app/ListView.h"
#include "settings/SettingsStore.h"

#include <QWidget>
#include <cmath>

namespace {

int toPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }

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
    const int state = static_cast<int>(store.number(path, formName, "WindowsState", 0));
    if (state == 1) {
        window->setWindowState(Qt::WindowMinimized);
        return;
    }
    if (state == 2) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    window->setWindowState(Qt::WindowNoState);
    const int x = toPixels(store.number(path, formName, "X", defaults.x));
    const int y = toPixels(store.number(path, formName, "Y", defaults.y));
    window->move(x, y);
    if (defaults.fixedSize)
        return;
    const int w = toPixels(store.number(path, formName, "dX", defaults.width));
    const int h = toPixels(store.number(path, formName, "dY", defaults.height));
    window->resize(qMax(w, window->minimumWidth()), qMax(h, window->minimumHeight()));
}

void SaveWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName) {
    const QString& path = SettingsPaths::Window;
    // A minimised or maximised window stores whatever geometry it has; its state makes
    // the position irrelevant on the next opening.
    const QRect g = window->geometry();
    store.setValue(path, formName, "WindowsState", QString::number(stateOf(window)));
    store.setNumber(path, formName, "X", g.x() * TwipsPerPixel);
    store.setNumber(path, formName, "Y", g.y() * TwipsPerPixel);
    store.setNumber(path, formName, "dX", g.width() * TwipsPerPixel);
    store.setNumber(path, formName, "dY", g.height() * TwipsPerPixel);
}

void LoadColumnWidths(SettingsStore& store, ListView* list, const QString& formName) {
    const QString path = SettingsPaths::columns(formName);
    for (int i = 0; i < list->columnCount(); ++i) {
        const double twips = store.number(path, "ColumnWidth", QString::number(i + 1), 1000);
        list->setColumnWidthTwips(i, static_cast<int>(std::lround(twips)));
    }
}

void SaveColumnWidths(SettingsStore& store, ListView* list, const QString& formName) {
    const QString path = SettingsPaths::columns(formName);
    for (int i = 0; i < list->columnCount(); ++i)
        store.setNumber(path, "ColumnWidth", QString::number(i + 1), list->columnWidthTwips(i));
}
