// The length limit of the text boxes: counted in characters, never cutting a character in
// half, whether the text is typed, pasted or set, and keeping the box's own rule of what may be
// typed; control characters pasted become spaces and lone halves of pairs are dropped.
#include "app/EditorWindow.h"
#include "app/LengthLimitValidator.h"

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// One character outside the 16-bit range, so QString holds it as two QChars, 0xD83D and 0xDC31.
// Its size() is 2 while it counts as one character, which is the difference the limit has to
// respect.
const QString cat = QString::fromUcs4(U"\U0001F431");

// True when every high surrogate is followed at once by a low one and no low one stands alone.
// U+FFFD fails too, since conversions put it where they met broken text. An empty string passes.
bool wellFormed(const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QChar(0xFFFD))
            return false;
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            // Steps over the low half just checked; otherwise the next turn would take it for a
            // lone one.
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

// The rows of limits_data() drive limits(), which applies each input to a box limited to ten
// characters; cleanTyping() covers the boxes that have no limit.
class tst_textlimits : public QObject {
    Q_OBJECT
private slots:
    // The rows are written for the limit of 10 set in limits(). The cursor column is a QChar
    // index, not a character count.
    void limits_data() {
        QTest::addColumn<bool>("digits");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        // Nine letters of one QChar each leave exactly one place free: adding the cat gives 10
        // characters in 11 QChars.
        const QString nine = QString(9, u'ж');
        QTest::newRow("emoji typed into the last place")
            << false << nine << 9 << "type" << cat << nine + cat;
        // The cursor is 11, the end of the text in QChars, though the box holds only ten
        // characters.
        QTest::newRow("typing at the limit changes nothing") << false << nine + cat << 11 << "type"
                                                             << "x" << nine + cat;
        // Two cats for one free place: the first goes in and the second is dropped whole.
        QTest::newRow("emoji pasted into the last place")
            << false << nine << 9 << "paste" << cat + cat << nine + cat;
        // Ten cats are 20 QChars, so a limit counted in QChars would keep only five of them.
        QTest::newRow("ten emoji fit")
            << false << "" << 0 << "paste" << cat.repeated(12) << cat.repeated(10);
        // Nine characters leave room for one of the three pasted. The paste is shortened, and the
        // letters after the cursor are not pushed out.
        QTest::newRow("paste in the middle keeps what was there")
            << false << "абвгдежзи" << 3 << "paste" << cat + "12"
            << "абв" + cat + "гдежзи";
        QTest::newRow("set text is cut too") << false << "" << 0 << "set"
                                             << "0123456789" + cat << "0123456789";
        // Each character is its own key event, so the refused letter does not take the digit after
        // it along.
        QTest::newRow("digits only stays") << true << "12" << 2 << "type"
                                           << "a3"
                                           << "123";
        QTest::newRow("digits pasted up to the limit") << true << "" << 0 << "paste"
                                                       << "123456789012"
                                                       << "1234567890";
        QTest::newRow("digits pasted as printed lose their spaces")
            << true << "" << 0 << "paste" << QString("044 525\u00A0001") << "044525001";
        QTest::newRow("a space typed into digits is dropped") << true << "12" << 2 << "type"
                                                              << " 3"
                                                              << "123";
        // A paste with a forbidden character is refused as a whole: not even the 3 gets in.
        QTest::newRow("a pasted dash is still refused") << true << "12" << 2 << "paste"
                                                        << "3-4"
                                                        << "12";
        // Control characters become spaces, lone halves of pairs are dropped.
        QTest::newRow("a pasted tab is a space") << false << "" << 0 << "paste"
                                                 << "раз\tдва"
                                                 << "раз два";
        // The NUL is added as a QChar because inside a literal it would end the string.
        QTest::newRow("NUL, vertical tab and form feed are spaces")
            << false << "" << 0 << "paste"
            << "а" + QString(QChar(0)) + "б\vв\fг"
            << "а б в г";
        // The pair \r\n gives one space, not two.
        QTest::newRow("line breaks are spaces") << false << "" << 0 << "paste"
                                                << "ab\r\ncd\ne"
                                                << "ab cd e";
        // A low half comes first and a high half last, so neither has a partner; only the x lands
        // between the letters.
        QTest::newRow("a lone half is dropped where it was pasted")
            << false << "абвг" << 2 << "paste" << QString(QChar(0xDE00)) + "x" + QChar(0xD83D)
            << "абxвг";
        // The first high half is followed by another high half and is therefore alone; the second
        // belongs to the cat and must survive.
        QTest::newRow("a whole pair stays")
            << false << "" << 0 << "paste" << QString(QChar(0xD83D)) + cat << cat;
        QTest::newRow("set text with a tab") << false << "" << 0 << "set"
                                             << "а\tб"
                                             << "а б";
        QTest::newRow("digits pasted with a tab") << true << "" << 0 << "paste"
                                                  << "044\t525"
                                                  << "044525";
    }
    void limits() {
        QFETCH(bool, digits);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, after);
        // Either order of the box's own rule and the limit gives the same box.
        for (bool limitFirst : {false, true}) {
            QLineEdit box;
            if (limitFirst)
                EditorWindow::limitLength(&box, 10);
            if (digits)
                EditorWindow::digitsOnly(&box);
            if (!limitFirst)
                EditorWindow::limitLength(&box, 10);
            // The rules are already in place here, so the starting text has to satisfy them as
            // well. setText() moves the cursor to the end, so the cursor is placed afterwards.
            box.setText(before);
            box.setCursorPosition(cursor);
            if (how == "type") {
                // Going by code points sends the cat as one key event carrying both halves; going
                // by QChar would split it over two events.
                for (const uint c : input.toUcs4())
                    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown,
                                        QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1),
                                        Qt::NoModifier);
            } else if (how == "paste") {
                QGuiApplication::clipboard()->setText(input);
                box.paste();
            } else {
                box.setText(input);
            }
            QCOMPARE(box.text(), after);
            QVERIFY(wellFormed(box.text()));
            QVERIFY(LengthLimitValidator::characterCount(box.text()) <= 10);
        }
    }

    // A box without a limit and the purpose box clean what is pasted in the same way; a box's
    // own rule stays; the purpose keeps its line breaks and one undo takes the paste back.
    void cleanTyping() {
        QLineEdit name;
        EditorWindow::cleanTyping(&name);
        QGuiApplication::clipboard()->setText("Имя\tс" + QString(QChar(0)) + "знаками" +
                                              QChar(0xD83D));
        name.paste();
        QCOMPARE(name.text(), QString("Имя с знаками"));

        QLineEdit number;
        // The validator is set before cleanTyping(), which must leave it working.
        number.setValidator(new QIntValidator(0, 999, &number));
        EditorWindow::cleanTyping(&number);
        QGuiApplication::clipboard()->setText("12x");
        number.paste();
        // The x makes the validator refuse the whole paste, so the box stays empty.
        QCOMPARE(number.text(), QString());
        // The lone half has to be gone before the validator judges the text, or the digits would
        // be refused with it.
        QGuiApplication::clipboard()->setText(QString(QChar(0xDE00)) + "12");
        number.paste();
        QCOMPARE(number.text(), QString("12"));

        QPlainTextEdit purpose;
        EditorWindow::cleanTyping(&purpose);
        purpose.setPlainText("Оплата");
        purpose.moveCursor(QTextCursor::End);
        // The tab and the form feed become spaces, the line break stays, and the half before the
        // cat is dropped without harming the cat's own pair.
        QGuiApplication::clipboard()->setText("\tпо счету\nот" + QString(QChar(0x0C)) + "мая" +
                                              QChar(0xDE00) + cat);
        purpose.paste();
        QCOMPARE(purpose.toPlainText(), "Оплата по счету\nот мая" + cat);
        QCOMPARE(purpose.textCursor().position(), int(purpose.toPlainText().size()));
        QVERIFY(wellFormed(purpose.toPlainText()));
        // setPlainText() clears the undo history, so the paste is the only step there is to take
        // back.
        purpose.undo();
        QCOMPARE(purpose.toPlainText(), QString("Оплата"));
    }
};

QTEST_MAIN(tst_textlimits)
#include "tst_textlimits.moc"
