#pragma once

#include <QString>

// The keys of list rows and tree nodes that stand for a database row: "id17" for the id 17.
namespace RowKey {

inline QString fromId(qint64 id) {
    return QStringLiteral("id") + QString::number(id);
}

// "id17" -> 17; anything else -> 0.
inline qint64 toId(const QString& key) {
    if (!key.startsWith(QLatin1String("id")))
        return 0;
    bool ok = false;
    const qint64 id = key.mid(2).toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace RowKey
