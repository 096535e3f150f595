#include "app/Clock.h"
#include "app/ProgramServices.h"
#include "app/QtDialogs.h"
#include "app/Startup.h"
#include "data/Database.h"
#include "printing/QtFileChooser.h"
#include "printing/QtPrinterSystem.h"
#include "reference/BicDirectoryLoad.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTextStream>

namespace {

// A run with one of the program's own options does its task without a window and ends; without
// them the program starts as usual (Qt's own options, such as -platform, still reach it).
bool isCommandLineRun(int argc, char* argv[]) {
    static const char* const own[] = {"--load-bic", "--database", "--help", "-h"};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        for (const char* option : own)
            if (arg == option || arg.startsWith(QByteArray(option) + '='))
                return true;
    }
    return false;
}

int runCommandLine(const QCoreApplication& app) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zelvano: платежные поручения и справочники."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку."));
    const QCommandLineOption loadBic(QStringLiteral("load-bic"),
                                     QStringLiteral("Загрузить справочник БИК Банка России из "
                                                    "файла ED807 или его zip-архива."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Файл базы данных (по умолчанию "
                                                     "my_database.mdb в папке программы)."),
                                      QStringLiteral("PATH"));
    parser.addOptions({help, loadBic, database});
    if (!parser.parse(app.arguments())) {
        err << parser.errorText() << Qt::endl;
        return 1;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        return 0;
    }
    if (!parser.isSet(loadBic)) {
        err << QStringLiteral("Не указано, что сделать.") << Qt::endl << parser.helpText();
        return 1;
    }

    Database db;
    const QString path = parser.isSet(database)
                             ? parser.value(database)
                             : Database::pathIn(QCoreApplication::applicationDirPath());
    if (!db.connectFile(path)) {
        err << db.lastError().description << Qt::endl;
        return 1;
    }
    const BicDirectoryLoad::Result result = BicDirectoryLoad::run(db, parser.value(loadBic));
    (result.ok ? out : err) << result.message << Qt::endl;
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (isCommandLineRun(argc, argv)) {
        QCoreApplication app(argc, argv);
        return runCommandLine(app);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelvano");
    QApplication::setOrganizationName("Zelvano");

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
