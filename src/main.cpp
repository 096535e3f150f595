#include "app/Clock.h"
#include "app/ProgramServices.h"
#include "app/QtDialogs.h"
#include "printing/QtFileChooser.h"
#include "printing/QtPrinterSystem.h"
#include "program/Startup.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelvano");
    QApplication::setOrganizationName("Zelvano");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    SettingsStore settings;
    QtDialogs dialogs;
    Clock clock;
    QtFileChooser fileChooser;
    QtPrinterSystem printers(fileChooser);
    ProgramServices program(QApplication::applicationDirPath(), settings, dialogs, clock,
                            &printers);

    Startup::run(program.ctx);
    return QApplication::exec();
}
