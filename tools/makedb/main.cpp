// makedb: makes the database file my_database.mdb when, and only when, there is none.
//
//   makedb [--demo] [--payments N] [--seed S] [--year Y] [folder-or-file]
//   makedb --server "host=... dbname=..." [--demo ...]
//
// Without a path the file is made where the program looks for it: beside makedb in the build
// (that is beside zelvano), in the user's data folder when installed (as zelvano-makedb).
// A folder gets my_database.mdb inside it; any other path is taken as the file to make. With
// --server the tables are made in an existing PostgreSQL database instead (its schema
// "zelvano"), when it has none yet.

#include "data/DataFolder.h"
#include "data/Database.h"
#include "data/DatabaseMaker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// The text goes out as UTF-8 whatever the locale. The temporary byte array lives until fputs
// returns, so its pointer stays valid for the call.
void print(FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
}

// Prints what making the database came to and gives makedb's exit code: a database that was
// there already is no failure.
int report(DatabaseMaker::Result result, const QString& created, const QString& error) {
    // Created and Exists both give 0, so a script may run makedb repeatedly; Failed leaves the
    // switch for the stderr message and exit code 1. Exit code 2 is kept for main(), which uses it
    // for bad arguments.
    switch (result) {
    case DatabaseMaker::Result::Created:
        print(stdout, QStringLiteral("makedb: ") + created);
        return 0;
    case DatabaseMaker::Result::Exists:
        print(stdout, QStringLiteral("makedb: %1").arg(error));
        return 0;
    case DatabaseMaker::Result::Failed:
        break;
    }
    print(stderr, QStringLiteral("makedb: %1").arg(error));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("makedb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Создает базу данных Zelvano (my_database.mdb), если ее еще нет. "
                       "Существующий файл не изменяется."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Заполнить новую базу вымышленными данными."));
    const QCommandLineOption payments(QStringLiteral("payments"),
                                      QStringLiteral("Число платежных поручений (по умолчанию "
                                                     "200)."),
                                      QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Начальное значение случайных данных."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption year(QStringLiteral("year"),
                                  QStringLiteral("Год платежных поручений (по умолчанию "
                                                 "текущий)."),
                                  QStringLiteral("Y"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Создать таблицы в базе данных PostgreSQL, "
                                                   "заданной строкой подключения libpq."),
                                    QStringLiteral("connection"));
    parser.addOptions({demo, payments, seed, year, server});
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("Папка или файл базы данных (по умолчанию там, "
                                                "где ее ищет программа)."),
                                 QStringLiteral("[path]"));
    parser.process(app);

    DatabaseMaker::Options options;
    options.demo = parser.isSet(demo);
    if (!options.demo && (parser.isSet(payments) || parser.isSet(seed) || parser.isSet(year))) {
        print(stderr, QStringLiteral("makedb: --payments, --seed и --year действуют только "
                                     "вместе с --demo."));
        return 2;
    }
    bool ok = false;
    options.payments = parser.value(payments).toInt(&ok);
    if (!ok || options.payments < 0) {
        print(stderr, QStringLiteral("makedb: неверное число платежных поручений: %1")
                          .arg(parser.value(payments)));
        return 2;
    }
    options.seed = parser.value(seed).toUInt(&ok);
    if (!ok) {
        print(stderr,
              QStringLiteral("makedb: неверное начальное значение: %1").arg(parser.value(seed)));
        return 2;
    }
    if (parser.isSet(year)) {
        options.year = parser.value(year).toInt(&ok);
        if (!ok || options.year < 1900 || options.year > 9999) {
            print(stderr, QStringLiteral("makedb: неверный год: %1").arg(parser.value(year)));
            return 2;
        }
    }

    const QStringList args = parser.positionalArguments();
    if (parser.isSet(server)) {
        if (!args.isEmpty()) {
            print(stderr, QStringLiteral("makedb: вместе с --server путь не указывается."));
            return 2;
        }
        QString why;
        const std::optional<ServerConnection> connection =
            ServerConnection::parse(parser.value(server), &why);
        if (!connection) {
            print(stderr, QStringLiteral("makedb: %1").arg(why));
            return 2;
        }
        QString error;
        return report(
            DatabaseMaker::makeServer(*connection, options, &error),
            QStringLiteral("созданы таблицы в базе данных %1").arg(connection->description()),
            error);
    }
    if (args.size() > 1) {
        print(stderr, QStringLiteral("makedb: можно указать только один путь."));
        return 2;
    }
    QString given;
    if (args.isEmpty()) {
        const DataFolder folder = DataFolder::ofThisProgram();
        if (QString error; !folder.makeFolder(&error)) {
            print(stderr, QStringLiteral("makedb: %1").arg(error));
            return 1;
        }
        given = folder.path();
    } else {
        given = args[0];
    }
    const QString path = QFileInfo(given).isDir() ? Database::pathIn(given) : given;

    QString error;
    return report(DatabaseMaker::make(path, options, &error),
                  QStringLiteral("создана база данных %1").arg(QDir::toNativeSeparators(path)),
                  error);
}
