#pragma once

#include <QString>

// What a text box keeps of what is typed, pasted or set. A control character (a tab, a NUL, a
// vertical tab, a form feed, and in a one-line box a line break or a line or paragraph
// separator too) becomes one space, as a line break in a name always has on the form and in
// the bank file. A lone half of a surrogate pair, which the box cannot show and the database
// would store as something else, is dropped.
class TypedText {
public:
    enum class Lines { One, Several };

    // Cleans `text` in place; the cursor `pos` keeps its place. True when anything changed.
    static bool clean(QString& text, int& pos, Lines lines = Lines::One);
    static QString cleaned(QString text, Lines lines = Lines::One);
};
