/*
 * Builds a whole exchange file in memory as Windows-1251 bytes, and separately puts finished bytes
 * on disk in place of a target file. Every field passes through one check, which refuses what
 * could not be read back as the same key and value or has no place in the encoding. The first
 * refusal ends the writing with an empty result and a reason that names the header, account or
 * document by its number.
 */
#include "exchange/ExchangeWriter.h"

#include "data/FileErrorText.h"
#include "exchange/CharacterName.h"
#include "exchange/Windows1251.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

bool hasLineBreak(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

// Appends "key=value"; false with the reason when the line cannot be written as it stands.
bool addLine(QByteArray& out, const QString& where, const QString& key, const QString& value,
             QString* error) {
    const QString line = key + u'=' + value;
    // A "=" in the key would move the dividing point: key "a=b" with value "c" gives "a=b=c",
    // which reads back as key "a" and value "b=c".
    if (hasLineBreak(key) || key.contains(u'=') || key.isEmpty()) {
        if (error)
            *error = where + QStringLiteral(": неверный ключ «") + key + u'»';
        return false;
    }
    // The rest of such a value would stand on a line of its own and be read as another field or
    // even as the end of the section. Tested before the control characters, which include CR and
    // LF, to give the plainer message.
    if (hasLineBreak(value)) {
        if (error)
            *error = where + QStringLiteral(": значение ") + key +
                     QStringLiteral(" содержит перевод строки");
        return false;
    }
    // The position counts from the start of the whole line, so the line, not the value, is passed
    // on to name the character.
    if (const qsizetype at = CharacterName::firstControl(line); at >= 0) {
        if (error)
            *error = where + QStringLiteral(": значение ") + key +
                     QStringLiteral(" содержит управляющий знак ") + CharacterName::of(line, at);
        return false;
    }
    if (const qsizetype at = Windows1251::firstMissing(line); at >= 0) {
        if (error)
            *error = where + QStringLiteral(": в значении ") + key + QStringLiteral(" знак ") +
                     CharacterName::of(line, at) +
                     QStringLiteral(", которого нет в кодировке Windows-1251");
        return false;
    }
    // Nothing is appended until every test has passed, so a refused line leaves no part of itself
    // in the output.
    out += Windows1251::encode(line);
    out += Exchange::LineEnd;
    return true;
}

void addWord(QByteArray& out, const QString& word) {
    out += Windows1251::encode(word);
    out += Exchange::LineEnd;
}

} // namespace

QByteArray ExchangeWriter::write(const ExchangeFile& file, QString* error) {
    QByteArray out;
    addWord(out, Exchange::FirstLine);
    for (const ExchangeField& f : file.header)
        if (!addLine(out, QStringLiteral("Заголовок"), f.key, f.value, error))
            return {};
    int n = 0;
    for (const ExchangeSection& s : file.accounts) {
        const QString where = QStringLiteral("Счет ") + QString::number(++n);
        // An account section opens with the bare word and its kind is not written, while a
        // document's opening line carries the kind after "=".
        addWord(out, Exchange::AccountStart);
        for (const ExchangeField& f : s.fields)
            if (!addLine(out, where, f.key, f.value, error))
                return {};
        addWord(out, Exchange::AccountEnd);
    }
    // Documents are numbered from 1 again, apart from the accounts.
    n = 0;
    for (const ExchangeSection& s : file.documents) {
        const QString where = QStringLiteral("Документ ") + QString::number(++n);
        // The kind goes through the same check as any value, since it too comes from the caller.
        if (!addLine(out, where, Exchange::DocumentStart, s.kind, error))
            return {};
        for (const ExchangeField& f : s.fields)
            if (!addLine(out, where, f.key, f.value, error))
                return {};
        addWord(out, Exchange::DocumentEnd);
    }
    addWord(out, Exchange::FileEnd);
    return out;
}

bool ExchangeWriter::save(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo target(path);
    // Beside the target, so the rename stays on one file system; QTemporaryFile makes it 0600.
    QTemporaryFile file(
        target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    // The steps form a chain in which the first failure skips the rest. The bytes are on disk
    // before the rename, so the target's name passes straight from the old content to the complete
    // new one; on failure the target is untouched and the temporary file goes away with `file`.
    QString reason;
    if (!file.open())
        reason = FileErrorText(file);
    else if (file.write(bytes) != bytes.size() || !file.flush())
        reason = FileErrorText(file);
    else if (::fsync(file.handle()) != 0)
        reason = FileErrorText(QString::fromLocal8Bit(std::strerror(errno)));
    else if (::rename(QFile::encodeName(file.fileName()).constData(),
                      QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        reason = FileErrorText(QString::fromLocal8Bit(std::strerror(errno)));
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // The temporary name is gone after the rename, so there is nothing to clean up.
    file.setAutoRemove(false);
    return true;
}
