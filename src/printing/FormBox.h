#pragma once

#include <QString>
#include <QStringList>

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

    // Size the texts are set in, and the smallest size a text may be set in to fit: the one
    // floor of every box and cell of the form, and the size the refusal names.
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
    // The boxes of today's form 0401060 that differ from the older layout: the party names
    // under their ИНН | КПП cells, and the purpose under the row of fields 104 to 110. The
    // amount in words and the bank names are where the older layout has them.
    static const FormBox& currentPayer();
    static const FormBox& currentPayee();
    static const FormBox& currentPurpose();
};

// A cell of today's form: its text starts at x with its top at `top` and ends before `right`;
// the document sets it smaller, down to FormBox::SmallestSize, when it must. A cell that takes
// more than one line ("Код (22)", where a UIN of 25 characters does not fit one line at the
// floor) breaks a text onto its lines between its edges at `upper` and `lower` when one line is
// not enough.
struct FormCell {
    enum Id {
        PayerInn = 0, // 60
        PayerKpp,     // 102
        PayeeInn,     // 61
        PayeeKpp,     // 103
        Status,       // 101
        Kbk,          // 104
        Oktmo,        // 105
        Basis,        // 106
        Period,       // 107
        DocNumber,    // 108
        DocDate,      // 109
        Uin,          // 22, "Код"
        Count
    };
    QString field;
    double x = 0;
    double top = 0;
    double right = 0;
    // The cell's top and bottom edges: its rules, or the edge of the row above it where the
    // form draws no rule between them.
    double upper = 0;
    double lower = 0;
    int lines = 1; // the most lines the cell takes

    // Room left between the letters of the lines of a cell, and between them and its rules.
    static constexpr double LineGapMm = 0.25;

    double widthMm() const { return right - x - FormBox::RuleClearanceMm; }
    // Top of line `index` (from 0) of `count` lines at `pointSize`: one line at `top`; more
    // spread evenly by the height of the figures between `upper` and `lower`.
    double lineTop(int index, int count, double pointSize) const;
    // Whether these lines at `pointSize` stay inside the cell: each no wider than the cell
    // and, when there are more than one, the letters of each between the edges and clear of
    // the next line.
    bool holds(const QStringList& lines, double pointSize) const;
    static const FormCell& of(Id id);
};
