#pragma once

class QCoreApplication;

// Qt's own Russian texts (package qt6-translations-l10n): the buttons and standard dialogs of
// Qt ("Отмена", the file dialog) speak Russian like the rest of the program. Installs the
// translator on the application, which keeps it; false when the translations are not there
// (Qt's English then stays).
bool InstallQtTranslations(QCoreApplication& app);
