#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/OpenForms.h"
#include "app/QtDialogs.h"
#include "app/Startup.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"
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

    Database db;
    SettingsStore settings;
    QtDialogs dialogs;
    Clock clock;
    OpenForms openForms;
    WindowRegistry windows;
    QtFileChooser fileChooser;
    QtPrinterSystem printers(fileChooser);

    AppContext ctx;
    ctx.db = &db;
    ctx.settings = &settings;
    ctx.dialogs = &dialogs;
    ctx.printers = &printers;
    ctx.clock = &clock;
    ctx.openForms = &openForms;
    ctx.windows = &windows;
    ctx.programFolder = QApplication::applicationDirPath();

    Startup::run(ctx);
    return QApplication::exec();
}
