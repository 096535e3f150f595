#include "printing/PrintProgress.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

std::unique_ptr<QProgressDialog> MakePrintProgress(AppContext& ctx, const QString& objectName,
                                                   const QString& title, const QString& text,
                                                   int maximum) {
    auto dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Отмена"), 0, maximum,
                                                    ctx.mainWindow);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}
