/*
 * Reads the bytes of an exchange file in two stages: it settles the encoding, then walks once over
 * the lines, keeping track of whether it is in the header, in a document, in an account section or
 * past the end. Fields gather in a single open section, which is handed to the result when it
 * closes. Most faults are noted and the walk goes on with what can still be used. UTF-8 text, an
 * empty file or a wrong first line leave nothing to walk over, and text after the closing line
 * ends the walk.
 */
#include "exchange/ExchangeReader.h"

#include "data/FileErrorText.h"
#include "exchange/Cp866.h"
#include "exchange/Windows1251.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Text with letters beyond ASCII that reads as UTF-8: Windows-1251 letters almost never do.
bool isUtf8(const QByteArray& bytes) {
    bool high = false;
    for (const char b : bytes)
        high = high || static_cast<unsigned char>(b) >= 0x80;
    // Plain ASCII has the same bytes in Windows-1251, so it is not refused as UTF-8.
    if (!high)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError() && !decoded.isEmpty();
}

// How far into the file its header is looked for: a header is a dozen short lines.
constexpr qsizetype HeaderBytes = 4096;

// Whether the header says "Кодировка=DOS": read as code page 866, as such a file is written,
// up to its first section.
bool isDos(const QByteArray& bytes) {
    // Decoding as code page 866 is harmless for a Windows-1251 file: its Cyrillic letters have
    // other bytes there, so the key does not match and the answer is false.
    const QStringList lines = Cp866::decode(bytes.left(HeaderBytes)).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Stops at the first section, so that a field inside a document cannot decide the
        // encoding.
        if (line.startsWith(QStringLiteral("Секция")))
            break;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed() == QStringLiteral("Кодировка"))
            return line.mid(eq + 1).trimmed() == QStringLiteral("DOS");
    }
    return false;
}

} // namespace

QString ExchangeReader::lineError(int line, const QString& text) {
    return QStringLiteral("Строка ") + QString::number(line) + QStringLiteral(": ") + text;
}

ExchangeReader::Result ExchangeReader::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.errors << QStringLiteral("Не удалось открыть файл ") + path + QStringLiteral(": ") +
                             FileErrorText(file);
        return result;
    }
    return read(file.readAll());
}

ExchangeReader::Result ExchangeReader::read(const QByteArray& bytes) {
    Result result;
    ExchangeFile& file = result.file;
    // Asked first, because a header that names DOS settles the matter and the UTF-8 test is then
    // left out.
    const bool dos = isDos(bytes);
    if (!dos && isUtf8(bytes)) {
        result.errors << lineError(1, QStringLiteral("файл записан в кодировке UTF-8, а не "
                                                     "Windows-1251"));
        return result;
    }
    const QStringList lines =
        (dos ? Cp866::decode(bytes) : Windows1251::decode(bytes)).split(u'\n');

    enum class In { Header, Document, Account, AfterEnd };
    In in = In::Header;
    ExchangeSection section;
    bool sawFirst = false;
    bool sawEnd = false;
    int lastLine = 0;

    auto error = [&](int line, const QString& text) { result.errors << lineError(line, text); };
    // Also used for sections cut short by a fault, so the fields read so far stay in the result
    // beside the error.
    auto closeSection = [&]() {
        if (in == In::Document)
            file.documents << section;
        else if (in == In::Account)
            file.accounts << section;
        // Without a fresh section the next one would begin with the fields of this one.
        section = ExchangeSection();
        in = In::Header;
    };
    // Meant for use while a section is open: anything but a document is called an account.
    auto sectionName = [&]() {
        return in == In::Document ? QStringLiteral("документа") : QStringLiteral("счета");
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Text that ends in a line end splits into one more, empty piece, which is not a line of
        // the file. An empty file is just this piece, so sawFirst stays false and the file is
        // reported as empty below.
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the line end of the last line
        lastLine = n;
        if (!sawFirst) {
            sawFirst = true;
            // Compared untrimmed and before blank lines are skipped, so a leading space or an
            // empty first line is a fault.
            if (line != Exchange::FirstLine) {
                error(n, QStringLiteral("файл не начинается со строки ") + Exchange::FirstLine);
                return result;
            }
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (in == In::AfterEnd) {
            error(n, QStringLiteral("строка после ") + Exchange::FileEnd);
            break;
        }

        // Only the first "=" divides: "A=b=c" has the key "A" and the value "b=c". The value keeps
        // its spaces. A line without "=" becomes a key as a whole, which lets the closing words be
        // recognised below.
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line.trimmed() : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);

        if (key == Exchange::DocumentStart || key == Exchange::AccountStart) {
            // The unfinished section is closed here and the new one starts as usual, so both reach
            // the result.
            if (in != In::Header) {
                error(n, QStringLiteral("новая секция до конца секции ") + sectionName() +
                             QStringLiteral(" из строки ") + QString::number(section.line));
                closeSection();
            }
            in = key == Exchange::DocumentStart ? In::Document : In::Account;
            section.line = n;
            section.kind = value.trimmed();
            if (in == In::Document && section.kind.isEmpty())
                error(n, QStringLiteral("не указан вид документа"));
            continue;
        }
        if (key == Exchange::DocumentEnd || key == Exchange::AccountEnd) {
            const In expected = key == Exchange::DocumentEnd ? In::Document : In::Account;
            // An end word of the wrong kind leaves the open section open; later fields still go to
            // it.
            if (in != expected)
                error(n, key + QStringLiteral(" без начала секции"));
            else
                closeSection();
            continue;
        }
        if (key == Exchange::FileEnd) {
            if (in != In::Header) {
                error(n, QStringLiteral("конец файла до конца секции ") + sectionName() +
                             QStringLiteral(" из строки ") + QString::number(section.line));
                closeSection();
            }
            in = In::AfterEnd;
            sawEnd = true;
            continue;
        }
        // Comes after the fixed words, which may rightly stand without "=".
        if (eq < 0) {
            error(n, QStringLiteral("нет знака «=»: ") + line);
            continue;
        }
        if (key.isEmpty()) {
            error(n, QStringLiteral("нет ключа перед знаком «=»"));
            continue;
        }
        const ExchangeField field{key, value, n};
        if (in == In::Header) {
            // The field is still added to the header after this message.
            if (key == QStringLiteral("Кодировка") &&
                value.trimmed() != QStringLiteral("Windows") &&
                value.trimmed() != QStringLiteral("DOS"))
                error(n, QStringLiteral("кодировка «") + value.trimmed() +
                             QStringLiteral("» не поддерживается, нужна Windows или DOS"));
            file.header << field;
        } else {
            section.fields << field;
        }
    }

    if (!sawFirst) {
        error(1, QStringLiteral("файл пуст"));
        return result;
    }
    // Reported at the line that opens the section, as there is no closing line to point to.
    if (in == In::Document || in == In::Account) {
        error(section.line,
              QStringLiteral("секция ") + sectionName() + QStringLiteral(" не закончена"));
        closeSection();
    }
    if (!sawEnd)
        error(lastLine + 1, QStringLiteral("нет строки ") + Exchange::FileEnd);
    return result;
}
