/*
 * Shows the program's messages and questions as modal Qt boxes and turns the button pressed into
 * the program's own answer. The message and input boxes live on the stack: each is set up, run to
 * its end with exec() and read before it goes, so nothing carries over from one call to the next.
 * The captions of Yes, No and Cancel are set here in Russian, whatever translation Qt has loaded.
 */
#include "app/QtDialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

Dialogs::Answer QtDialogs::message(Icon icon, const QString& title, const QString& text,
                                   Buttons buttons) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // button() finds a button only after setStandardButtons() has made it, so the caption must
        // come second.
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        // This set has no Cancel, so Esc and closing the box count as No.
        box.setEscapeButton(QMessageBox::No);
        if (buttons == Buttons::YesNoDefaultNo)
            box.setDefaultButton(QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Ok lands here, the one other button these sets have.
    default:
        return Answer::Ok;
    }
}

QString QtDialogs::openFileName(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(m_parent, title, QString(), filter);
}

bool QtDialogs::input(const QString& prompt, const QString& title, const QString& proposed,
                      QString& answer) {
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(proposed);
    dlg.setOkButtonText(QStringLiteral("ОК"));
    dlg.setCancelButtonText(QStringLiteral("Отмена"));
    // On a cancel `answer` keeps what the caller had in it. An empty text that was accepted still
    // returns true, so the two can be told apart.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    answer = dlg.textValue();
    return true;
}
