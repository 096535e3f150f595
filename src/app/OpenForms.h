#pragma once

#include <QString>
#include <QStringList>

class WindowRegistry;

// The open-window flags of the program's windows, in the program's fixed order. They are not
// kept here: a child window's flag is whether the registry finds it open in the workspace; a
// modal dialog outside the workspace (frmRage) marks itself in the registry while it is shown.
class OpenForms {
public:
    explicit OpenForms(const WindowRegistry& windows) : m_windows(windows) {}

    static const QStringList& names();

    bool isOpen(const QString& form) const;

private:
    const WindowRegistry& m_windows;
};
