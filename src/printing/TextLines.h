#pragma once

#include "orders/LineBreaks.h"

#include <QString>
#include <QStringList>

struct FormBox;

// Breaking the texts of a payment order into lines: by width in the print font for the boxes
// of the form (BreakLines, FitToBox); the line breaks themselves are LineBreaks'.

// Width in millimetres of a text in the print font (regular) at pointSize, measured once for
// every device: outline widths at 1200 dpi, no hinting. A text with line breaks measures as its
// widest line.
double PrintWidthMm(const QString& text, double pointSize);

// The lines of a text no wider than widthMm in the print font at pointSize. A text whose own
// lines all fit keeps them as they are (unless keepOwnBreaks is false). Otherwise its line
// breaks become spaces and it is
// broken at single spaces, each line taking as many words as fit; a word wider than the width
// is broken where the line reaches it, so that no character is lost and none runs past the
// width. The lines it breaks carry no spaces at either end; an empty text gives one empty line.
QStringList BreakLines(const QString& text, double widthMm, double pointSize,
                       bool keepOwnBreaks = true);

// A text set to fit a box of the form.
struct FittedText {
    QStringList lines;
    double pointSize = 0;
    bool fits = false; // false: not even at the smallest size (lines are then those of it)
};

// Sets the parts, each starting on a line of its own (the purpose and its tax sentence), in
// the box at its base size, or one point smaller at a time down to the smallest, whichever is
// the first whose lines the box holds. At each size the texts' own line breaks are kept when
// the box holds them so, and given up for breaking by width when that makes them fit.
FittedText FitToBox(const QStringList& parts, const FormBox& box);
