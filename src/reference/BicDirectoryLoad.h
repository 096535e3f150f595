#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Database;

// Loads the Bank of Russia's directory of BIKs from its ED807 file or the zip archive that holds
// it into the open database, replacing the directory loaded before in one transaction. The
// window command and the command line both run this.
class BicDirectoryLoad {
public:
    struct Result {
        bool ok = false;
        // "Загружено банков: N (дата справочника dd.mm.yyyy)", or why nothing was loaded (the
        // previous directory then stays).
        QString message;
        qsizetype count = 0;
        QDate date;
    };

    // Reports how far the load has come, 0 to 100; returning false stops it, and nothing changes.
    using Progress = std::function<bool(int percent)>;

    static Result run(Database& db, const QString& path, const Progress& progress = {});

    static QString summary(qsizetype count, const QDate& date);
};
