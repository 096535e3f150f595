/*
 * Makes the widgets and rows of small dialogs, and keeps the window registry informed about a
 * MarkedDialog. The widgets belong to the parent passed in, while the rows come back without a
 * parent for the caller to place. A dialog is marked when shown and unmarked when answered or
 * destroyed, so the AppContext and its registry must outlive it.
 */
#include "app/DialogParts.h"

#include "app/AppContext.h"
#include "app/WindowRegistry.h"
#include "data/DateText.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace DialogParts {

QDateEdit* datePicker(const char* name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setLocale(DateText::russian());
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, bool isDefault) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setDefault(isDefault);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons right.
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QHBoxLayout* dateRow(QLabel* from, QDateEdit* beginning, QLabel* to, QDateEdit* end) {
    auto* row = new QHBoxLayout;
    row->addWidget(from);
    row->addWidget(beginning);
    row->addSpacing(12);
    row->addWidget(to);
    row->addWidget(end);
    row->addStretch();
    return row;
}

QFrame* separator(const char* name, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace DialogParts

MarkedDialog::MarkedDialog(AppContext& ctx, const QString& formName, const QString& title,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx), m_formName(formName) {
    setObjectName(formName);
    setWindowTitle(title);
    setModal(true);
}

// Covers a dialog destroyed without being answered; after done() it only repeats the unmarking.
MarkedDialog::~MarkedDialog() {
    m_ctx.windows->markDialog(m_formName, false);
}

void MarkedDialog::showEvent(QShowEvent* event) {
    m_ctx.windows->markDialog(m_formName, true);
    QDialog::showEvent(event);
}

// accept() and reject() both end here. The mark goes first, so slots on the dialog's finished,
// accepted or rejected signals already find it cleared.
void MarkedDialog::done(int result) {
    m_ctx.windows->markDialog(m_formName, false);
    QDialog::done(result);
}
