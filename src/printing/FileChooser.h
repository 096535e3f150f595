#pragma once

#include <QString>

// Asks the user where to save a file. The PDF printer and the export to the bank ask through
// this, so that tests can give the path themselves.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(const QString& title, const QString& proposedPath,
                                 const QString& filter) = 0;
    // The same for a caller that asks itself, when it writes, before it replaces a file: the
    // chooser does not ask.
    virtual QString saveFileNameNoOverwriteQuestion(const QString& title,
                                                    const QString& proposedPath,
                                                    const QString& filter) {
        return saveFileName(title, proposedPath, filter);
    }
};
