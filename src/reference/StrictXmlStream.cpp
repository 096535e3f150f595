#include "reference/StrictXmlStream.h"

#include <QRegularExpression>
#include <QStringEncoder>

namespace {

constexpr qint64 BlockSize = 64 * 1024;

// The encoding of an XML document by its first bytes: a byte order mark, the UTF-16 of "<?"
// without one, else the XML declaration's encoding, else UTF-8 (XML's default).
QByteArray encodingOf(const QByteArray& head) {
    const auto starts = [&](const char* bytes, qsizetype size) {
        return head.startsWith(QByteArrayView(bytes, size));
    };
    if (starts("\xEF\xBB\xBF", 3))
        return "UTF-8";
    if (starts("\xFF\xFE\0\0", 4))
        return "UTF-32LE";
    if (starts("\0\0\xFE\xFF", 4))
        return "UTF-32BE";
    if (starts("\xFF\xFE", 2) || starts("<\0?\0", 4))
        return "UTF-16LE";
    if (starts("\xFE\xFF", 2) || starts("\0<\0?", 4))
        return "UTF-16BE";
    static const QRegularExpression declaration(
        QStringLiteral(R"(^<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\1)"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(head.left(1024)));
    return match.hasMatch() ? match.captured(2).toLatin1() : QByteArray("UTF-8");
}

bool isUnicode(const QByteArray& name) {
    const std::optional<QStringConverter::Encoding> known =
        QStringConverter::encodingForName(name.constData());
    return known && *known != QStringConverter::Latin1 && *known != QStringConverter::System;
}

// Reads up to `size` bytes, as many as the device has; -1 when it fails.
qint64 readBlock(QIODevice& device, QByteArray* block, qint64 size) {
    block->resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = device.read(block->data() + done, size - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    block->truncate(done);
    return done;
}

} // namespace

StrictXmlStream::StrictXmlStream(QIODevice& source) : device(source) {}

QXmlStreamReader::TokenType StrictXmlStream::readNext() {
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed())
            return token;
    }
}

bool StrictXmlStream::readNextStartElement() {
    while (readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() || xml.isEndDocument())
            return false;
        if (xml.isStartElement())
            return true;
    }
    return false;
}

void StrictXmlStream::skipCurrentElement() {
    int depth = 1;
    while (depth > 0 && readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement())
            --depth;
        else if (xml.isStartElement())
            ++depth;
    }
}

bool StrictXmlStream::readToEnd() {
    QXmlStreamReader::TokenType last = xml.tokenType();
    for (;;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::Invalid)
            return last == QXmlStreamReader::EndDocument && failed == Failure::None &&
                   xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        last = token;
    }
}

bool StrictXmlStream::feed() {
    // A block may decode to nothing (a character not yet complete): read on until text comes.
    while (!ended && failed == Failure::None) {
        QByteArray bytes;
        const qint64 n = readBlock(device, &bytes, BlockSize);
        if (n < 0) {
            failed = Failure::Device;
            return false;
        }
        consumed += n;
        if (!started) {
            started = true;
            encodingName = encodingOf(bytes);
            unicode = isUnicode(encodingName);
            decoder = QStringDecoder(encodingName.constData(),
                                     QStringConverter::Flag::ConvertInvalidToNull);
            if (!decoder.isValid()) {
                failed = Failure::UnknownEncoding;
                return false;
            }
        }
        QString text;
        if (n == 0) {
            // The device's end. A line end in the same encoding makes the decoder give up what
            // it still holds of an unfinished character, which is then a fault like any other.
            ended = true;
            QStringEncoder encoder(encodingName.constData());
            const QByteArray lineEnd = encoder.encode(u"\n");
            if (decode(lineEnd, &text) && text.endsWith(QLatin1Char('\n')))
                text.chop(1);
        } else {
            decode(bytes, &text);
        }
        if (!text.isEmpty()) {
            xml.addData(text);
            return true;
        }
    }
    return false;
}

bool StrictXmlStream::decode(QByteArrayView bytes, QString* text) {
    *text = decoder.decode(bytes);
    // Lines are counted as the XML reader counts them: LF, CR LF or a CR alone ends one.
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text->size(); ++i) {
        const char16_t c = text->at(i).unicode();
        if (c == u'\n' || c == u'\r') {
            if (c == u'\r' || !afterCr)
                ++line;
            lineStart = i + 1;
        } else if (c == 0 || (!unicode && (c == 0xFFFD || (c >= 0x80 && c <= 0x9F)))) {
            // The decoder marks bytes that make no character with a NUL. A code page's
            // undefined bytes come out as a replacement character or as the C1 control of
            // the same number, which no text of such a file holds.
            failed = Failure::Undecodable;
            break;
        }
        afterCr = c == u'\r';
    }
    if (failed == Failure::None && decoder.hasError())
        failed = Failure::Undecodable;
    if (failed == Failure::None)
        return true;
    // The reader still gets the whole lines before the fault, so that what it finds there
    // (not a directory at all, say) is told rather than the fault.
    badLine = line;
    text->truncate(lineStart);
    return false;
}
