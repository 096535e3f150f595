/*
 * Builds the progress dialog of a print job and the callback that keeps it current. The callback
 * holds the dialog through a guarded pointer and shares one timer among its copies, so copying the
 * std::function does not split the update interval. Its result tells the drawing loop whether to
 * go on.
 */
#include "printing/PrintProgress.h"

#include "app/AppContext.h"
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace {

constexpr qint64 UpdateMs = 100;

} // namespace

std::unique_ptr<QProgressDialog> MakePrintProgress(AppContext& ctx, const QString& objectName,
                                                   const QString& title, const QString& text,
                                                   int maximum) {
    auto dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Отмена"), 0, maximum,
                                                    ctx.mainWindow);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    // With auto-close or auto-reset on, reaching the maximum would hide or reset the dialog while
    // its owner still uses it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

std::function<bool(int, int)> PrintProgressStep(QProgressDialog* dialog,
                                                std::function<QString(int, int)> text) {
    auto sinceUpdate = std::make_shared<QElapsedTimer>();
    sinceUpdate->start();
    return [shown = QPointer<QProgressDialog>(dialog), sinceUpdate,
            text = std::move(text)](int done, int count) {
        if (!shown)
            return true;
        // With 3 of 10 steps done 40 ms after the last update, only the cancel flag is read; the
        // last step always gets through.
        if (done < count && sinceUpdate->elapsed() < UpdateMs)
            return !shown->wasCanceled();
        sinceUpdate->restart();
        shown->setValue(done);
        shown->setLabelText(text(done, count));
        QCoreApplication::processEvents();
        // Handling events may destroy the dialog, so the pointer is tested again; a dialog that is
        // gone does not stop the job.
        return !shown || !shown->wasCanceled();
    };
}
