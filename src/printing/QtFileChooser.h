#pragma once

#include "printing/FileChooser.h"

// The save dialog on the screen, owned by the active window.
class QtFileChooser : public FileChooser {
public:
    QString saveFileName(const QString& title, const QString& proposedPath,
                         const QString& filter) override;
    QString saveFileNameNoOverwriteQuestion(const QString& title, const QString& proposedPath,
                                            const QString& filter) override;
};
