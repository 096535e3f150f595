#pragma once

#include "printing/FileChooser.h"

class Dialogs;

// The save dialog on the screen, owned by the active window. The dialog itself does not ask
// about an existing file; the question goes through Dialogs once the final name is known.
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(Dialogs& dialogs) : m_dialogs(dialogs) {}

    QString saveFileName(const QString& title, const QString& proposedPath,
                         const QString& filter) override;
    bool confirmReplace(const QString& path) override;

private:
    Dialogs& m_dialogs;
};
