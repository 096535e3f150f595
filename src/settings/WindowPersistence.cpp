#include "settings/WindowPersistence.h"

#include "settings/NormalGeometry.h"
#include "settings/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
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

// The areas a window can be seen on: its parent's (the workspace of a child window) or, for
// a top-level window, every screen's.
QList<QRect> visibleAreas(const QWidget* window) {
    if (const QWidget* parent = window->parentWidget(); parent && !window->isWindow())
        return {parent->rect()};
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

// Whether enough of the rectangle lies on a visible area to take the window by its title bar:
// a strip 40 pixels wide and 20 high, or the whole of a smaller window.
bool showsOnVisibleArea(const QWidget* window, const QRect& rect) {
    const QList<QRect> areas = visibleAreas(window);
    if (areas.isEmpty() ||
        std::all_of(areas.cbegin(), areas.cend(), [](const QRect& a) { return a.isEmpty(); }))
        return true; // nothing to measure against yet
    const int wide = qMin(40, rect.width());
    const int high = qMin(20, rect.height());
    for (const QRect& area : areas) {
        const QRect seen = area.intersected(rect);
        if (seen.width() >= wide && seen.height() >= high)
            return true;
    }
    return false;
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
    // The stored place and size are the window's normal ones, whatever its state: a minimised
    // or maximised window is given them first, so that it comes back to them when restored.
    window->setWindowState(Qt::WindowNoState);
    // A stored size below the window's minimum (zero or negative included) is as good as
    // missing, and so is a stored position that puts the window off every visible area.
    QSize size = window->size();
    if (!defaults.fixedSize) {
        const QSize least = window->minimumSize().expandedTo(QSize(1, 1));
        const QSize stored(toPixels(twipsValue(store, path, formName, "dX", defaults.width)),
                           toPixels(twipsValue(store, path, formName, "dY", defaults.height)));
        size = stored.width() >= least.width() && stored.height() >= least.height()
                   ? stored
                   : QSize(toPixels(defaults.width), toPixels(defaults.height));
        size = size.expandedTo(least);
    }
    QPoint at(toPixels(twipsValue(store, path, formName, "X", defaults.x)),
              toPixels(twipsValue(store, path, formName, "Y", defaults.y)));
    if (!showsOnVisibleArea(window, QRect(at, size)))
        at = QPoint(toPixels(defaults.x), toPixels(defaults.y));
    window->move(at);
    if (!defaults.fixedSize)
        window->resize(size);
    NormalGeometry::watch(window)->remember(QRect(at, size));

    // A state the window has no button for cannot be left again and counts as normal.
    if (state == 1 && hasButton(window, Qt::WindowMinimizeButtonHint))
        window->setWindowState(Qt::WindowMinimized);
    else if (state == 2 && !defaults.fixedSize && hasButton(window, Qt::WindowMaximizeButtonHint))
        window->setWindowState(Qt::WindowMaximized);
}

void SaveWindowPlacement(SettingsStore& store, QWidget* window, const QString& formName) {
    const QString& path = SettingsPaths::Window;
    // A minimised or maximised window stores its normal place and size beside its state, so
    // that restored after the next start it has them again. The position is the one move()
    // takes back: for a top-level window that is its frame's corner, not its client area's, or
    // the window would creep by its title bar on every start.
    const QRect normal = NormalGeometry::of(window);
    store.setValue(path, formName, "WindowsState", QString::number(stateOf(window)));
    store.setNumber(path, formName, "X", normal.x() * TwipsPerPixel);
    store.setNumber(path, formName, "Y", normal.y() * TwipsPerPixel);
    store.setNumber(path, formName, "dX", normal.width() * TwipsPerPixel);
    store.setNumber(path, formName, "dY", normal.height() * TwipsPerPixel);
}

QList<int> LoadColumnWidths(SettingsStore& store, const QString& formName,
                            const QList<int>& firstStartTwips) {
    const QString path = SettingsPaths::columns(formName);
    QList<int> widths;
    for (int i = 0; i < firstStartTwips.size(); ++i) {
        const int missing = firstStartTwips[i];
        double twips = twipsValue(store, path, "ColumnWidth", QString::number(i + 1), missing);
        // A negative width cannot be applied: it counts as missing.
        if (twips < 0)
            twips = missing;
        widths.append(static_cast<int>(std::lround(twips)));
    }
    return widths;
}

void SaveColumnWidths(SettingsStore& store, const QString& formName, const QList<int>& twips) {
    const QString path = SettingsPaths::columns(formName);
    for (int i = 0; i < twips.size(); ++i)
        store.setNumber(path, "ColumnWidth", QString::number(i + 1), twips[i]);
}
