#include "printing/QtFileChooser.h"

#include "app/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

QString QtFileChooser::saveFileName(const QString& title, const QString& proposedPath,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, proposedPath, filter,
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

bool QtFileChooser::confirmReplace(const QString& path) {
    return m_dialogs.askYesNo(
        QStringLiteral("Внимание"),
        QStringLiteral("Файл %1 уже существует. Заменить его?").arg(QDir::toNativeSeparators(path)),
        Dialogs::Icon::Warning);
}
