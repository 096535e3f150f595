#pragma once

#include "reference/BicEntry.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>

// Reads the directory of BIKs as the Bank of Russia publishes it: the ED807 XML file
// (*_ED807_full.xml, Windows-1251, namespace urn:cbr-ru:ed:v2.0), or the zip archive that holds
// it. Nothing is kept from a file that is not such a directory, a truncated one, one whose bytes
// are not text of the encoding it declares, or a broken archive: the result then carries only the
// reason.
class Ed807Reader {
public:
    static inline const QString Namespace = QStringLiteral("urn:cbr-ru:ed:v2.0");
    // The largest directory accepted, as a file or unpacked from its archive: the full
    // directory is a few hundred megabytes at most, so anything larger is something else.
    static constexpr qint64 MaxSize = qint64(1) << 30;

    struct Result {
        QDate date; // the root's BusinessDay
        QList<BicEntry> entries;
        QString error; // empty when the file was read

        bool ok() const { return error.isEmpty(); }
    };

    // Reports how far reading has come, 0 to 100; returning false stops it.
    using Progress = std::function<bool(int percent)>;

    // Reads a file: a zip archive (told by its content, not its name) or the XML itself.
    static Result readFile(const QString& path, const Progress& progress = {});
    // Reads the bytes of a zip archive or of the XML file; `name` names the file in messages.
    static Result read(const QByteArray& bytes, const QString& name, const Progress& progress = {});
    // Reads an open device (a file, or bytes in memory) holding a zip archive or the XML. The XML
    // is read as a stream, from the device or from the archive's entry, never whole into memory.
    static Result read(QIODevice& device, const QString& name, const Progress& progress = {});

    static bool isZip(const QByteArray& bytes);
};
