#pragma once

#include "app/ChildWindow.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QFrame;
class QPushButton;
class QStackedLayout;

// What the add and edit windows share: validation that reports the first failed check in the
// status line, colours its label red and puts the focus on the offending control; warnings that
// only go to the status line; Enter moving to the next field; digit-only boxes.
class EditorWindow : public ChildWindow {
    Q_OBJECT
public:
    using ChildWindow::ChildWindow;

    // Digits only may be typed or pasted into the box.
    static void digitsOnly(QLineEdit* box);
    // Control characters typed, pasted or set become spaces and lone halves of surrogate pairs
    // are dropped (TypedText); a box's own rule and limit stay. A window does this for each of
    // its text boxes once it is loaded; the purpose box keeps its line breaks.
    static void cleanTyping(QLineEdit* box);
    static void cleanTyping(QPlainTextEdit* box);
    // At most `characters` characters fit the box, counted as code points (an emoji is one
    // and is never cut in half). The box's own rule of what may be typed stays, whether it is
    // set before or after.
    static void limitLength(QLineEdit* box, int characters);

    // Something typed or chosen since the window opened or was last saved.
    bool hasUnsavedChanges() const;

protected:
    // A push button named after its control; Enter on it presses it.
    QPushButton* makeButton(const QString& name, const QString& text,
                            const QString& toolTip = QString());
    // The window's buttons along its bottom edge ("picButton"), aligned to the right.
    QWidget* makeButtonRow(const QList<QPushButton*>& buttons);

    // The framed area of a tabbed window: `count` pages ("fra(0)", ...) stacked in `stack`, one
    // shown at a time.
    QFrame* makePageArea(QFrame** pages, int count, QStackedLayout*& stack);

    // Every label of the window back to the window's text colour.
    void resetLabels();
    // A failed check: message in the status line, label red, focus on the control. Returns
    // false so a check can end with `return fail(...)`.
    bool fail(QLabel* label, QWidget* focus, const QString& message);
    // A warning that does not stop the save.
    void warn(const QString& message);
    void showStatus(const QString& message);

    // Enter in one of these controls moves the focus to the next one in the list; the last one
    // moves to `last` when given.
    void setEnterOrder(const QList<QWidget*>& order, QWidget* last = nullptr);
    // Enter in `from` moves to `to` (for rules that differ from the plain order).
    void setEnterTarget(QWidget* from, QWidget* to);
    // What Enter in a control does when it is not a plain move.
    virtual bool onEnterIn(QWidget* /*control*/) { return false; }

    // Tab walks these controls in this order (the order they are seen in).
    static void setTabChain(const QList<QWidget*>& chain);

    // Unsaved input. The fields as they stand now count as saved (after the window was filled,
    // after a save).
    void markClean();
    // Whether the window can store anything now (false in a read-only view).
    virtual bool canSave() const { return true; }
    // Stores what was typed as "Ok" does, without closing; false when a check or the database
    // refused (the window then stays open with everything typed).
    virtual bool saveChanges() { return false; }
    // The value of one input control as far as saving is concerned; a window whose boxes are
    // re-formatted on leaving compares them by what they mean.
    virtual QString fieldState(const QWidget* control) const;
    // What the window keeps besides its controls (a chosen account's id, ...).
    virtual QStringList extraState() const { return {}; }

    void afterLoad() override;
    // Closing with unsaved input asks "Сохранить изменения?": "Да" saves as "Ok" does and
    // closes only when that succeeded, "Нет" drops the input, "Отмена" keeps the window open.
    bool settleUnsaved() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList inputState() const;

    QHash<QWidget*, QWidget*> m_next;
    QStringList m_savedState;
};
