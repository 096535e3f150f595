#pragma once

#include <QString>

// Asks the user where to save a file. The PDF printer asks through this, so that tests can
// give the path themselves.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(const QString& title, const QString& proposedPath,
                                 const QString& filter) = 0;
};
