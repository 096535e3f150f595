/*
 * Pins down three string functions that treat line breaks differently. SplitLines cuts a text into
 * a list and keeps empty lines and spaces; JoinedLines puts one space for each break and leaves
 * the rest alone; OneLine also turns the Unicode separators into spaces and trims the ends. Each
 * test takes its rows from the matching _data function and passes plain strings, so the tests
 * share no state and need no order.
 */
#include "orders/LineBreaks.h"

#include <QtTest>

// The line breaks of the order's texts: cut into lines, joined by spaces, on one line.
class TestLineBreaks : public QObject {
    Q_OBJECT
private slots:
    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // An empty text is one empty line, not an empty list: the result has one entry more than
        // the text has breaks.
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("one") << "ООО Ромашка" << QStringList{"ООО Ромашка"};
        QTest::newRow("CR LF") << "раз\r\nдва\r\nтри" << QStringList{"раз", "два", "три"};
        QTest::newRow("ends in a break") << "раз\r\n" << QStringList{"раз", ""};
        QTest::newRow("only a break") << "\r\n" << QStringList{"", ""};
        QTest::newRow("empty line inside") << "раз\r\n\r\nдва" << QStringList{"раз", "", "два"};
        QTest::newRow("lone LF") << "раз\nдва" << QStringList{"раз", "два"};
        // A lone CR must consume itself only; skipping two characters, as for CR LF, would lose
        // the д of два.
        QTest::newRow("lone CR keeps the next letter") << "раз\rдва" << QStringList{"раз", "два"};
        QTest::newRow("spaces kept") << " раз \r\n два " << QStringList{" раз ", " два "};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitLines(text), lines);
    }

    // The bank file's values: every form of line break one space, nothing else touched.
    void joinedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");
        QTest::newRow("one line") << " раз  два "
                                  << " раз  два ";
        QTest::newRow("CR LF") << "раз\r\nдва"
                               << "раз два";
        QTest::newRow("lone CR and LF") << "раз\rдва\nтри"
                                        << "раз два три";
        // Two breaks become two spaces; they are not merged.
        QTest::newRow("empty line inside") << "раз\r\n\r\nдва"
                                           << "раз  два";
        QTest::newRow("ends in a break") << "раз\r\n"
                                         << "раз ";
        QTest::newRow("other separators kept")
            << QString("раз\u2028два") << QString("раз\u2028два");
    }
    void joinedLines() {
        QFETCH(QString, text);
        QFETCH(QString, joined);
        QCOMPARE(JoinedLines(text), joined);
    }

    // The purpose as the registry lists it: breaks of every form spaces, trimmed.
    void oneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("trimmed") << "  Оплата  "
                                 << "Оплата";
        QTest::newRow("CR LF is one space") << "Оплата\r\nпо счету"
                                            << "Оплата по счету";
        QTest::newRow("lone CR and LF") << "а\rб\nв"
                                        << "а б в";
        // Here the two functions part: JoinedLines keeps U+2028, while OneLine makes it a space.
        QTest::newRow("unicode separators") << QString("а\u2028б\u2029в") << "а б в";
        QTest::newRow("breaks at the ends") << "\r\nОплата\n"
                                            << "Оплата";
        QTest::newRow("empty") << ""
                               << "";
    }
    void oneLine() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(OneLine(text), line);
    }
};

// No application object is created; the tests only pass strings to functions and need no event
// loop.
QTEST_APPLESS_MAIN(TestLineBreaks)
#include "tst_linebreaks.moc"
