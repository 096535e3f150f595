#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Breaking the texts of a payment order into lines: by width for the boxes of the form
// (WrapText), and at the line breaks for drawing (SplitLines).

// The line break that WrapText inserts and the document texts use.
inline const QString LineBreak = QStringLiteral("\r\n");

// Width classes of WrapText and their widths in twips (15 twips to a pixel at 96 dpi).
enum WrapClass {
    WrapParty = 0,    // 4600: payer and payee texts, bank name with city
    WrapPurpose = 1,  // 8400: purpose text (before the tax sentence)
    WrapSumWords = 2, // 7500: amount in words
};
double WrapWidthTwips(WrapClass widthClass);

// The one font that wrapping measures with: Liberation Sans (package fonts-liberation2) at a
// pixel size of 11, unhinted and without kerning, so glyph advances come from the outlines
// alone and a text wraps the same on every machine whatever its screen, resolution or system
// font. It stands where the old program measured with its interface font (MS Sans Serif 8.25
// pt at 96 dpi, also 11 pixels).
QFont WrapMeasureFont();
// Width in twips in the measuring font; a text with line breaks measures as its widest line.
double MeasureTwips(const QString& text);

// Inserts line breaks so that no line is wider than the class width. A text that fits is
// returned unchanged, with its own line breaks. Otherwise its line breaks become spaces and it
// is broken again at single spaces; a word is never split, and a word wider than the class
// stands on a line of its own.
QString WrapText(const QString& text, WrapClass widthClass);

// The lines of a text cut at its line breaks (CR LF, and also a lone CR or LF). An empty text
// gives one empty line; a text ending in a line break gives an empty last line.
QStringList SplitLines(const QString& text);
