#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QToolBar>
#include <QVector>

class QAction;
class QToolButton;

// The toolbar of the list windows: 19 positions numbered from 1, separators counted. Every
// window has all of them and enables or disables them by position; a click reports its position.
// Each position's action is named "tb(n)". Buttons show their picture in grey and in colour while
// the pointer is over them. A command with a key of its own (Insert for a new element, F2 to
// change, ...) carries it on its action, for the list the action is added to, and names it in its
// tool tip.
class Toolbar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int PositionCount = 19;
    // The positions of the buttons (3, 6, 10, 13, 15 and 17 are separators).
    enum Position : int {
        NewElement = 1,
        NewGroup = 2,
        Print = 4,
        PrintPreview = 5,
        Edit = 7,
        View = 8,
        CopyElement = 9,
        DeleteElement = 11,
        DeleteGroup = 12,
        Select = 14,
        JournalInterval = 16,
        Help = 18,
        About = 19
    };
    static constexpr int PictureCount = 13;

    explicit Toolbar(QWidget* parent = nullptr);

    using QToolBar::isEnabled;
    using QToolBar::setEnabled;
    // Positions outside 1..19 and separators are left alone (and read as disabled).
    void setEnabled(int position, bool enabled);
    bool isEnabled(int position) const;

    static bool isSeparator(int position);
    // The action of a position (a separator's too), or nullptr outside 1..19.
    QAction* button(int position) const;
    QToolButton* toolButton(int position) const;
    // The tool tip of a position; empty for separators.
    static QString toolTipOf(int position);
    // The key of a position's command in the lists; empty for positions without one.
    static QKeySequence shortcutOf(int position);
    // "Изменить (F2)": a command's text with its key, as tool tips show it.
    static QString withShortcut(const QString& text, const QKeySequence& key);
    // The lists' own command beside the positions: reading the list again, on F5. Its action,
    // named "mnuReload", acts where it is added to a widget that has the focus.
    static QAction* makeReloadAction(QObject* parent);
    // The picture number of a position's button (1..13), 0 for separators.
    static int pictureOf(int position);

    // A picture of the set, 1..13: grey in QIcon::Normal, colour in QIcon::Active (pointer over
    // the button). Other toolbars of the program use the same pictures.
    static QIcon icon(int picture);
    static QPixmap picture(int picture, bool hot, int size = 16);

    // The width the toolbar needs to show positions 1 to `position` without its overflow
    // button, and the buttons a window added after the 19 positions: the positions before
    // those take their room too.
    int widthThrough(int position) const;

signals:
    void clicked(int position);

private:
    QVector<QAction*> m_actions; // index 0 is position 1
};
