/*
 * Turns the bytes of a BIK directory into a date and a list of entries. readFile checks the path
 * and the size and hands the bytes to read, which sends zip content through unpack first; parse
 * then walks the XML, whichever way it came. A failure at any step travels back as text in
 * Result::error. No state is kept between calls, so each call stands alone.
 */
#include "reference/Ed807Reader.h"

#include "reference/ControlChecks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Starts from a new Result, so a date or entries already gathered by the caller are dropped along
// with the failed reading.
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
    // The type is the outer loop, so the order of the accounts in the file does not matter between
    // types: with a UTRA account listed before a live CRSA one, the CRSA number is still returned.
    for (const char* type : {"CRSA", "UTRA"}) {
        for (const Account& account : accounts) {
            if (!account.deleted && account.type == QLatin1String(type))
                return account.number;
        }
    }
    // No live account of either type is not an error: the entry is kept with an empty
    // correspondent account.
    return {};
}

} // namespace

bool Ed807Reader::isZip(const QByteArray& bytes) {
    // The first signature opens an ordinary archive, the second an archive without entries, which
    // thus goes to unpack and not to the XML parser.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

Ed807Reader::Result Ed807Reader::readFile(const QString& path, const Progress& progress) {
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Не удается открыть файл '%1'.").arg(name));
    // Checked before readAll, so an oversized file is never loaded into memory. A file of exactly
    // MaxSize still passes.
    if (file.size() > MaxSize)
        return failure(QStringLiteral("Файл '%1' слишком велик для справочника БИК.").arg(name));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it managed to read, so a short read shows only in the byte count.
    if (bytes.size() != file.size())
        return failure(
            QStringLiteral("Не удается прочитать файл '%1': %2").arg(name, file.errorString()));
    return read(bytes, name, progress);
}

Ed807Reader::Result Ed807Reader::read(const QByteArray& bytes, const QString& name,
                                      const Progress& progress) {
    if (!isZip(bytes))
        return parse(bytes, name, progress);
    QByteArray xml;
    QString error;
    if (!unpack(bytes, name, &xml, &error))
        return failure(error);
    return parse(xml, name, progress);
}

bool Ed807Reader::unpack(const QByteArray& zipBytes, const QString& name, QByteArray* xml,
                         QString* error) {
    const QString broken = QStringLiteral("Архив '%1' поврежден.").arg(name);
    QBuffer buffer;
    buffer.setData(zipBytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = broken;
        return false;
    }
    QString chosen;
    QStringList xmlFiles;
    for (const QString& entry : zip.getFileNameList()) {
        // The first match ends the search. Only the end of the name is compared, so an entry
        // inside a folder of the archive matches too.
        if (entry.endsWith(QLatin1String("_ED807_full.xml"), Qt::CaseInsensitive)) {
            chosen = entry;
            break;
        }
        if (entry.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            xmlFiles << entry;
    }
    // Without the expected name, a single XML file is unambiguous; with two or more, none is
    // picked and the archive is refused.
    if (chosen.isEmpty() && xmlFiles.size() == 1)
        chosen = xmlFiles.first();
    // Nothing is chosen also when the name list could not be read, so the zip error decides
    // between a sound archive without a directory and a damaged one.
    if (chosen.isEmpty()) {
        *error = zip.getZipError() == UNZ_OK
                     ? QStringLiteral("В архиве '%1' нет файла справочника БИК "
                                      "(*_ED807_full.xml).")
                           .arg(name)
                     : broken;
        return false;
    }
    if (!zip.setCurrentFile(chosen)) {
        *error = broken;
        return false;
    }
    QuaZipFileInfo64 info;
    // The declared size is held against MaxSize before anything is unpacked.
    if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > quint64(MaxSize)) {
        *error = broken;
        return false;
    }
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = broken;
        return false;
    }
    *xml = file.readAll();
    // Closing checks the entry's CRC.
    file.close();
    // A CRC mismatch appears as a zip error after close, and an early end of data as a size that
    // differs from the declared one. By now *xml is already written, so a caller must not use it
    // when false is returned.
    if (file.getZipError() != UNZ_OK || quint64(xml->size()) != info.uncompressedSize) {
        *error = broken;
        return false;
    }
    return true;
}

Ed807Reader::Result Ed807Reader::parse(const QByteArray& xml, const QString& name,
                                       const Progress& progress) {
    QXmlStreamReader reader(xml);
    // Empty input and text that is not XML fail here as well, because no start element is found.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("ED807") ||
        reader.namespaceUri() != Namespace)
        return failure(notADirectory(name));

    Result result;
    result.date =
        QDate::fromString(reader.attributes().value("BusinessDay").toString(), Qt::ISODate);
    // A missing attribute reads as an empty string, which gives an invalid date, so one test
    // covers both an absent and a malformed BusinessDay.
    if (!result.date.isValid())
        return failure(
            QStringLiteral("В справочнике БИК '%1' не указана его дата (BusinessDay).").arg(name));

    // Holds the reader by reference, so the message gives the line the reader has reached when
    // damaged is called, not when it is defined.
    const auto damaged = [&](const QString& what) {
        return failure(QStringLiteral("Справочник БИК '%1' поврежден: %2 (строка %3).")
                           .arg(name, what)
                           .arg(reader.lineNumber()));
    };
    QSet<QString> seen;
    // The divisor of the progress percentage: at character 1000000 of 4000000 bytes the report is
    // 25. In a one-byte encoding characters and bytes count alike.
    const double size = qMax<qsizetype>(xml.size(), 1);
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("BICDirectoryEntry")) {
            // Skips the element with everything inside it, so a nested element is never taken for
            // an entry.
            reader.skipCurrentElement();
            continue;
        }
        BicEntry entry;
        entry.bik = reader.attributes().value("BIC").toString();
        if (!ControlChecks::isDigits(entry.bik, 9))
            return damaged(QStringLiteral("неверный БИК '%1'").arg(entry.bik));
        if (seen.contains(entry.bik))
            return damaged(QStringLiteral("БИК %1 указан дважды").arg(entry.bik));
        seen.insert(entry.bik);

        QList<Account> accounts;
        bool hasInfo = false;
        // Walks the direct children of the entry and stops at its end tag. Each child must be
        // skipped to its own end before the next call, or the reader would descend into it.
        while (reader.readNextStartElement()) {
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
                Account account{a.value("Account").toString(),
                                a.value("RegulationAccountType").toString(),
                                a.value("AccountStatus") == QLatin1String("ACDL")};
                // Deleted accounts are checked too: corrAccountOf leaves them out later, but a
                // malformed number anywhere marks the file as damaged.
                if (!ControlChecks::isDigits(account.number, 20))
                    return damaged(QStringLiteral("неверный счет '%1' у БИК %2")
                                       .arg(account.number, entry.bik));
                accounts << account;
            }
            reader.skipCurrentElement();
        }
        // The inner loop ends the same way at the end tag and on an XML error. Without this test a
        // file cut off inside an entry could be reported as lacking a participant name.
        if (reader.hasError())
            break;
        if (!hasInfo || entry.name.isEmpty())
            return damaged(QStringLiteral("у БИК %1 нет наименования участника").arg(entry.bik));
        entry.corrAccount = corrAccountOf(accounts);
        result.entries << entry;
        // Asked after entries 256, 512 and so on, so a shorter directory reports nothing, and no
        // final 100 is promised. A false answer discards the entries read so far.
        if (progress && result.entries.size() % 256 == 0 &&
            !progress(int(reader.characterOffset() * 100 / size)))
            return failure(QStringLiteral("Загрузка справочника БИК прервана."));
    }
    // The outer loop also stops alike at the root's end and on an error; only hasError tells a
    // complete directory from a truncated one.
    if (reader.hasError())
        return damaged(reader.errorString());
    if (result.entries.isEmpty())
        return failure(QStringLiteral("В справочнике БИК '%1' нет ни одного банка.").arg(name));
    return result;
}
