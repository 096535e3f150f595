#include "app/QtTranslations.h"

#include "app/MissingQtTexts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QTranslator>
#include <optional>
#include <utility>

bool InstallQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Installed last, so asked first; it answers only the texts Qt's translation lacks.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    return true;
}

void UseRussianSystemLocale() {
    // The variables Qt's system locale is made of; LC_ALL overrides every category.
    static const char* const names[] = {"LC_ALL",         "LANG",       "LC_TIME",
                                        "LC_MESSAGES",    "LC_NUMERIC", "LC_MONETARY",
                                        "LC_MEASUREMENT", "LC_COLLATE"};
    QList<std::pair<const char*, std::optional<QByteArray>>> saved;
    for (const char* name : names)
        saved.append({name, qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt});
    // A set LC_ALL would win over LC_TIME: its value stays for the other categories.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qunsetenv("LC_ALL");
        for (const char* name :
             {"LANG", "LC_NUMERIC", "LC_MONETARY", "LC_MEASUREMENT", "LC_COLLATE"})
            qputenv(name, all);
    }
    const QByteArray russian = QByteArrayLiteral("ru_RU.UTF-8");
    qputenv("LC_TIME", russian);
    qputenv("LC_MESSAGES", russian);
    // Qt reads the environment here and keeps what it read.
    (void)QLocale::system();
    for (const auto& [name, value] : std::as_const(saved)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}
