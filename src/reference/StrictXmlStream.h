#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

// Reads XML from a device block by block, decoding it itself in the encoding the bytes declare
// (a byte order mark, else the XML declaration, else UTF-8) and handing the text to
// QXmlStreamReader, so that a file of any size takes little memory. The decoding is strict: a
// byte sequence that is not a character of the encoding, or a byte a code page leaves undefined
// (Windows-1251 has no character for 0x98), stops the reading and is reported with its line,
// where QXmlStreamReader alone would quietly read a replacement character or a control code.
class StrictXmlStream {
public:
    enum class Failure {
        None,
        UnknownEncoding, // the declared encoding is not one the program can decode
        Undecodable,     // bytes that are no character of the encoding, on failedLine()
        Device,          // the device failed to give its bytes
    };

    explicit StrictXmlStream(QIODevice& source);

    // The reader of the decoded text; move through it with the methods below, which read more
    // from the device whenever the reader has used up what it was given.
    const QXmlStreamReader& reader() const { return xml; }
    QXmlStreamReader::TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    // After the root element: reads the rest of the device, true when it holds nothing but
    // white space, comments and processing instructions.
    bool readToEnd();

    // Why the reading stopped before the device's end; the reader then reports a premature end.
    Failure failure() const { return failed; }
    QString encoding() const { return QString::fromLatin1(encodingName); }
    qint64 failedLine() const { return badLine; }
    // How many bytes of the device have been read so far.
    qint64 bytesRead() const { return consumed; }

private:
    // Gives the reader the next block of text; false when nothing more comes.
    bool feed();
    // Decodes a block into *text; false on a fault, with *text cut to the lines before it.
    bool decode(QByteArrayView bytes, QString* text);

    QIODevice& device;
    QXmlStreamReader xml;
    QStringDecoder decoder;
    QByteArray encodingName;
    bool unicode = false; // an encoding of all Unicode: nothing in it is undefined
    bool started = false;
    bool ended = false;
    bool afterCr = false;
    Failure failed = Failure::None;
    qint64 line = 1;
    qint64 badLine = 0;
    qint64 consumed = 0;
};
