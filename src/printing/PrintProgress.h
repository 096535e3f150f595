#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
struct AppContext;

// The progress dialog of a long print job: application-modal, with "Отмена", shown at once with
// `text` and steps from 0 to `maximum`.
std::unique_ptr<QProgressDialog> MakePrintProgress(AppContext& ctx, const QString& objectName,
                                                   const QString& title, const QString& text,
                                                   int maximum);
