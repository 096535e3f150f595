// The list windows' toolbar: numbering with separators, tool tips and keys, enabling by position,
// the click signal and the grey and colour pictures.
#include "app/Toolbar.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Fully transparent pixels are skipped, as their colour is never seen. Every other pixel needs
// equal red, green and blue, so even a faint tint on a soft edge fails.
bool isGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 0 && (c.red() != c.green() || c.green() != c.blue()))
                return false;
        }
    return true;
}

// Pixels of a clearly coloured kind (not grey, not nearly grey).
int colouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // The pixel must be more than half opaque, clearly saturated and not too dark. Pure
            // red counts; (200, 180, 180) has a saturation of about 25 and does not, nor does (50,
            // 0, 0) with its value of 50.
            if (c.alpha() > 128 && c.hsvSaturation() > 100 && c.value() > 60)
                ++count;
        }
    return count;
}

// Counts pixels that are more than half opaque, so the faint edges of a drawing are left out.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++count;
    return count;
}

} // namespace

// The table of positions_data() fixes what each position is, and positions() holds both the static
// functions and a built toolbar to it. The other tests cover behaviour: enabling, clicks, keys,
// pictures and width. Each one builds its own Toolbar where it needs one, so no state passes
// between them.
class TestToolbar : public QObject {
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void actionsInOrder();
    void enablingByPosition();
    void clickCarriesPosition();
    void keysActInTheListTheyAreAddedTo();
    void pictures_data();
    void pictures();
    void picturesDiffer();
    void hotPictureUnderPointer();
    void widthThroughShowsThosePositions();
};

// A row without a tip is a separator, with picture 0 and no key. Pictures are numbered over the
// buttons alone, so they fall behind the positions: position 4 has picture 3, and position 19,
// after six separators, has picture 13.
void TestToolbar::positions_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("buttonTip");
    const struct {
        int position;
        const char* tip;
        int picture;
        const char* key;
        const char* buttonTip; // what the button's tool tip reads, its key included
    } table[] = {
        {1, "Новый элемент", 1, "Ins", "Новый элемент (Ins)"},
        {2, "Новая группа", 2, "", "Новая группа"},
        {3, nullptr, 0, "", ""},
        {4, "Печать", 3, "Ctrl+P", "Печать (Ctrl+P)"},
        {5, "Предварительный просмотр", 4, "Ctrl+Shift+P",
         "Предварительный просмотр (Ctrl+Shift+P)"},
        {6, nullptr, 0, "", ""},
        {7, "Изменить", 5, "F2", "Изменить (F2)"},
        {8, "Просмотр", 6, "F3", "Просмотр (F3)"},
        {9, "Копировать элемент", 7, "", "Копировать элемент"},
        {10, nullptr, 0, "", ""},
        {11, "Удалить элемент", 8, "Del", "Удалить элемент (Del)"},
        {12, "Удалить группу", 9, "", "Удалить группу"},
        {13, nullptr, 0, "", ""},
        {14, "Выбрать", 10, "", "Выбрать"},
        {15, nullptr, 0, "", ""},
        {16, "Временной интервал журнала", 11, "", "Временной интервал журнала"},
        {17, nullptr, 0, "", ""},
        {18, "Справка", 12, "", "Справка"},
        {19, "Справка о...", 13, "", "Справка о..."},
    };
    // A null tip becomes an empty string before it reaches QString, and an empty key gives an
    // empty QKeySequence, equal to the shortcut of an action that has none.
    for (const auto& row : table)
        QTest::addRow("%d", row.position)
            << row.position << (row.tip == nullptr) << QString::fromUtf8(row.tip ? row.tip : "")
            << row.picture << QKeySequence(QString::fromLatin1(row.key))
            << QString::fromUtf8(row.buttonTip);
}

// Checks one position from three sides: the action found by its object name, the static functions,
// and the tool button. All three have to agree with the row.
void TestToolbar::positions() {
    QFETCH(int, position);
    QFETCH(bool, separator);
    QFETCH(QString, toolTip);
    QFETCH(int, picture);
    QFETCH(QKeySequence, key);
    QFETCH(QString, buttonTip);
    Toolbar tb;
    const QString name = QStringLiteral("tb(%1)").arg(position);
    QAction* action = tb.findChild<QAction*>(name);
    QVERIFY(action);
    // Compares pointers: button() must hand out the very action that carries the name, not a copy
    // of it.
    QCOMPARE(tb.button(position), action);
    QCOMPARE(action->isSeparator(), separator);
    QCOMPARE(Toolbar::isSeparator(position), separator);
    QCOMPARE(Toolbar::pictureOf(position), picture);
    QCOMPARE(Toolbar::toolTipOf(position), toolTip);
    QCOMPARE(Toolbar::shortcutOf(position), key);
    QCOMPARE(action->shortcut(), key);
    // A separator has an action but no tool button and reads as disabled, so the button checks
    // below would have nothing to work on.
    if (separator) {
        QCOMPARE(tb.toolButton(position), nullptr);
        QVERIFY(!tb.isEnabled(position));
        return;
    }
    // The action's text is the bare tip; only the tool tip has the key added in brackets.
    QCOMPARE(action->text(), toolTip);
    QCOMPARE(action->toolTip(), buttonTip);
    QToolButton* button = tb.toolButton(position);
    QVERIFY(button);
    QCOMPARE(button->objectName(), name);
    QCOMPARE(button->toolTip(), buttonTip);
    QVERIFY(tb.isEnabled(position));
    // The button shows its own picture.
    QCOMPARE(action->icon().pixmap(16, QIcon::Normal).toImage(),
             Toolbar::picture(picture, false).toImage());
    // The Active mode of the icon holds the colour picture, the one a button shows under the
    // pointer.
    QCOMPARE(action->icon().pixmap(16, QIcon::Active).toImage(),
             Toolbar::picture(picture, true).toImage());
}

void TestToolbar::actionsInOrder() {
    Toolbar tb;
    const QList<QAction*> actions = tb.actions();
    // The toolbar must hold no action beyond its positions, since an extra one would shift the
    // numbering checked below.
    QCOMPARE(actions.size(), Toolbar::PositionCount);
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(actions[i]->objectName(), QStringLiteral("tb(%1)").arg(i + 1));
    // Positions run from 1 to 19, so 0 and 20 lie just outside on either side and must give null
    // instead of a neighbouring button.
    QCOMPARE(tb.button(0), nullptr);
    QCOMPARE(tb.button(20), nullptr);
    QCOMPARE(tb.toolButton(20), nullptr);
}

void TestToolbar::enablingByPosition() {
    Toolbar tb;
    // The journal's load.
    for (int position : {2, 12, 14, 18, 19})
        tb.setEnabled(position, false);
    for (int position = 1; position <= Toolbar::PositionCount; ++position) {
        if (Toolbar::isSeparator(position))
            continue;
        const bool on = !QList<int>{2, 12, 14, 18, 19}.contains(position);
        QCOMPARE(tb.isEnabled(position), on);
        // The action and its button are asked separately, because the user meets the button while
        // the keys go through the action.
        QCOMPARE(tb.toolButton(position)->isEnabled(), on);
    }
    tb.setEnabled(14, true);
    QVERIFY(tb.isEnabled(14));
    QVERIFY(tb.toolButton(14)->isEnabled());
    // Separators and unknown positions are left alone.
    tb.setEnabled(3, true);
    tb.setEnabled(0, true);
    // Position 42 does not exist: the call must do nothing, and asking about it afterwards gives
    // false.
    tb.setEnabled(42, false);
    QVERIFY(!tb.isEnabled(3));
    QVERIFY(!tb.isEnabled(0));
    QVERIFY(!tb.isEnabled(42));
    // The whole toolbar is still a widget that can be disabled.
    tb.setEnabled(false);
    // Without an argument these are the widget's own functions, which the versions taking a
    // position must not hide.
    QVERIFY(!tb.isEnabled());
    QVERIFY(tb.isEnabled(1)); // its buttons keep their own state
}

// Clicks every button once, then compares the whole list of positions, so a missing, doubled or
// misnumbered signal shows up.
void TestToolbar::clickCarriesPosition() {
    Toolbar tb;
    tb.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tb));
    QSignalSpy clicked(&tb, &Toolbar::clicked);
    QList<int> expected;
    for (int position = 1; position <= Toolbar::PositionCount; ++position) {
        QToolButton* button = tb.toolButton(position);
        // Separators have no tool button and are passed over, which keeps them out of the expected
        // list too.
        if (!button)
            continue;
        QTest::mouseClick(button, Qt::LeftButton);
        expected << position;
    }
    QList<int> got;
    for (const QList<QVariant>& args : clicked)
        got << args.at(0).toInt();
    QCOMPARE(got, expected);

    clicked.clear();
    tb.setEnabled(7, false);
    QTest::mouseClick(tb.toolButton(7), Qt::LeftButton);
    // A disabled action ignores trigger() as well, so neither way of pressing the button may send
    // the signal.
    tb.button(7)->trigger();
    QCOMPARE(clicked.count(), 0);
    // Triggering the action without the mouse sends the same signal with the same position.
    tb.button(16)->trigger();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 16);
}

// A key acts through the widget its action is added to, while that widget has the focus and the
// button is enabled; elsewhere in the window it does nothing.
void TestToolbar::keysActInTheListTheyAreAddedTo() {
    QWidget window;
    auto* tb = new Toolbar(&window);
    auto* list = new QTreeView(&window);
    auto* box = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(tb);
    layout->addWidget(list);
    layout->addWidget(box);
    // Only the Edit action is added, so F2 is the one key the list knows; Delete stays unknown to
    // it although the toolbar has a button with that key.
    list->addAction(tb->button(Toolbar::Edit));
    window.show();
    // Focus and shortcuts work only in an active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(tb, &Toolbar::clicked);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), int(Toolbar::Edit));
    // A key whose action is not added to the list, and the key in a text box.
    QTest::keyClick(list, Qt::Key_Delete);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F2);
    // Still the one signal from F2 in the list: neither Delete there nor F2 in the text box added
    // another.
    QCOMPARE(clicked.count(), 1);
    // A disabled button takes its key with it.
    tb->setEnabled(Toolbar::Edit, false);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    QCOMPARE(clicked.count(), 1);
}

void TestToolbar::pictures_data() {
    QTest::addColumn<int>("picture");
    for (int n = 1; n <= Toolbar::PictureCount; ++n)
        QTest::addRow("%d", n) << n;
}

// Checks each picture in both sizes: the normal one is grey, the hot one has colour.
void TestToolbar::pictures() {
    QFETCH(int, picture);
    for (int size : {16, 32}) {
        const QImage normal = Toolbar::picture(picture, false, size).toImage();
        const QImage hot = Toolbar::picture(picture, true, size).toImage();
        QCOMPARE(normal.size(), QSize(size, size));
        // Guards against a nearly empty picture: more than 12 solid pixels at size 16 and more
        // than 51 at size 32. The next check wants at least one pixel that is not solid, so a
        // filled square fails.
        QVERIFY(opaquePixels(normal) > size * size / 20);
        QVERIFY(opaquePixels(normal) < size * size);
        QVERIFY(isGrey(normal));
        QVERIFY(colouredPixels(hot) > 0);
        QVERIFY(normal != hot);
    }
}

// Compares each colour picture with all earlier ones, so every pair is met once. The index i
// starts at 0, hence i + 1 in the message.
void TestToolbar::picturesDiffer() {
    QList<QImage> seen;
    for (int n = 1; n <= Toolbar::PictureCount; ++n) {
        const QImage image = Toolbar::picture(n, true).toImage();
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(image != seen[i], qPrintable(QStringLiteral("%1 and %2").arg(i + 1).arg(n)));
        seen << image;
    }
}

void TestToolbar::hotPictureUnderPointer() {
    Toolbar tb;
    tb.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tb));
    QToolButton* button = tb.toolButton(11); // the red cross
    const QImage normal = button->grab().toImage();
    // Sets by hand the mark that Qt keeps for the widget under the pointer, so the result does not
    // depend on where the real pointer is. It is cleared again after the second grab.
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hot = button->grab().toImage();
    button->setAttribute(Qt::WA_UnderMouse, false);
    QCOMPARE(colouredPixels(normal), 0);
    QVERIFY(colouredPixels(hot) > 10);
}

// A bar as wide as widthThrough(p) shows positions 1 to p whole, the rest behind its overflow
// button, for every last button a list may have (the units book ends at 18, before 19).
void TestToolbar::widthThroughShowsThosePositions() {
    QWidget window;
    // The toolbar is in no layout, so the width given by setGeometry() below stays as set.
    auto* tb = new Toolbar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int last = 1; last <= Toolbar::PositionCount; ++last) {
        if (Toolbar::isSeparator(last))
            continue;
        tb->setGeometry(0, 0, tb->widthThrough(last), tb->sizeHint().height());
        // Lets the toolbar lay out its buttons for the new width before they are measured.
        QApplication::processEvents();
        for (int p = 1; p <= last; ++p) {
            if (Toolbar::isSeparator(p))
                continue;
            const QString what = QString("through %1: button %2").arg(last).arg(p);
            QToolButton* button = tb->toolButton(p);
            // A button that does not fit is moved behind the overflow button and is no longer
            // visible.
            QVERIFY2(button->isVisible(), qPrintable(what + " hidden"));
            // The button's rectangle is taken in the toolbar's coordinates, so a button that is
            // visible but runs over the edge is caught too.
            const QRect r(button->mapTo(tb, QPoint(0, 0)), button->size());
            QVERIFY2(tb->rect().contains(r), qPrintable(what + " cut"));
        }
    }
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
