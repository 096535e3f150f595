/*
 * Turns a change into the text of a PostgreSQL notification and back, and feeds what other
 * programs announce into changed(). After listen() has subscribed a driver, notified() drops other
 * channels and the connection's own messages, and passes the rest through fromPayload() to
 * announce().
 */
#include "data/DataChanges.h"

#include "data/Database.h"

#include <QStringList>

namespace {

// Indexed by the value of Kind, so the order must follow the enum. Programs exchange these words,
// so both sides must spell them alike.
const char* const KindNames[] = {"inserted", "updated", "marked", "any"};

} // namespace

QString DataChanges::payload(const Change& change) {
    return QStringLiteral("%1:%2:%3")
        .arg(change.table)
        .arg(change.id)
        .arg(QLatin1String(KindNames[int(change.kind)]));
}

DataChanges::Change DataChanges::fromPayload(const QString& payload) {
    Change change;
    change.origin = Origin::OtherProgram;
    const QStringList parts = payload.split(QLatin1Char(':'));
    if (parts.size() != 3 || !Database::isTable(parts[0]))
        return change;
    bool ok = false;
    const qint64 id = parts[1].toLongLong(&ok);
    if (!ok || id < 0)
        return change;
    // The fields are filled only once the kind matches too: "bank:7:updated" gives bank, 7 and
    // Updated, while "bank:7:gone" leaves the table empty.
    for (int kind = 0; kind < int(std::size(KindNames)); ++kind) {
        if (parts[2] == QLatin1String(KindNames[kind])) {
            change.table = parts[0];
            change.id = id;
            change.kind = Kind(kind);
            break;
        }
    }
    return change;
}

void DataChanges::listen(QSqlDriver* driver) {
    if (!driver || !driver->hasFeature(QSqlDriver::EventNotifications))
        return;
    connect(driver, &QSqlDriver::notification, this, &DataChanges::notified, Qt::UniqueConnection);
    if (!driver->subscribedToNotifications().contains(Channel))
        driver->subscribeToNotification(Channel);
}

void DataChanges::notified(const QString& name, QSqlDriver::NotificationSource source,
                           const QVariant& payload) {
    if (name != Channel || source == QSqlDriver::SelfSource)
        return;
    announce(fromPayload(payload.toString()));
}
