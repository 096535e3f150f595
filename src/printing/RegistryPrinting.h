#pragma once

#include "orders/RegistryRow.h"
#include "printing/PrinterSystem.h"

#include <QString>
#include <QVector>

struct AppContext;

// How a registry is printed: monochrome landscape A4; the number of copies is the printer's
// own.
JobSettings RegistryJobSettings();
// The title of the printed job (and the proposed name of its PDF file).
inline const QString RegistryJobName = QStringLiteral("Реестр документов");
// A registry of this many pages or more shows its progress while it is drawn.
inline constexpr int RegistryProgressFromPages = 5;

// Prints the rows under the caption on `printer` (an entry of the list the print command looked
// up once) and ends the job. The
// print font is checked first. A registry of many pages shows "Печать реестра" with the pages
// done; cancelling it throws the job away, so nothing is printed and no file is left. A failure
// of the printer is reported. True when the registry was printed.
bool OutputRegistryToPrinter(AppContext& ctx, const PrinterInfo& printer, const QString& caption,
                             const QVector<RegistryRow>& rows);
