#pragma once

#include "exchange/ExchangeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads an exchange file back into its header, account sections and documents: a payment
// order file as this program writes it, or a bank statement, in Windows-1251 or, when its
// header says "Кодировка=DOS", in code page 866. Lines end in CR LF (a lone LF is
// taken too); blank lines are skipped. Every fault is reported with its line number, and
// reading goes on after it, so one pass lists them all.
class ExchangeReader {
public:
    struct Result {
        ExchangeFile file;
        QStringList errors; // "Строка 7: нет знака «=»"; empty when the file is sound
        bool ok() const { return errors.isEmpty(); }
    };

    static Result read(const QByteArray& bytes);
    // The file at `path`; a file that cannot be opened gives one error naming it.
    static Result readFile(const QString& path);

    // "Строка 7: " + text.
    static QString lineError(int line, const QString& text);
};
