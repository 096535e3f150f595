#pragma once

#include <QString>
#include <QStringList>

// The line breaks of an order's texts, as every layer above reads them: the form breaks its
// boxes at them, the lists and the registry show a purpose on one line, the bank file carries
// each value on one line.

// The line break that the document texts use between their lines.
inline const QString LineBreak = QStringLiteral("\r\n");

// The lines of a text cut at its line breaks (CR LF, and also a lone CR or LF). An empty text
// gives one empty line; a text ending in a line break gives an empty last line.
QStringList SplitLines(const QString& text);

// The lines of SplitLines joined by single spaces: each line break, whatever its form, one
// space; nothing else changes.
QString JoinedLines(const QString& text);

// A purpose of payment on one line: every line break (CR LF, CR, LF, U+2028, U+2029) a space,
// blanks at both ends removed.
QString OneLine(const QString& text);
