#pragma once

#include <QString>
#include <QStringList>

// What the checks of an editor's "Да" found: the first failed check (the index of its field and
// its message), the warning that goes to the status line without stopping the save, and what
// the control checks of its numbers found, which the user is asked about before saving.
struct EditorVerdict {
    int field = -1; // -1 when every check passed
    QString error;
    QString warning;
    QStringList questions;

    bool ok() const { return field < 0; }
};
