#include "app/EditorWindow.h"

#include "app/AppContext.h"
#include "app/LengthLimitValidator.h"
#include "app/MainWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>

void EditorWindow::digitsOnly(QLineEdit* box) {
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    auto* validator = new QRegularExpressionValidator(digits, box);
    if (auto* limit = qobject_cast<const LengthLimitValidator*>(box->validator()))
        const_cast<LengthLimitValidator*>(limit)->setInner(validator);
    else
        box->setValidator(validator);
}

void EditorWindow::limitLength(QLineEdit* box, int characters) {
    // The box's own limit only stops what could never fit; the validator counts characters.
    box->setMaxLength(LengthLimitValidator::unitsFor(characters));
    auto* inner = const_cast<QValidator*>(box->validator());
    if (auto* old = qobject_cast<LengthLimitValidator*>(inner))
        inner = old->inner();
    box->setValidator(new LengthLimitValidator(characters, inner, box));
    // Text already in the box is held to the limit too.
    box->setText(box->text());
}

QPushButton* EditorWindow::makeButton(const QString& name, const QString& text,
                                      const QString& toolTip) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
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

QFrame* EditorWindow::makePageArea(QFrame** pages, int count, QStackedLayout*& stack) {
    auto* area = new QFrame(this);
    area->setFrameStyle(QFrame::StyledPanel);
    stack = new QStackedLayout(area);
    for (int i = 0; i < count; ++i) {
        pages[i] = new QFrame(area);
        pages[i]->setObjectName(QStringLiteral("fra(%1)").arg(i));
        pages[i]->setFrameStyle(QFrame::NoFrame);
        stack->addWidget(pages[i]);
    }
    return area;
}

void EditorWindow::resetLabels() {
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
    if (m_ctx.mainWindow)
        m_ctx.mainWindow->showStatus(message);
}

void EditorWindow::setEnterOrder(const QList<QWidget*>& order, QWidget* last) {
    for (int i = 0; i < order.size(); ++i) {
        QWidget* next = i + 1 < order.size() ? order[i + 1] : last;
        order[i]->installEventFilter(this);
        if (next)
            m_next.insert(order[i], next);
    }
}

void EditorWindow::setEnterTarget(QWidget* from, QWidget* to) {
    from->installEventFilter(this);
    m_next.insert(from, to);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries the keypad modifier; it moves on like the main one.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto* control = qobject_cast<QWidget*>(watched);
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
