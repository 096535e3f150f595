#include "app/Clock.h"
#include "app/ProgramServices.h"
#include "app/QtDialogs.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "data/Database.h"
#include "exchange/BankExport.h"
#include "printing/QtFileChooser.h"
#include "printing/QtPrinterSystem.h"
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
    QCommandLineOption database{
        "database", "Файл базы данных (по умолчанию my_database.mdb в папке программы).", "PATH"};
    QCommandLineOption exportBank{
        "export-bank",
        "Выгрузить платежные поручения в файл обмена с банком (1CClientBankExchange) без окна; "
        "существующий файл заменяется. Нужны --from, --to и --account.",
        "FILE"};
    QCommandLineOption from{"from", "Начало периода выгрузки.", "dd.mm.yyyy"};
    QCommandLineOption to{"to", "Конец периода выгрузки.", "dd.mm.yyyy"};
    QCommandLineOption account{"account", "Собственный счет плательщика.", "20 цифр"};
};

// --export-bank: writes the file and prints the summary, or prints every problem and writes
// nothing.
int exportToBank(const QCommandLineParser& parser, const Options& o) {
    Database db;
    const QString path = parser.value(o.database);
    if (!(path.isEmpty() ? db.connect(QCoreApplication::applicationDirPath())
                         : db.connectFile(path))) {
        print(stderr, db.lastError().description);
        return 1;
    }
    BankExport::Request request;
    request.from = QDate::fromString(parser.value(o.from), "dd.MM.yyyy");
    request.to = QDate::fromString(parser.value(o.to), "dd.MM.yyyy");
    request.account = parser.value(o.account);
    request.created = QDateTime::currentDateTime();
    const BankExport::Outcome outcome = BankExport::run(db, request, parser.value(o.exportBank));
    if (!outcome.written) {
        print(stderr, outcome.problems.join('\n'));
        return 1;
    }
    print(stdout, outcome.summary);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setApplicationName("Zelvano");
    QApplication::setOrganizationName("Zelvano");

    QCommandLineParser parser;
    parser.setApplicationDescription("Zelvano: платежные поручения небольшой организации. "
                                     "Без параметров открывает главное окно.");
    const QCommandLineOption help = parser.addHelpOption();
    const Options options;
    parser.addOptions(
        {options.database, options.exportBank, options.from, options.to, options.account});
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool parsed = parser.parse(arguments);

    // The help, a wrong command line and the export run without a window and need no display.
    if (!parsed || parser.isSet(help) || parser.isSet(options.exportBank) ||
        parser.isSet(options.database)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv); // the document texts are measured in a font
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        if (!parsed || !parser.positionalArguments().isEmpty()) {
            print(stderr,
                  parsed ? QString("Лишние параметры: ") + parser.positionalArguments().join(' ')
                         : parser.errorText());
            return 2;
        }
        if (parser.isSet(help)) {
            print(stdout, parser.helpText());
            return 0;
        }
        if (!parser.isSet(options.exportBank)) {
            print(stderr, "--database действует только вместе с --export-bank.");
            return 2;
        }
        return exportToBank(parser, options);
    }

    QApplication app(argc, argv);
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
    program.ctx.files = &fileChooser;

    Startup::run(program.ctx);
    return QApplication::exec();
}
