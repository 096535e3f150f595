#include "data/SchemaUpgrade.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A step that adds tables of the script to a file that has none of them.
std::function<bool(QSqlDatabase&, QString*)> addTables(const QStringList& tables) {
    return [tables](QSqlDatabase& db, QString* error) {
        for (const QString& table : tables) {
            if (!Schema::run(db, Schema::statementsOf(table), error))
                return false;
        }
        return true;
    };
}

} // namespace

const QList<SchemaUpgrade::Step>& SchemaUpgrade::steps() {
    static const QList<Step> list = {
        // Version 2: the Bank of Russia's directory of BIKs.
        {2, addTables({QStringLiteral("bic_directory")})},
    };
    return list;
}

bool SchemaUpgrade::apply(QSqlDatabase& db, int fromVersion, QString* error) {
    int version = fromVersion;
    for (const Step& step : steps()) {
        if (step.version <= version)
            continue;
        if (step.version != version + 1) {
            if (error)
                *error = QStringLiteral("нет шага обновления до версии %1").arg(version + 1);
            return false;
        }
        if (!step.apply(db, error))
            return false;
        version = step.version;
    }
    QSqlQuery q(db);
    // The version is a number the program made itself.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

QString SchemaUpgrade::keepCopy(const QString& path, int version, QString* error) {
    const QString base = path + QStringLiteral(".v%1").arg(version);
    QString copy = base;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = base + QStringLiteral(".%1").arg(n);
    QFile source(path);
    if (!source.copy(copy)) {
        if (error)
            *error = QStringLiteral("не удается сохранить копию '%1': %2")
                         .arg(QDir::toNativeSeparators(copy), source.errorString());
        return {};
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}
