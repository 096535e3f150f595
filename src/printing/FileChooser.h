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
    // Whether the file (or link, or anything else) at `path` may be replaced; asked for every
    // chosen name that exists, also when a suffix was added to the typed one.
    virtual bool confirmReplace(const QString& path) = 0;
};
