#pragma once

#include "app/AppContext.h"
#include "app/OpenForms.h"
#include "app/WindowRegistry.h"
#include "data/Database.h"

// What every run of the program has the same way (the program itself, its tests, screenshots and
// benchmarks): the database, the open-window flags, the window registry, and the context that
// points at them and at the run's own settings, dialogs, clock and printers.
class ProgramServices {
public:
    ProgramServices(const QString& programFolder, SettingsStore& settings, Dialogs& dialogs,
                    Clock& clock, PrinterSystem* printers = nullptr) {
        ctx.db = &db;
        ctx.settings = &settings;
        ctx.dialogs = &dialogs;
        ctx.printers = printers;
        ctx.clock = &clock;
        ctx.openForms = &openForms;
        ctx.windows = &windows;
        ctx.programFolder = programFolder;
    }
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    Database db;
    WindowRegistry windows;
    OpenForms openForms{windows};
    AppContext ctx;
};
