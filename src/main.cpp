#include "app/Clock.h"
#include "app/ProgramServices.h"
#include "app/QtDialogs.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "printing/QtFileChooser.h"
#include "printing/QtPrinterSystem.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelvano");
    QApplication::setOrganizationName("Zelvano");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Qt's own dialogs and buttons in Russian; without the translations they stay in English.
    InstallQtTranslations(app);

    SettingsStore settings;
    QtDialogs dialogs;
    Clock clock;
    QtFileChooser fileChooser(dialogs);
    QtPrinterSystem printers(fileChooser);
    ProgramServices program(QApplication::applicationDirPath(), settings, dialogs, clock,
                            &printers);

    Startup::run(program.ctx);
    return QApplication::exec();
}
