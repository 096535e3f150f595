// Reading the Bank of Russia's ED807 directory, from its XML and from a zip, loading it into the
// database, and the command-line load.
#include "TestDatabase.h"
#include "data/Database.h"
#include "orders/DatabaseMaker.h"
#include "reference/BicDirectoryLoad.h"
#include "reference/BicDirectoryRecords.h"
#include "reference/Ed807Reader.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Gives the file's raw bytes, still in windows-1251, so tests that edit them must search and
// insert in that encoding. A file that can't be opened gives an empty array, and the failure then
// shows up in the test that uses it.
QByteArray fixture() {
    QFile f(QStringLiteral(FIXTURE));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A zip archive holding `files` (name, content).
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& files) {
    // The buffer is declared outside the inner block, so the archive object is gone before the
    // bytes are taken from it.
    QBuffer buffer;
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return {};
        // An archive takes one entry at a time, so each is closed before the next is opened.
        for (const auto& [name, content] : files) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
                return {};
            file.write(content);
            file.close();
        }
        // Closing writes the central directory at the end of the archive; without it the entries
        // could not be listed.
        zip.close();
    }
    return buffer.data();
}

// The fixture as text, and in UTF-8 with its declaration saying so.
QString fixtureText() {
    // The declaration in the text still says WINDOWS-1251. Calling toUtf8() on this directly
    // therefore gives a mislabelled file, which the refusal tests use on purpose.
    return QStringDecoder("windows-1251").decode(fixture());
}
QByteArray fixtureInUtf8() {
    // The declaration and the bytes have to change together. The replacement is case-sensitive and
    // relies on the fixture's upper-case spelling.
    return fixtureText().replace("WINDOWS-1251", "UTF-8").toUtf8();
}

// `zip` with the uncompressed size its central directory gives the first entry set to `size`.
QByteArray withUncompressedSize(QByteArray zip, quint32 size) {
    // These four bytes mark a central directory header; the first one found belongs to the first
    // entry.
    const qsizetype at = zip.indexOf("PK\x01\x02");
    if (at < 0)
        return {};
    // The uncompressed size is 24 bytes into that header, four bytes with the lowest first:
    // 0x7fffffff is written as ff ff ff 7f. The local header and the data keep the true size.
    for (int i = 0; i < 4; ++i)
        zip[at + 24 + i] = char((size >> (8 * i)) & 0xff);
    return zip;
}

// A directory of `count` banks in Windows-1251, an entry to a line, with lines ended by `lineEnd`.
QByteArray directoryOf(int count, const QByteArray& lineEnd) {
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") + lineEnd +
        QStringLiteral("<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" BusinessDay=\"2026-03-11\">") + lineEnd;
    // Starting from 1000000 keeps the number at seven digits, so with "04" each BIC has nine: i =
    // 0 gives 041000000 and i = 3999 gives 041003999.
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<BICDirectoryEntry BIC=\"04%1\"><ParticipantInfo NameP=\"Банк "
                              "«Ёлка» № %2\"/></BICDirectoryEntry>")
                   .arg(1000000 + i)
                   .arg(i + 1) +
               lineEnd;
    xml += QStringLiteral("</ED807>") + lineEnd;
    return QStringEncoder("windows-1251").encode(xml);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure too, not just a file that can't be opened.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A database made from the schema (a file, or on the server when the run asks for it),
// connected, and a temporary folder for the directory's files.
struct Fixture {
    // QVERIFY works by returning from the test function, so the constructor only records the
    // outcome. Each test checks `made` before it touches `db`.
    Fixture() { made = database.make(db); }
    // Returns the full path of the written file, or an empty string if writing failed.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(database.folder()).filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }
    // Declared before `db` so that it is destroyed after it: the connection goes first, then the
    // database and folder it uses.
    TestDatabase database;
    Database db;
    bool made = false;
};

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. Tests that need a database
// build their own, so none depends on what another loaded or on the order they run in.
class tst_BicDirectory : public QObject {
    Q_OBJECT
private slots:
    // Each row wraps or encodes the same directory differently, so a single set of expected values
    // serves them all.
    void readsTheFixture_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("XML") << fixture();
        QTest::newRow("zip") << zipOf({{"20260311_ED807_full.xml", fixture()}});
        // The directory is the second entry, so taking whatever comes first in the archive would
        // fail here.
        QTest::newRow("zip with other files")
            << zipOf({{"readme.txt", "x"}, {"20260311_ED807_full.xml", fixture()}});
        // Both entries are XML, so the extension is not enough and the name has to decide.
        QTest::newRow("zip with another XML file")
            << zipOf({{"readme.xml", "<a/>"}, {"20260311_ED807_full.xml", fixture()}});
        // Here the name says nothing, but there is only one XML file to choose.
        QTest::newRow("zip with its only XML file otherwise named")
            << zipOf({{"readme.txt", "x"}, {"directory.xml", fixture()}});
        // Whatever the encoding, as long as the bytes are what the file declares.
        QTest::newRow("UTF-8") << fixtureInUtf8();
        QTest::newRow("UTF-8 with a byte order mark") << "\xEF\xBB\xBF" + fixtureInUtf8();
        // The declaration doesn't tell the byte order, and an encoder for Utf16LE writes no mark
        // unless asked, hence the WriteBom flag.
        QString utf16 = fixtureText().replace("WINDOWS-1251", "UTF-16");
        QTest::newRow("UTF-16 with a byte order mark") << QByteArray(
            QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                .encode(utf16));
        QTest::newRow("CR LF line ends") << QByteArray(fixture()).replace("\n", "\r\n");
        // The comment's letters are UTF-8 bytes put after windows-1251 text. Each of them is also
        // some character in windows-1251, so the file still decodes.
        QTest::newRow("comment after the directory") << fixture() + "<!-- конец -->\n";
    }
    void readsTheFixture() {
        QFETCH(QByteArray, bytes);
        const Ed807Reader::Result r = Ed807Reader::read(bytes, "fixture");
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.date, QDate(2026, 3, 11));
        // A mismatch ends the test here, which keeps the indexes 0 to 4 below within range.
        QCOMPARE(r.entries.size(), 5);

        const BicEntry& bank = r.entries[0];
        QCOMPARE(bank.bik, QString("044525225"));
        QCOMPARE(bank.name, QString("ПАО Сбербанк"));
        QCOMPARE(bank.city(), QString("г. Москва"));
        QCOMPARE(bank.postalIndex, QString("117312"));
        QCOMPARE(bank.address, QString("ул. Вавилова, 19"));
        QCOMPARE(bank.corrAccount, QString("30101810400000000225"));
        QCOMPARE(bank.status, QString("PSAC"));
        // A Treasury body has its single treasury account, not the treasury account beside it.
        QCOMPARE(r.entries[1].corrAccount, QString("40102810445370000059"));
        QCOMPARE(r.entries[1].city(), QString("г. Тула"));
        // A deleted account does not count.
        QCOMPARE(r.entries[2].corrAccount, QString("30101810700000000187"));
        QCOMPARE(r.entries[3].name, QString("АО \"ТБанк\" «Сокольники»"));
        // A Bank of Russia division without accounts.
        QCOMPARE(r.entries[4].corrAccount, QString());
    }

    // A file that is not a directory, a truncated one or a broken archive is refused with a
    // message, and the directory loaded before stays.
    void refusesWhatIsNotADirectory_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Kept const; the rows that alter it work on a copy, because replace() changes the array
        // in place.
        const QByteArray xml = fixture();
        QTest::newRow("text") << QByteArray("БИК;Наименование\n") << "не является справочником";
        QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><ED101 xmlns=\"urn:cbr-ru:"
                                                 "ed:v2.0\"/>")
                                   << "не является справочником";
        QTest::newRow("other namespace")
            << QByteArray(xml).replace("urn:cbr-ru:ed:v2.0", "urn:example") << "не является";
        QTest::newRow("truncated") << xml.left(xml.size() * 2 / 3) << "поврежден";
        // Everything but the closing tag is there, so all the entries can be read and only the end
        // gives the fault away.
        QTest::newRow("without its end") << xml.left(xml.lastIndexOf("</ED807>")) << "поврежден";
        // Renaming the attribute leaves the XML well formed, so the refusal has to come from the
        // missing date.
        QTest::newRow("no date") << QByteArray(xml).replace("BusinessDay=", "Day=") << "дата";
        // Five digits in place of nine.
        QTest::newRow("wrong BIK")
            << QByteArray(xml).replace("BIC=\"044525187\"", "BIC=\"04452\"") << "неверный БИК";
        // The closing tag is put back after the cut, which makes this a well-formed directory that
        // is merely empty.
        QTest::newRow("no entries") << xml.left(xml.indexOf("<BICDirectoryEntry")) + "</ED807>"
                                    << "нет ни одного банка";
        const QByteArray zip = zipOf({{"20260311_ED807_full.xml", xml}});
        QByteArray corrupt = zip;
        // The local header takes 30 bytes and the name 23, so the damage starts beyond them and
        // the entry can still be found by name. XOR with a non-zero value is sure to change each
        // byte.
        for (qsizetype i = 200; i < 260; ++i)
            corrupt[i] = char(corrupt[i] ^ 0x5a);
        QTest::newRow("broken archive") << corrupt << "поврежден";
        // The central directory is at the end of an archive, so the first half is left without it.
        QTest::newRow("truncated archive") << zip.left(zip.size() / 2) << "поврежден";
        QTest::newRow("archive without the directory")
            << zipOf({{"a.txt", "x"}, {"b.txt", "y"}}) << "нет файла справочника";
        // The later date is not preferred: two candidates are an error, and the message names
        // both.
        QTest::newRow("archive with two directories")
            << zipOf({{"20260311_ED807_full.xml", xml}, {"20260312_ED807_full.xml", xml}})
            << "несколько файлов справочника БИК: 20260311_ED807_full.xml, "
               "20260312_ED807_full.xml";
        // The real content is small, so only the size stated in the archive can cause this
        // refusal.
        QTest::newRow("archive entry too large")
            << withUncompressedSize(zip, 0x7fffffff) << "слишком велик для справочника БИК";

        // Bytes that are not text of the declared encoding.
        QTest::newRow("UTF-8 declaring windows-1251")
            << fixtureText().toUtf8()
            << "не соответствует своей кодировке WINDOWS-1251: в строке 11 есть байты";
        // The name is searched for in the file's own encoding. It is C2 D2 C1 there, and the
        // middle letter becomes 98, the one byte windows-1251 leaves without a character.
        QTest::newRow("undefined byte of windows-1251")
            << QByteArray(xml).replace(QByteArray(QStringEncoder("windows-1251").encode(u"ВТБ")),
                                       "\xC2\x98\xC1")
            << "кодировке WINDOWS-1251: в строке 16 есть байты";
        // The byte FF never occurs in UTF-8.
        QTest::newRow("invalid UTF-8") << fixtureInUtf8().replace("Сокольники", "Соколь\xFFники")
                                       << "кодировке UTF-8: в строке 21 есть байты";
        QTest::newRow("UTF-8 ending inside a character")
            << fixtureInUtf8() + "\xD0"
            << "кодировке UTF-8: в строке 28 есть байты";
        QTest::newRow("UTF-8 declaring windows-1251, in an archive")
            << zipOf({{"20260311_ED807_full.xml", fixtureText().toUtf8()}})
            << "в строке 11 есть байты";
        QTest::newRow("unknown encoding")
            << QByteArray(xml).replace("WINDOWS-1251", "X-NO-SUCH-CODE")
            << "в кодировке 'X-NO-SUCH-CODE', которую программа не знает";

        // One directory to a file, with nothing after it.
        QTest::newRow("element after the directory")
            << xml + "<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\"/>\n"
            << "после конца справочника (</ED807>) в файле есть еще что-то (строка 28)";
        // These bytes too are valid in windows-1251, so the complaint is about the extra text and
        // not the encoding.
        QTest::newRow("text after the directory") << xml + "конец"
                                                  << "после конца справочника (</ED807>)";
        // The long run of spaces puts the extra element far beyond the closing tag, so checking
        // only what directly follows the tag would miss it.
        QTest::newRow("element after the directory, far from it")
            << xml + QByteArray(100000, ' ') + "<x/>"
            << "после конца справочника (</ED807>)";
    }
    void refusesWhatIsNotADirectory() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.made);
        // A good directory goes in first; otherwise the checks at the end could not tell a kept
        // directory from one that was never loaded.
        const BicDirectoryLoad::Result first =
            BicDirectoryLoad::run(f.db, f.file("good.xml", fixture()));
        QVERIFY2(first.ok, qPrintable(first.message));

        // XML and archives alike are saved under this name without an extension, so the loader has
        // to tell them apart by content.
        const BicDirectoryLoad::Result r = BicDirectoryLoad::run(f.db, f.file("bad", bytes));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(BicDirectoryRecords::count(f.db).value(), 5);
        QCOMPARE(BicDirectoryRecords::date(f.db).value(), QDate(2026, 3, 11));
    }

    // The text is decoded block by block: characters and lines are whole across the blocks, and
    // a fault far into the file is found on its line.
    void readsALargeFileByLines_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("windows-1251, LF") << QByteArray("\n") << false;
        QTest::newRow("windows-1251, CR LF") << QByteArray("\r\n") << false;
        QTest::newRow("UTF-8, CR LF") << QByteArray("\r\n") << true;
    }
    void readsALargeFileByLines() {
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, utf8);
        const int count = 5000; // some 400 kilobytes
        QByteArray xml = directoryOf(count, lineEnd);
        if (utf8) {
            QString text = QStringDecoder("windows-1251").decode(xml);
            // directoryOf() writes the encoding in lower case, unlike the fixture, and the
            // replacement is case-sensitive.
            xml = text.replace("windows-1251", "UTF-8").toUtf8();
            // A long run of two-byte characters that starts at an odd offset: every even offset
            // in it, the end of any block of a power of two, falls inside a character.
            qsizetype at = xml.indexOf("?>") + 2;
            QByteArray comment = "<!--";
            // The declaration is 38 bytes long, so after "<!--" the run would start at 42. The
            // added space moves it to 43, and a block ending at 65536 then cuts the character at
            // 65535 and 65536.
            if ((at + comment.size()) % 2 == 0)
                comment += ' ';
            // The comment goes in before the first line end and contains none itself, so the line
            // numbers expected below stay the same.
            xml.insert(at, comment + QString(100000, u'ж').toUtf8() + "-->");
        }
        const Ed807Reader::Result r = Ed807Reader::read(xml, "big");
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.entries.size(), count);
        QCOMPARE(r.entries.last().name, QString("Банк «Ёлка» № %1").arg(count));

        // The bank of line 4 002 (the 4 000th) gets a byte that is no character.
        const QByteArray bik = "041003999";
        // The search starts from the bank's BIC, so the name found is that bank's own. Adding 7
        // skips NameP= and the opening quote, which puts the bad byte at the start of the name.
        const qsizetype at = xml.indexOf("NameP=", xml.indexOf(bik));
        xml.insert(at + 7, utf8 ? "\xFF" : "\x98");
        const Ed807Reader::Result bad = Ed807Reader::read(xml, "big");
        QVERIFY(!bad.ok());
        QVERIFY2(bad.error.contains("в строке 4002 есть байты"), qPrintable(bad.error));
    }

    // A file larger than any directory is refused before it is read.
    void refusesAFileTooLarge() {
        Fixture f;
        QVERIFY(f.made);
        QVERIFY(BicDirectoryLoad::run(f.db, f.file("good.xml", fixture())).ok);
        const QString path = f.file("huge_ED807_full.xml", fixture());
        QFile huge(path);
        // One byte over the limit. The file still begins with a good directory, so its size is
        // what gets it refused.
        QVERIFY(huge.resize(Ed807Reader::MaxSize + 1)); // sparse: no disk is used
        const BicDirectoryLoad::Result r = BicDirectoryLoad::run(f.db, path);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("слишком велик для справочника БИК"), qPrintable(r.message));
        QCOMPARE(BicDirectoryRecords::count(f.db).value(), 5);
    }

    void loadReplacesTheDirectory() {
        Fixture f;
        QVERIFY(f.made);
        QVERIFY(BicDirectoryLoad::run(f.db, f.file("old.xml", fixture())).ok);
        // A later directory (in UTF-8 this time) with one bank fewer and a changed name.
        QString later = QStringDecoder("windows-1251").decode(fixture());
        // The text is saved with toUtf8() further down, so the declaration must agree.
        later.replace("WINDOWS-1251", "UTF-8");
        later.replace("BusinessDay=\"2026-03-11\"", "BusinessDay=\"2026-04-01\"");
        const qsizetype from = later.indexOf("<BICDirectoryEntry BIC=\"044525974\"");
        const qsizetype to = later.indexOf("<BICDirectoryEntry BIC=\"044525000\"");
        // Cuts from the start of one entry to the start of the next, which relies on 044525000
        // directly following 044525974 in the fixture. Five banks become four.
        later.remove(from, to - from);
        later.replace("NameP=\"ПАО Сбербанк\"", "NameP=\"ПАО СБЕРБАНК\"");

        std::vector<int> steps;
        const BicDirectoryLoad::Result r = BicDirectoryLoad::run(
            f.db, f.file("new.zip", zipOf({{"x_ED807_full.xml", later.toUtf8()}})),
            [&](int percent) {
                // Returning true lets the load go on; the percentages are kept for the checks
                // below.
                steps.push_back(percent);
                return true;
            });
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, QString("Загружено банков: 4 (дата справочника 01.04.2026)"));
        QCOMPARE(BicDirectoryRecords::count(f.db).value(), 4);
        // The outer value() is the result of the query; what it holds is empty when there is no
        // such bank.
        QVERIFY(!BicDirectoryRecords::find(f.db, "044525974").value());
        QVERIFY(!steps.empty());
        QCOMPARE(steps.back(), 100);
        // Progress may repeat a value but must not go back.
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        const auto treasury = BicDirectoryRecords::find(f.db, "017003983").value();
        QVERIFY(treasury);
        QCOMPARE(treasury->corrAccount, QString("40102810445370000059"));
        QCOMPARE(BicDirectoryRecords::find(f.db, "044525225").value()->name,
                 QString("ПАО СБЕРБАНК"));
    }

    void stoppedLoadChangesNothing() {
        Fixture f;
        QVERIFY(f.made);
        // Enough entries for the progress to be asked while rows are written.
        QByteArray big = fixture();
        // Only the entries are replaced. The declaration and the root element with its date stay,
        // so the file remains a valid directory.
        const qsizetype from = big.indexOf("<BICDirectoryEntry");
        const qsizetype to = big.lastIndexOf("</ED807>");
        QByteArray entries;
        for (int i = 0; i < 600; ++i)
            entries += QByteArray("<BICDirectoryEntry BIC=\"04") + QByteArray::number(1000000 + i) +
                       "\"><ParticipantInfo NameP=\"B\"/></BICDirectoryEntry>";
        big.replace(from, to - from, entries);
        // The callback answers false from 60 percent on, which stops the load part of the way
        // through.
        const BicDirectoryLoad::Result r = BicDirectoryLoad::run(
            f.db, f.file("big.xml", big), [](int percent) { return percent < 60; });
        QVERIFY(!r.ok);
        // Nothing was loaded before, so any row found here would be left over from the stopped
        // load.
        QCOMPARE(BicDirectoryRecords::count(f.db).value(), 0);
        QVERIFY(f.db.isOpen());
        // The same file on the same connection must now load in full, which shows that the stop
        // left nothing behind to block a new load.
        QVERIFY(BicDirectoryLoad::run(f.db, f.file("big.xml", big)).ok);
        QCOMPARE(BicDirectoryRecords::count(f.db).value(), 600);
    }

    // The command line with --database: a file whatever the run's engine.
    void commandLine() {
        QTemporaryDir dir;
        const QString database = Database::pathIn(dir.path());
        QVERIFY(DatabaseMaker::create(database));
        const auto file = [&](const QString& name, const QByteArray& bytes) {
            const QString path = dir.filePath(name);
            return writeFile(path, bytes) ? path : QString();
        };
        const QString good = file("dir.zip", zipOf({{"20260311_ED807_full.xml", fixture()}}));
        // The first 500 bytes begin like a directory and then break off.
        const QString bad = file("bad.xml", fixture().left(500));
        const QString mislabelled = file("utf8_ED807_full.xml", fixtureText().toUtf8());
        // Gives the exit code, or -1 if the program crashed or did not finish within a minute.
        // That can't be mistaken for the 0 and 1 expected below. Both output streams are joined,
        // so the checks don't depend on which one a message goes to.
        const auto run = [&](const QStringList& args, QString* output) {
            QProcess p;
            p.start(QStringLiteral(ZELVANO), args);
            if (!p.waitForFinished(60000))
                return -1;
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString output;
        QCOMPARE(run({"--load-bic", good, "--database", database}, &output), 0);
        QCOMPARE(output.trimmed(), QString("Загружено банков: 5 (дата справочника 11.03.2026)"));
        // The options come in the opposite order to the first run; both orders have to work.
        QCOMPARE(run({"--database", database, "--load-bic", bad}, &output), 1);
        QVERIFY2(output.contains("поврежден"), qPrintable(output));
        QCOMPARE(run({"--database", database, "--load-bic", mislabelled}, &output), 1);
        QVERIFY2(output.contains("в строке 11 есть байты"), qPrintable(output));
        // No database has been made under this name; the message must say which file was meant.
        QCOMPARE(run({"--load-bic", good, "--database", dir.filePath("none.mdb")}, &output), 1);
        QVERIFY2(output.contains("none.mdb"), qPrintable(output));
        QCOMPARE(run({"--help"}, &output), 0);
        QVERIFY(output.contains("--load-bic"));

        Database db;
        // Takes the folder, while the command line was given the path of the file in it.
        QVERIFY(db.connect(dir.path()));
        // The five banks of the first run are still there after the three failed ones.
        QCOMPARE(BicDirectoryRecords::count(db).value(), 5);
    }
};

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_BicDirectory)
#include "tst_bicdirectory.moc"
