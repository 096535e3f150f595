/*
 * Turns a BIK directory, plain XML or zipped, into a list of banks or one error text. The path and
 * byte-array entry points both end in the device overload, which looks at the first four bytes and
 * sends the data to readZip or straight to parse. readZip picks one XML entry and streams it
 * through the same parse. Parsing checks the banks as they come and stops at the first problem;
 * failures are returned as a fresh Result, so banks gathered before one are dropped.
 */
#include "reference/Ed807Reader.h"

#include "data/FileErrorText.h"
#include "orders/ControlChecks.h"
#include "reference/StrictXmlStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <quazip.h>
#include <quazipfile.h>

namespace {

Ed807Reader::Result failure(const QString& text) {
    Ed807Reader::Result result;
    result.error = text;
    return result;
}

QString notADirectory(const QString& name) {
    return QStringLiteral("Файл '%1' не является справочником БИК Банка России (ED807).").arg(name);
}

// What an entry's Accounts element says.
struct Account {
    QString number;
    QString type;
    bool deleted = false;
};

// The correspondent account of an entry: its CRSA account, else (a Treasury body) its UTRA one;
// deleted accounts do not count.
QString corrAccountOf(const QList<Account>& accounts) {
    // The outer loop runs over the types, so a live CRSA account wins even when a UTRA one stands
    // before it in the file. With neither, the number stays empty.
    for (const char* type : {"CRSA", "UTRA"}) {
        for (const Account& account : accounts) {
            if (!account.deleted && account.type == QLatin1String(type))
                return account.number;
        }
    }
    return {};
}

// Parses the ED807 XML that `device` gives, `size` bytes in all (for the progress). A failure of
// the device itself is reported as `deviceFailure()`; *bytesRead tells, for a directory read, how
// many bytes the device gave.
Ed807Reader::Result parse(QIODevice& device, qint64 size, const QString& name,
                          const Ed807Reader::Progress& progress,
                          const std::function<QString()>& deviceFailure, qint64* bytesRead) {
    // The reader is only looked at through this const reference; moving forward goes through the
    // stream, whose failure() is what stopped() asks first.
    StrictXmlStream stream(device);
    const QXmlStreamReader& reader = stream.reader();
    const auto damaged = [&](const QString& what, qint64 line) {
        return failure(QStringLiteral("Справочник БИК '%1' поврежден: %2 (строка %3).")
                           .arg(name, what)
                           .arg(line));
    };
    // Why the stream stopped before its end: its own failure, else the XML reader's.
    const auto stopped = [&]() {
        switch (stream.failure()) {
        case StrictXmlStream::Failure::UnknownEncoding:
            return failure(QStringLiteral("Справочник БИК '%1' записан в кодировке '%2', "
                                          "которую программа не знает.")
                               .arg(name, stream.encoding()));
        case StrictXmlStream::Failure::Undecodable:
            return failure(QStringLiteral("Справочник БИК '%1' не соответствует своей кодировке "
                                          "%2: в строке %3 есть байты, которые не означают в ней "
                                          "никакого символа.")
                               .arg(name, stream.encoding())
                               .arg(stream.failedLine()));
        // The caller supplies this text because the cause differs: for a plain file it is the
        // device's own error, for an archive entry it is a broken archive.
        case StrictXmlStream::Failure::Device:
            return failure(deviceFailure());
        case StrictXmlStream::Failure::None:
            break;
        }
        return damaged(XmlErrorText(reader), reader.lineNumber());
    };

    // Both the element name and its namespace must match. An undecodable byte or an XML error
    // before the root is seen is reported as "not a directory" rather than as damage.
    if (!stream.readNextStartElement() || reader.name() != QLatin1String("ED807") ||
        reader.namespaceUri() != Ed807Reader::Namespace) {
        // Bytes that are not text at all (a document, a picture) are simply not a directory.
        if (stream.failure() == StrictXmlStream::Failure::UnknownEncoding ||
            stream.failure() == StrictXmlStream::Failure::Device)
            return stopped();
        return failure(notADirectory(name));
    }

    Ed807Reader::Result result;
    // A missing attribute reads as an empty string, which gives an invalid date, so the one check
    // below covers both an absent and a malformed date.
    result.date =
        QDate::fromString(reader.attributes().value("BusinessDay").toString(), Qt::ISODate);
    if (!result.date.isValid())
        return failure(
            QStringLiteral("В справочнике БИК '%1' не указана его дата (BusinessDay).").arg(name));

    const auto wrong = [&](const QString& what) { return damaged(what, reader.lineNumber()); };
    QSet<QString> seen;
    // At least 1, so that a device reporting size 0 does not lead to a division by zero in the
    // percentage.
    const double total = qMax<qint64>(size, 1);
    // The loop ends at the closing tag of ED807 and also on a read error; the hasError check after
    // it tells the two apart.
    while (stream.readNextStartElement()) {
        // Other children of the root are skipped with everything inside them, so they neither stop
        // the reading nor add a bank.
        if (reader.name() != QLatin1String("BICDirectoryEntry")) {
            stream.skipCurrentElement();
            continue;
        }
        BicEntry entry;
        entry.bik = reader.attributes().value("BIC").toString();
        if (!ControlChecks::isDigits(entry.bik, 9))
            return wrong(QStringLiteral("неверный БИК '%1'").arg(entry.bik));
        if (seen.contains(entry.bik))
            return wrong(QStringLiteral("БИК %1 указан дважды").arg(entry.bik));
        seen.insert(entry.bik);

        QList<Account> accounts;
        bool hasInfo = false;
        // Walks the direct children of this one entry, in whatever order they come; the
        // corresponding account is chosen only after all of them are read.
        while (stream.readNextStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            if (reader.name() == QLatin1String("ParticipantInfo")) {
                hasInfo = true;
                entry.name = a.value("NameP").toString();
                entry.settlementType = a.value("Tnp").toString();
                entry.settlement = a.value("Nnp").toString();
                entry.postalIndex = a.value("Ind").toString();
                entry.address = a.value("Adr").toString();
                entry.status = a.value("ParticipantStatus").toString();
            } else if (reader.name() == QLatin1String("Accounts")) {
                // The values follow the field order of Account; status ACDL is what makes an
                // account deleted.
                Account account{a.value("Account").toString(),
                                a.value("RegulationAccountType").toString(),
                                a.value("AccountStatus") == QLatin1String("ACDL")};
                // The number is checked whatever the status, so a malformed number stops the
                // reading even on a deleted account.
                if (!ControlChecks::isDigits(account.number, 20))
                    return wrong(QStringLiteral("неверный счет '%1' у БИК %2")
                                     .arg(account.number, entry.bik));
                accounts << account;
            }
            // Moves past the child's closing tag. Without this, the next readNextStartElement
            // would meet that tag, return false and end the entry before its remaining children
            // were read.
            stream.skipCurrentElement();
        }
        // A read error also ends the inner loop. Leaving here keeps a half-read entry from being
        // blamed for a missing name; the real cause is reported after the loop.
        if (reader.hasError())
            break;
        if (!hasInfo || entry.name.isEmpty())
            return wrong(QStringLiteral("у БИК %1 нет наименования участника").arg(entry.bik));
        entry.corrAccount = corrAccountOf(accounts);
        result.entries << entry;
        // Progress is reported after every 256th bank, so a directory with fewer gives no report.
        // With 50,000,000 of 200,000,000 bytes read the call gets 25. A false answer is returned
        // as a failure, without the banks read so far.
        if (progress && result.entries.size() % 256 == 0 &&
            !progress(int(stream.bytesRead() * 100 / total)))
            return failure(QStringLiteral("Загрузка справочника БИК прервана."));
    }
    if (reader.hasError())
        return stopped();
    // Only white space, comments and processing instructions may follow the root element: a
    // second directory glued on, or anything else, makes the file not one directory.
    if (!stream.readToEnd()) {
        if (stream.failure() != StrictXmlStream::Failure::None)
            return stopped();
        return damaged(QStringLiteral("после конца справочника (</ED807>) в файле есть еще "
                                      "что-то"),
                       reader.lineNumber());
    }
    if (result.entries.isEmpty())
        return failure(QStringLiteral("В справочнике БИК '%1' нет ни одного банка.").arg(name));
    *bytesRead = stream.bytesRead();
    return result;
}

QString tooLarge(const QString& what) {
    // MaxSize is 1 << 30 bytes, so the message names 1024 МБ.
    return QStringLiteral("%1 слишком велик для справочника БИК (больше %2 МБ).")
        .arg(what)
        .arg(Ed807Reader::MaxSize / (1024 * 1024));
}

// The ED807 XML of a zip archive: the entry named *_ED807_full.xml, or the archive's only XML
// file, read from the archive as it is unpacked.
Ed807Reader::Result readZip(QIODevice& device, const QString& name,
                            const Ed807Reader::Progress& progress) {
    const QString broken = QStringLiteral("Архив '%1' поврежден.").arg(name);
    QuaZip zip(&device);
    if (!zip.open(QuaZip::mdUnzip))
        return failure(broken);
    QStringList directories;
    QStringList xmlFiles;
    for (const QString& entry : zip.getFileNameList()) {
        if (entry.endsWith(QLatin1String("_ED807_full.xml"), Qt::CaseInsensitive))
            directories << entry;
        else if (entry.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            xmlFiles << entry;
    }
    // getFileNameList gives an empty list when it fails, so the error code is asked before an
    // empty result is taken to mean that the directory is absent.
    if (zip.getZipError() != UNZ_OK)
        return failure(broken);
    // Two directories in one archive: which one is meant is not for the program to guess.
    if (directories.size() > 1)
        return failure(QStringLiteral("В архиве '%1' несколько файлов справочника БИК: %2. "
                                      "Распакуйте нужный и загрузите его.")
                           .arg(name, directories.join(QStringLiteral(", "))));
    // A file with the directory's own name wins over other XML files: one *_ED807_full.xml beside
    // two other .xml files is chosen. Without it a single .xml is accepted under any name, while
    // two leave the choice empty and lead to the message below.
    const QString chosen = !directories.isEmpty()
                               ? directories.first()
                               : (xmlFiles.size() == 1 ? xmlFiles.first() : QString());
    if (chosen.isEmpty())
        return failure(QStringLiteral("В архиве '%1' нет файла справочника БИК (*_ED807_full.xml).")
                           .arg(name));
    // The entry must be made current first: both the information read here and the QuaZipFile
    // opened below refer to the archive's current file.
    QuaZipFileInfo64 info;
    if (!zip.setCurrentFile(chosen) || !zip.getCurrentFileInfo(&info))
        return failure(broken);
    // The size comes from the archive's own listing, so an oversized entry is refused before any
    // of it is unpacked.
    if (info.uncompressedSize > quint64(Ed807Reader::MaxSize))
        return failure(tooLarge(QStringLiteral("Файл '%1' в архиве '%2'").arg(chosen, name)));
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return failure(broken);
    qint64 bytesRead = 0;
    Ed807Reader::Result result = parse(
        file, qint64(info.uncompressedSize), name, progress, [&] { return broken; }, &bytesRead);
    // Closing an entry read to its end checks its CRC; a damaged archive is the cause of
    // whatever its XML seemed to say.
    file.close();
    if (file.getZipError() != UNZ_OK)
        return failure(broken);
    // parse sets bytesRead only on success, hence ok() is tested first. A count other than the
    // size the archive declares means that the entry was not read as it was packed.
    if (result.ok() && quint64(bytesRead) != info.uncompressedSize)
        return failure(broken);
    return result;
}

} // namespace

bool Ed807Reader::isZip(const QByteArray& bytes) {
    // The first signature opens a file entry; the second is the end record with which an archive
    // without entries begins.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

Ed807Reader::Result Ed807Reader::readFile(const QString& path, const Progress& progress) {
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    // isFile turns away directories and missing paths before opening is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Не удается открыть файл '%1'.").arg(name));
    return read(file, name, progress);
}

Ed807Reader::Result Ed807Reader::read(const QByteArray& bytes, const QString& name,
                                      const Progress& progress) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return failure(notADirectory(name));
    return read(buffer, name, progress);
}

Ed807Reader::Result Ed807Reader::read(QIODevice& device, const QString& name,
                                      const Progress& progress) {
    // peek leaves the bytes in the device, so whichever reader follows still starts at the
    // beginning. Fewer than four bytes match no signature and are treated as XML.
    if (isZip(device.peek(4)))
        return readZip(device, name, progress);
    // This limit concerns plain XML only; for an archive readZip compares the unpacked size
    // instead.
    if (device.size() > MaxSize)
        return failure(tooLarge(QStringLiteral("Файл '%1'").arg(name)));
    qint64 bytesRead = 0;
    return parse(
        device, device.size(), name, progress,
        [&] {
            // Built only when parse calls it, after the failure, because the device has no error
            // to describe before that.
            return QStringLiteral("Не удается прочитать файл '%1': %2.")
                .arg(name, FileErrorText(device));
        },
        &bytesRead);
}
