/*
 * Shows Qt's save dialog and returns the chosen path, which is empty when the user cancels.
 */
#include "printing/QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>

QString QtFileChooser::saveFileName(const QString& title, const QString& proposedPath,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, proposedPath, filter);
}

QString QtFileChooser::saveFileNameNoOverwriteQuestion(const QString& title,
                                                       const QString& proposedPath,
                                                       const QString& filter) {
    // nullptr fills the selected-filter argument, which is not needed; the option lets an existing
    // file be chosen without a question, leaving that to the caller.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, proposedPath, filter,
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}
