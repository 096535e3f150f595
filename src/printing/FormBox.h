#pragma once

#include <QString>

// A box of form 0401060 that holds a text of several lines: where its lines start, the rule or
// edge they stop before, and the heights they must stay between. The document assembly breaks
// its text to fit it and the drawing puts the lines where it says, so both agree on every line.
// Positions are millimetres: X from the sheet's left edge, Y from the top of the form.
struct FormBox {
    // The field's name as the form labels it, for messages ("Назначение платежа").
    QString field;
    double x = 0;        // left edge of every line
    double firstTop = 0; // top of the first line (of the last one when it grows upwards)
    double rule = 0;     // the rule or edge on the right
    double top = 0;      // nothing drawn above this
    double bottom = 0;   // nor below this (the next rule or label)
    double stepMm = 4;   // from one line's top to the next one's at the base size
    // The amount in words: one line at singleTop; more lines end with the last one at
    // firstTop and grow upwards.
    bool growsUpwards = false;
    double singleTop = 0;

    // Size the texts are set in, and the smallest size a text may be set in to fit.
    static constexpr double BaseSize = 11;
    static constexpr double SmallestSize = 8;
    // Room kept free before the rule.
    static constexpr double RuleClearanceMm = 1;

    // Room for a line: from x to the rule, less the clearance.
    double widthMm() const { return rule - x - RuleClearanceMm; }
    // Top of line `index` (from 0) of `count` lines set at `pointSize`; the line step shrinks
    // with the size.
    double lineTop(int index, int count, double pointSize) const;
    // Whether `count` lines at `pointSize` stay between top and bottom.
    bool holds(int count, double pointSize) const;
    // How many lines at `pointSize` the box holds.
    int capacity(double pointSize) const;

    // The boxes of the form.
    static const FormBox& sumWords();
    static const FormBox& payer();
    static const FormBox& payerBank();
    static const FormBox& payeeBank();
    static const FormBox& payee();
    static const FormBox& purpose();
};
