/*
 * Gives windows that edit data their common input behaviour. Text boxes get wrapped in validators
 * that filter what is typed. afterLoad() puts that cleaning in place and then has markClean() take
 * a snapshot of the input controls; hasUnsavedChanges() compares a fresh snapshot with it, and
 * settleUnsaved() uses the result to decide whether to ask before closing. Moves on Enter are
 * stored in a map by setEnterOrder() and setEnterTarget() and carried out in eventFilter(). Checks
 * report through fail(), whose red labels last until resetLabels().
 */
#include "app/EditorWindow.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "app/LengthLimitValidator.h"
#include "app/MainWindow.h"
#include "app/TypedText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QTextCursor>

namespace {

// Digits only; the spaces of a number pasted as printed ("044 525 001") are dropped, so the
// digits go in and nothing else does.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Edits `input` in place and moves `pos` with it. An empty text is acceptable as well, so a
    // required number needs its own check on saving.
    State validate(QString& input, int& pos) const override {
        // Runs backwards so that a removal does not shift the characters still to be looked at.
        // "044 525 001" with the cursor at 11 loses the spaces at 7 and 3, and the cursor ends at
        // 9.
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input[i] == QLatin1Char(' ') || input[i] == QChar(0x00A0)) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        // Compared with the plain range because QChar::isDigit() also accepts the digits of other
        // scripts.
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

void EditorWindow::digitsOnly(QLineEdit* box) {
    // The rule goes inside the length validator when there is one, so a limit set earlier stays in
    // force. validator() returns a const pointer, hence the cast.
    auto* validator = new DigitsValidator(box);
    if (auto* limit = qobject_cast<const LengthLimitValidator*>(box->validator()))
        const_cast<LengthLimitValidator*>(limit)->setInner(validator);
    else
        box->setValidator(new LengthLimitValidator(LengthLimitValidator::NoLimit, validator, box));
}

void EditorWindow::cleanTyping(QLineEdit* box) {
    // A box already wrapped is left alone, which makes repeated calls harmless.
    if (qobject_cast<const LengthLimitValidator*>(box->validator()))
        return;
    box->setValidator(new LengthLimitValidator(LengthLimitValidator::NoLimit,
                                               const_cast<QValidator*>(box->validator()), box));
}

void EditorWindow::cleanTyping(QPlainTextEdit* box) {
    static const char* const Cleaning = "zelvanoCleansTyping";
    if (box->property(Cleaning).toBool())
        return;
    // The mark on the box keeps a second call from connecting a second handler.
    box->setProperty(Cleaning, true);
    // The replacement below changes the text and so emits the signal again; that nested run ends
    // at the early return once there is nothing left to clean.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        QString text = box->toPlainText();
        int pos = box->textCursor().position();
        if (!TypedText::clean(text, pos, TypedText::Lines::Several))
            return;
        // One step with the typing or pasting that brought the characters, for undo.
        QTextCursor cursor = box->textCursor();
        cursor.joinPreviousEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        cursor.endEditBlock();
        // insertText() leaves the cursor at the end, so it is put back; the bound matters because
        // the cleaned text can be shorter.
        cursor.setPosition(qBound(0, pos, int(text.size())));
        box->setTextCursor(cursor);
    });
}

void EditorWindow::limitLength(QLineEdit* box, int characters) {
    // The box's own limit only stops what could never fit; the validator counts characters.
    box->setMaxLength(LengthLimitValidator::unitsFor(characters));
    // An earlier length validator is unwrapped first, so the new limit replaces the old one
    // instead of nesting around it, and the box's own rule is carried over.
    auto* inner = const_cast<QValidator*>(box->validator());
    if (auto* old = qobject_cast<LengthLimitValidator*>(inner))
        inner = old->inner();
    box->setValidator(new LengthLimitValidator(characters, inner, box));
    // Text already in the box is held to the limit too.
    box->setText(box->text());
}

void EditorWindow::setTabChain(const QList<QWidget*>& chain) {
    // Pairs are linked from first to last, since each call places the second control after the
    // first: A, B, C gives A-B, then B-C. A list of one or none changes nothing.
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

QString EditorWindow::fieldState(const QWidget* control) const {
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    // Both index and text count: two items may share a text, and an editable box may hold a text
    // that belongs to no item.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return QString::number(combo->currentIndex()) + u'|' + combo->currentText();
    if (const auto* date = qobject_cast<const QDateEdit*>(control))
        return date->date().toString(Qt::ISODate);
    // A plain push button holds no input, so its value is empty.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable() ? QString::number(button->isChecked()) : QString();
    return {};
}

QStringList EditorWindow::inputState() const {
    QStringList state;
    // The parts of a date or combo box (its line edit, its calendar) are read through their
    // owner.
    const auto isPart = [this](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
                return true;
        return false;
    };
    for (const QWidget* w : findChildren<QWidget*>()) {
        if (isPart(w))
            continue;
        // The address tells controls with the same name, or none, apart. It also means that a
        // control added or removed after the snapshot counts as a change.
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QComboBox*>(w) || qobject_cast<const QDateEdit*>(w) ||
            qobject_cast<const QAbstractButton*>(w))
            state << QString::number(quintptr(w), 16) + u' ' + w->objectName() + u'=' +
                         fieldState(w);
    }
    // Showing a page changes the order of the children, not what they hold.
    state.sort();
    // Added after the sort, so these entries keep the order the window gave them.
    state << extraState();
    return state;
}

void EditorWindow::markClean() {
    m_savedState = inputState();
}

bool EditorWindow::hasUnsavedChanges() const {
    // Values are compared, not edits counted: a text typed and then put back is no change.
    return canSave() && inputState() != m_savedState;
}

void EditorWindow::afterLoad() {
    // Every text box of the window, whoever made it; a date box's own line edit is its own.
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        bool part = false;
        // Only spin boxes are excluded here, unlike in inputState(): the line edit of an editable
        // combo box is cleaned too.
        for (const QWidget* p = box->parentWidget(); p && p != this && !part; p = p->parentWidget())
            part = qobject_cast<const QAbstractSpinBox*>(p) != nullptr;
        if (!part)
            cleanTyping(box);
    }
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        if (!box->isReadOnly())
            cleanTyping(box);
    // Fields filled in after this point count as unsaved until markClean() is called again.
    markClean();
}

// True means the window may close.
bool EditorWindow::settleUnsaved() {
    if (!hasUnsavedChanges())
        return true;
    switch (m_ctx.dialogs->message(Dialogs::Icon::Question, windowTitle(),
                                   QStringLiteral("Сохранить изменения?"),
                                   Dialogs::Buttons::YesNoCancel)) {
    case Dialogs::Answer::Yes:
        // After a refused save the snapshot stays old, so the next attempt to close asks again.
        if (!saveChanges())
            return false;
        markClean();
        return true;
    case Dialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

QPushButton* EditorWindow::makeButton(const QString& name, const QString& text,
                                      const QString& toolTip) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    // Outside a QDialog this is off by default, and the button would then react to Space but not
    // to Enter.
    button->setAutoDefault(true);
    return button;
}

QWidget* EditorWindow::makeButtonRow(const QList<QPushButton*>& buttons) {
    auto* row = new QWidget(this);
    row->setObjectName("picButton");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addStretch(1);
    for (QPushButton* button : buttons) {
        button->setParent(row);
        layout->addWidget(button);
    }
    return row;
}

// `pages` must have room for `count` pointers; they and `stack` are filled in for the caller, who
// places the returned area.
QFrame* EditorWindow::makePageArea(QFrame** pages, int count, QStackedLayout*& stack) {
    auto* area = new QFrame(this);
    area->setFrameStyle(QFrame::StyledPanel);
    stack = new QStackedLayout(area);
    for (int i = 0; i < count; ++i) {
        pages[i] = new QFrame(area);
        pages[i]->setObjectName(QStringLiteral("fra(%1)").arg(i));
        pages[i]->setFrameStyle(QFrame::NoFrame);
        // A hidden page still counts for the area's size, so the window holds every page.
        QSizePolicy policy = pages[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        pages[i]->setSizePolicy(policy);
        stack->addWidget(pages[i]);
    }
    return area;
}

void EditorWindow::resetLabels() {
    // Clears the whole style sheet of each label, so a style set on a label that way does not
    // survive.
    for (QLabel* label : findChildren<QLabel*>())
        label->setStyleSheet(QString());
}

bool EditorWindow::fail(QLabel* label, QWidget* focus, const QString& message) {
    showStatus(message);
    if (label)
        label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    if (focus)
        focus->setFocus();
    return false;
}

void EditorWindow::warn(const QString& message) {
    showStatus(message);
}

void EditorWindow::showStatus(const QString& message) {
    // Without a main window the message is dropped.
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->showStatus(message);
}

void EditorWindow::setEnterOrder(const QList<QWidget*>& order, QWidget* last) {
    for (int i = 0; i < order.size(); ++i) {
        QWidget* next = i + 1 < order.size() ? order[i + 1] : last;
        order[i]->installEventFilter(this);
        // With A, B and last C, Enter goes from A to B and from B to C. Without `last`, B gets no
        // entry, but its Enter still reaches onEnterIn().
        if (next)
            m_next.insert(order[i], next);
    }
}

void EditorWindow::setEnterTarget(QWidget* from, QWidget* to) {
    from->installEventFilter(this);
    // Replaces an existing entry, so an exception to the plain order must be set after
    // setEnterOrder().
    m_next.insert(from, to);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries the keypad modifier; it moves on like the main one.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto* control = qobject_cast<QWidget*>(watched);
            // The window's own rule comes before the map. Returning true keeps the key from the
            // control itself.
            if (control && onEnterIn(control))
                return true;
            if (QWidget* next = m_next.value(control)) {
                next->setFocus();
                return true;
            }
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        unload();
        return;
    }
    ChildWindow::keyPressEvent(event);
}
