// Loading the Bank of Russia's directory of BIKs: 2 000 entries.
//
// Measured: the program's whole path (BicDirectoryLoad): the zip archive unpacked, the ED807 XML
// parsed, its numbers checked, the table replaced in one transaction.
// Floor: the same XML parsed with QXmlStreamReader and the same rows inserted with one prepared
// statement in one transaction. Both write into a fresh database made from the schema.
//
// For the memory a large directory takes, measured from outside (/usr/bin/time -v):
//   bench_bicload --make FILE.zip ENTRIES   writes an archive of that many entries
//   bench_bicload --load FILE               loads it once into a fresh database
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "reference/BicDirectoryLoad.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Sets the size of the generated directory and is also the row count that each load must report.
constexpr int EntryCount = 2000;
constexpr int Rounds = 7;

// An ED807 file of `count` banks, each with a correspondent account, in Windows-1251.
QByteArray makeDirectory(int count) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\n"
                                 "<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" "
                                 "EDDate=\"2026-03-11\" BusinessDay=\"2026-03-11\">\n");
    for (int i = 0; i < count; ++i) {
        // The prefix and a seven-digit number make nine digits, distinct for each entry: i = 0
        // gives 041000000, i = 1999 gives 041001999. The width holds while `count` is at most 9
        // 000 000.
        const QString bik = QStringLiteral("04") + QString::number(1000000 + i);
        // For i = 7 the postal index is 1 and the padded 00007, so 100007. The account ends in the
        // last three digits of the BIK, so accounts repeat after 1000 entries (0 and 1000 both end
        // in 000) while the BIKs stay distinct.
        xml += QStringLiteral(
                   "<BICDirectoryEntry BIC=\"%1\"><ParticipantInfo NameP=\"АО "
                   "&quot;Банк № %2&quot;\" RegN=\"%2\" CntrCd=\"RU\" Rgn=\"45\" "
                   "Ind=\"1%3\" Tnp=\"г\" Nnp=\"Город %2\" Adr=\"ул. Примерная, д. %2\" "
                   "DateIn=\"2001-01-01\" PtType=\"20\" Srvcs=\"5\" XchType=\"1\" "
                   "UID=\"%1\" ParticipantStatus=\"PSAC\"/>"
                   "<Accounts Account=\"30101810000000000%4\" RegulationAccountType=\"CRSA\" "
                   "CK=\"00\" AccountCBRBIC=\"044525000\" DateIn=\"2001-01-01\" "
                   "AccountStatus=\"ACAC\"/></BICDirectoryEntry>\n")
                   .arg(bik)
                   .arg(i + 1)
                   .arg(i % 100000, 5, 10, QLatin1Char('0'))
                   .arg(bik.right(3));
    }
    xml += QStringLiteral("</ED807>\n");
    // The bytes must be in the encoding that the XML declaration names, since a parser decodes the
    // Cyrillic names by it.
    QStringEncoder encoder("windows-1251");
    return encoder.encode(xml);
}

// Builds the archive in memory, with `content` as its single entry `name`.
QByteArray zipOf(const QString& name, const QByteArray& content) {
    QBuffer buffer;
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
    file.write(content);
    // The entry is closed before the archive, because closing the archive writes the central
    // directory that lists it. Only after that does the buffer hold a complete zip.
    file.close();
    zip.close();
    return buffer.data();
}

// The floor: QXmlStreamReader over the XML, one prepared insert, one transaction.
int floorLoad(Database& db, const QByteArray& xml) {
    QSqlDatabase c = db.connection();
    // One transaction spans all the inserts; otherwise each would be committed by itself and the
    // floor would mostly measure commits.
    c.transaction();
    QSqlQuery insert(c);
    insert.prepare(QStringLiteral("INSERT INTO bic_directory (bik, name, settlement_type, "
                                  "settlement, postal_index, address, k_account, status, "
                                  "directory_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QXmlStreamReader reader(xml);
    // Steps onto the root element, whose BusinessDay becomes the directory date of every row.
    reader.readNextStartElement();
    const QString date = reader.attributes().value("BusinessDay").toString();
    int rows = 0;
    // Returns false at the end tag of the enclosing element, so this loop stops at the root's end
    // and the inner one at the entry's end, ready for the next entry.
    while (reader.readNextStartElement()) {
        const QString bik = reader.attributes().value("BIC").toString();
        QXmlStreamAttributes info;
        QString account;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("ParticipantInfo"))
                info = reader.attributes();
            else if (reader.name() == QLatin1String("Accounts"))
                account = reader.attributes().value("Account").toString();
            // Moves to the child's end tag. Without it the next read would meet that tag, return
            // false and end the inner loop before Accounts is reached.
            reader.skipCurrentElement();
        }
        // Positions follow the column list of the INSERT; the statement is prepared once and only
        // its values change.
        insert.bindValue(0, bik);
        insert.bindValue(1, info.value("NameP").toString());
        insert.bindValue(2, info.value("Tnp").toString());
        insert.bindValue(3, info.value("Nnp").toString());
        insert.bindValue(4, info.value("Ind").toString());
        insert.bindValue(5, info.value("Adr").toString());
        insert.bindValue(6, account);
        insert.bindValue(7, info.value("ParticipantStatus").toString());
        insert.bindValue(8, date);
        insert.exec();
        ++rows;
    }
    c.commit();
    return rows;
}

// --make FILE ENTRIES: an archive of a generated directory.
int makeArchive(const QString& path, int count) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(zipOf(QStringLiteral("20260311_ED807_full.xml"), makeDirectory(count))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

// --load FILE: one load into a fresh database.
int loadOnce(const QString& path) {
    QTemporaryDir dir;
    Database db;
    if (!DatabaseMaker::create(Database::pathIn(dir.path())) || !db.connect(dir.path())) {
        std::fprintf(stderr, "cannot make a database\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const BicDirectoryLoad::Result r = BicDirectoryLoad::run(db, path);
    std::printf("%s in %.1f s\n", qPrintable(r.message), timer.nsecsElapsed() / 1e9);
    return r.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--make"))
        return makeArchive(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("--load"))
        return loadOnce(args[2]);
    QTemporaryDir dir;
    const QByteArray xml = makeDirectory(EntryCount);
    const QString zipPath = dir.filePath(QStringLiteral("20260311_ED807_full.zip"));
    {
        QFile file(zipPath);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(zipOf(QStringLiteral("20260311_ED807_full.xml"), xml)) < 0)
            return 1;
    }

    double measured = 1e9, floor = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        for (bool isFloor : {false, true}) {
            const QString folder = dir.filePath(QStringLiteral("r%1%2").arg(round).arg(isFloor));
            QDir().mkpath(folder);
            Database db;
            if (!DatabaseMaker::create(Database::pathIn(folder)) || !db.connect(folder)) {
                std::fprintf(stderr, "cannot make a database\n");
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            qsizetype rows = 0;
            if (isFloor) {
                rows = floorLoad(db, xml);
            } else {
                const BicDirectoryLoad::Result r = BicDirectoryLoad::run(db, zipPath);
                if (!r.ok) {
                    std::fprintf(stderr, "%s\n", qPrintable(r.message));
                    return 1;
                }
                rows = r.count;
            }
            const double seconds = timer.nsecsElapsed() / 1e9;
            if (rows != EntryCount) {
                std::fprintf(stderr, "loaded %lld rows\n", qlonglong(rows));
                return 1;
            }
            (isFloor ? floor : measured) = std::min(isFloor ? floor : measured, seconds);
        }
    }
    std::printf("BIK directory of %d entries: load %.1f ms  floor %.1f ms  ratio %.2f\n",
                EntryCount, measured * 1e3, floor * 1e3, measured / floor);
    return 0;
}
