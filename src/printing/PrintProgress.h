#pragma once

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
struct AppContext;

// The progress dialog of a long print job: application-modal, with "Отмена", shown at once with
// `text` and steps from 0 to `maximum`.
std::unique_ptr<QProgressDialog> MakePrintProgress(AppContext& ctx, const QString& objectName,
                                                   const QString& title, const QString& text,
                                                   int maximum);

// What a print job's drawing calls after each step (true: go on). It brings `dialog` (none:
// nothing is shown) up to date with text(done, count) and lets the user be heard a few times a
// second and at the last step: painting it after every step would cost more than the steps.
// False once the user cancelled.
std::function<bool(int done, int count)>
PrintProgressStep(QProgressDialog* dialog, std::function<QString(int done, int count)> text);
