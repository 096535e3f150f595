#pragma once

class QCoreApplication;

// Qt's own Russian texts (package qt6-translations-l10n): the buttons and standard dialogs of
// Qt ("Отмена", the file dialog) speak Russian like the rest of the program. Installs the
// translator on the application, which keeps it, together with the program's own translation
// of the few texts Qt's Russian lacks (MissingQtTexts); false when Qt's translations are not
// there (Qt's English then stays).
bool InstallQtTranslations(QCoreApplication& app);

// Makes Qt's system locale Russian for dates and texts, whatever the environment says
// (LANG=C on a fresh machine). Qt's own widgets format with the system locale, not with the
// default one: the file dialog's dates would read "31 Dec". Qt reads the locale from the
// environment once, at its first use; this sets LC_TIME and LC_MESSAGES for that reading and
// puts the environment back as it was, so the C library (setlocale in QCoreApplication) and
// the programs the program starts see the user's locale unchanged, numbers included. Call it
// first in main(), before anything asks for a locale.
void UseRussianSystemLocale();
