#include "app/Clock.h"
#include "app/ProgramServices.h"
#include "app/QtDialogs.h"
#include "app/QtTranslations.h"
#include "data/DataFolder.h"
#include "data/Database.h"
#include "data/ServerCopy.h"
#include "exchange/BankExport.h"
#include "exchange/StatementImport.h"
#include "printing/QtFileChooser.h"
#include "printing/QtPrinterSystem.h"
#include "program/Startup.h"
#include "reference/BicDirectoryLoad.h"
#include "settings/DatabaseSettings.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

// The options of a run without a window.
struct Options {
    QCommandLineOption help{{"h", "help"}, "Показать эту справку."};
    QCommandLineOption database{
        "database",
        "Файл базы данных (по умолчанию база данных, выбранная в настройках программы: "
        "файл my_database.mdb программы или сервер).",
        "PATH"};
    QCommandLineOption exportBank{
        "export-bank",
        "Выгрузить платежные поручения в файл обмена с банком (1CClientBankExchange) без окна; "
        "существующий файл заменяется. Нужны --from, --to и --account.",
        "FILE"};
    QCommandLineOption from{"from", "Начало периода выгрузки.", "dd.mm.yyyy"};
    QCommandLineOption to{"to", "Конец периода выгрузки.", "dd.mm.yyyy"};
    QCommandLineOption account{"account", "Собственный счет плательщика.", "20 цифр"};
    QCommandLineOption loadBic{
        "load-bic", "Загрузить справочник БИК Банка России из файла ED807 или его zip-архива.",
        "FILE"};
    QCommandLineOption copyToServer{
        "copy-to-server",
        "Перенести базу данных (--database или файл my_database.mdb программы) со всеми "
        "записями в базу данных PostgreSQL на сервере, в которой таблиц программы еще нет или "
        "они пусты. Строка подключения libpq без пароля: \"host=... port=... dbname=... "
        "user=... sslmode=...\"; пароль берется из файла паролей PostgreSQL (~/.pgpass).",
        "CONNECTION"};

    QCommandLineOption importStatement{
        "import-statement",
        "Загрузить выписку из банка (файл обмена 1CClientBankExchange) без окна: поступления, "
        "списания и отметки «Исполнено» у платежных поручений. Файл с ошибками не загружается "
        "совсем.",
        "FILE"};

    QList<QCommandLineOption> all() const {
        return {help,    database, exportBank,   from,           to,
                account, loadBic,  copyToServer, importStatement};
    }
};

// A run with one of the program's own options does its task without a window and ends; without
// them the program starts as usual (Qt's own options, such as -platform, still reach it).
bool isCommandLineRun(int argc, char* argv[], const Options& options) {
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        for (const QCommandLineOption& option : options.all())
            for (const QString& name : option.names()) {
                const QString dashed = (name.size() == 1 ? "-" : "--") + name;
                if (arg == dashed || arg.startsWith(dashed + '='))
                    return true;
            }
    }
    return false;
}

// The file given, or else the database the user's settings name, as the program opens it; the
// installed program's first run makes its database file as a first start with a window does.
bool openDatabase(Database& db, const QString& path) {
    const DataFolder folder = DataFolder::ofThisProgram();
    if (QString error; path.isEmpty() && !folder.prepare(&error)) {
        print(stderr, error);
        return false;
    }
    const DbResult<void> opened =
        path.isEmpty() ? db.open(DatabaseSettings::load(SettingsStore()), folder.path())
                       : db.connectFile(path);
    if (!opened)
        print(stderr, opened.error().description);
    return opened.ok();
}

// --export-bank: writes the file and prints the summary, or prints every problem and writes
// nothing.
int exportToBank(const QCommandLineParser& parser, const Options& o) {
    Database db;
    if (!openDatabase(db, parser.value(o.database)))
        return 1;
    BankExport::Request request;
    request.from = QDate::fromString(parser.value(o.from), "dd.MM.yyyy");
    request.to = QDate::fromString(parser.value(o.to), "dd.MM.yyyy");
    request.account = parser.value(o.account);
    request.created = QDateTime::currentDateTime();
    request.programFolder = DataFolder::ofThisProgram().path();
    const BankExport::Outcome outcome = BankExport::run(db, request, parser.value(o.exportBank));
    if (!outcome.written) {
        print(stderr, outcome.problems.join('\n'));
        return 1;
    }
    print(stdout, outcome.summary);
    return 0;
}

// --load-bic: replaces the BIK directory and prints what was loaded, or why not.
int loadBic(const QCommandLineParser& parser, const Options& o) {
    Database db;
    if (!openDatabase(db, parser.value(o.database)))
        return 1;
    const BicDirectoryLoad::Result result = BicDirectoryLoad::run(db, parser.value(o.loadBic));
    print(result.ok ? stdout : stderr, result.message);
    return result.ok ? 0 : 1;
}

// --import-statement: stores the statement and prints what it brought, or prints every reason
// it was refused and stores nothing.
int importStatement(const QCommandLineParser& parser, const Options& o) {
    Database db;
    if (!openDatabase(db, parser.value(o.database)))
        return 1;
    const StatementImport::Outcome outcome =
        StatementImport::runFile(db, parser.value(o.importStatement), QDate::currentDate());
    if (!outcome.imported) {
        print(stderr, QStringLiteral("Выписка не загружена:\n") + outcome.errors.join('\n'));
        return 1;
    }
    print(stdout, outcome.summary());
    for (const StatementDocRow& row : outcome.unmatched)
        print(stdout, StatementImport::unmatchedText(row));
    return 0;
}

// --copy-to-server: copies the database file into the server database and prints how many rows
// of each table, or why nothing was copied; progress goes to stderr.
int copyToServer(const QCommandLineParser& parser, const Options& o) {
    QString why;
    const std::optional<ServerConnection> target =
        ServerConnection::parse(parser.value(o.copyToServer), &why);
    if (!target) {
        print(stderr, why);
        return 1;
    }
    // The source is always a file: the one given, or the program's my_database.mdb, whatever
    // database the settings name.
    Database db;
    const QString path = parser.value(o.database);
    const DbResult<void> opened =
        path.isEmpty() ? db.connect(DataFolder::ofThisProgram().path()) : db.connectFile(path);
    if (!opened) {
        print(stderr, opened.error().description);
        return 1;
    }
    const ServerCopy::Result result = ServerCopy::run(db, *target, [](qint64 copied, qint64 total) {
        print(stderr, QStringLiteral("Перенесено строк: %1 из %2…").arg(copied).arg(total));
    });
    print(result.ok ? stdout : stderr, result.message);
    return result.ok ? 0 : 1;
}

// A wrong command line: what is wrong, then the usage, on stderr; exit code 2.
int wrongCommandLine(const QCommandLineParser& parser, const QString& why) {
    print(stderr, why + "\n\n" + parser.helpText());
    return 2;
}

// What is wrong with the options given, or an empty text: every option at most once, every
// value given, one task, and the options of the export only with it and all of them.
QString commandLineProblem(const QCommandLineParser& parser, const Options& o) {
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption& option : o.all()) {
        qsizetype times = 0;
        for (const QString& name : option.names())
            times += given.count(name);
        const QString dashed = "--" + option.names().constLast();
        if (times > 1)
            return QStringLiteral("Параметр %1 указан больше одного раза.").arg(dashed);
        if (times == 1 && !option.valueName().isEmpty() && parser.value(option).isEmpty())
            return QStringLiteral("У параметра %1 пустое значение.").arg(dashed);
    }
    const int tasks = int(parser.isSet(o.exportBank)) + int(parser.isSet(o.loadBic)) +
                      int(parser.isSet(o.copyToServer)) + int(parser.isSet(o.importStatement));
    if (tasks > 1)
        return QStringLiteral("--export-bank, --load-bic, --copy-to-server и --import-statement "
                              "выполняются по отдельности.");
    if (tasks == 0)
        return QStringLiteral("--database действует только вместе с --export-bank, --load-bic, "
                              "--copy-to-server или --import-statement.");
    QStringList missing;
    for (const QCommandLineOption* option : {&o.from, &o.to, &o.account})
        if (parser.isSet(o.exportBank) && !parser.isSet(*option))
            missing << "--" + option->names().constFirst();
    if (!missing.isEmpty())
        return QStringLiteral("Для --export-bank не указано: %1.").arg(missing.join(", "));
    if (!parser.isSet(o.exportBank) &&
        (parser.isSet(o.from) || parser.isSet(o.to) || parser.isSet(o.account)))
        return QStringLiteral("--from, --to и --account действуют только вместе с "
                              "--export-bank.");
    return {};
}

int runCommandLine(int argc, char* argv[], const Options& options) {
    // The document texts are measured in a font, so a GUI application without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Such a run prints its result and nothing else: Qt's notes about the missing desktop
    // session are not for a script reading the output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            print(stderr, text);
    });
    QGuiApplication app(argc, argv);
    // The parser's own texts (the usage line, an unknown option) in Russian too.
    InstallQtTranslations(app);
    QCommandLineParser parser;
    parser.setApplicationDescription("Zelvano: платежные поручения небольшой организации. "
                                     "Без параметров открывает главное окно.");
    parser.addOptions(options.all());
    if (!parser.parse(app.arguments()))
        return wrongCommandLine(parser, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return wrongCommandLine(parser,
                                "Лишние параметры: " + parser.positionalArguments().join(' '));
    if (parser.isSet(options.help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (const QString problem = commandLineProblem(parser, options); !problem.isEmpty())
        return wrongCommandLine(parser, problem);
    if (parser.isSet(options.exportBank))
        return exportToBank(parser, options);
    if (parser.isSet(options.loadBic))
        return loadBic(parser, options);
    if (parser.isSet(options.importStatement))
        return importStatement(parser, options);
    return copyToServer(parser, options);
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything asks for a locale: Qt's own widgets format dates with the system locale.
    UseRussianSystemLocale();
    QApplication::setApplicationName("Zelvano");
    QApplication::setOrganizationName("Zelvano");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    const Options options;
    if (isCommandLineRun(argc, argv, options))
        return runCommandLine(argc, argv, options);

    QApplication app(argc, argv);
    // Qt's own dialogs and buttons in Russian; without the translations they stay in English.
    InstallQtTranslations(app);

    SettingsStore settings;
    QtDialogs dialogs;
    Clock clock;
    QtFileChooser fileChooser(dialogs);
    QtPrinterSystem printers(fileChooser);
    // Beside the program in a build folder; the installed program's folder in the user's data
    // folder, with an empty database made at the first start. A failure here is shown, and
    // the start goes on as without a database.
    const DataFolder folder = DataFolder::ofThisProgram();
    if (QString error; !folder.prepare(&error))
        dialogs.message(Dialogs::Icon::Critical, "Критическая ошибка", error);
    ProgramServices program(folder.path(), settings, dialogs, clock, &printers);
    program.ctx.files = &fileChooser;

    Startup::run(program.ctx);
    return QApplication::exec();
}
