#pragma once

#include <QObject>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

// The one announcement that the users' data changed: the database emits changed() after a
// write of this program is committed (an insert, an update, a mark), and when it learns of
// another program's: on a PostgreSQL server by the notification that the other program's
// saving transaction sent, on a file by SQLite's data_version. The lists subscribe to it
// instead of being found and refreshed by the windows that saved.
class DataChanges : public QObject {
    Q_OBJECT
public:
    enum class Kind { Inserted, Updated, Marked, Any };
    enum class Origin { ThisProgram, OtherProgram };

    struct Change {
        // The table whose rows changed; empty when any table may have (a restored database,
        // another program's commit on a file).
        QString table;
        // The row that changed; 0 when several did or it is not known.
        qint64 id = 0;
        Kind kind = Kind::Any;
        Origin origin = Origin::ThisProgram;

        // Whether the change may concern the rows of `name`.
        bool concerns(const QString& name) const { return table.isEmpty() || table == name; }
        // A row this program wrote itself, which its list shows selected.
        bool savedHere() const {
            return origin == Origin::ThisProgram && id != 0 &&
                   (kind == Kind::Inserted || kind == Kind::Updated);
        }
    };

    // The channel of the server's notifications.
    static inline const QString Channel = QStringLiteral("zelvano_changes");

    explicit DataChanges(QObject* parent = nullptr) : QObject(parent) {}

    // The notification's text for a change: "table:id:kind".
    static QString payload(const Change& change);
    // The change another program announced by `payload`; a text that is not a change of a
    // table of the schema names no table, so that every list reads its rows anew.
    static Change fromPayload(const QString& payload);

    // Tells every subscriber.
    void announce(const Change& change) { emit changed(change); }

    // Takes the notifications of a server connection's driver: another program's become
    // changed(); this program's own were announced already when it committed.
    void listen(QSqlDriver* driver);

signals:
    void changed(const DataChanges::Change& change);

private:
    void notified(const QString& name, QSqlDriver::NotificationSource source,
                  const QVariant& payload);
};
