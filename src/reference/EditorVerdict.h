#pragma once

#include <QString>

// What the checks of an editor's "Да" found: the first failed check (the index of its field and
// its message), and the warning that goes to the status line without stopping the save.
struct EditorVerdict {
    int field = -1; // -1 when every check passed
    QString error;
    QString warning;

    bool ok() const { return field < 0; }
};
