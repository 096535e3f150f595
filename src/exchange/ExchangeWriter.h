#pragma once

#include "exchange/ExchangeFile.h"

#include <QByteArray>
#include <QString>

// Writes an exchange file: Windows-1251, CR LF after every line, one Key=Value a line. First
// "1CClientBankExchange", then the header, the account sections, the documents and
// "КонецФайла".
class ExchangeWriter {
public:
    // The bytes of the file. A value with a line break or another control character (a tab, a
    // NUL), a key with "=" or a line break, or a character that Windows-1251 lacks gives empty
    // bytes and the reason in `error`.
    static QByteArray write(const ExchangeFile& file, QString* error = nullptr);
    // The same a part at a time, appended to `out`: the first line and the header; the
    // document section `n` (1 for the first); the last line. False with the reason, as write().
    static bool appendHeader(QByteArray& out, const QList<ExchangeField>& header,
                             QString* error = nullptr);
    static bool appendDocument(QByteArray& out, int n, const ExchangeSection& section,
                               QString* error = nullptr);
    static void appendEnd(QByteArray& out);

    // Writes bytes to `path` through a temporary file in the same folder, created readable and
    // writable by its owner only, that is renamed into place only when all of it is on disk, so
    // `path` is either the old file or the new one and nothing else is left behind. The rename
    // replaces the name itself: a link there would be replaced, never written through. An
    // existing file is replaced: the caller checks the target and asks first.
    static bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};
