/*
 * Turns a libpq-style connection string ("host=db port=5433 dbname=pay") into a ServerConnection,
 * and that back into a string, a text for the user or a Qt connection. parse() is the strict
 * entrance: it takes a fixed set of keys, checks port and SSL mode, and explains a refusal in
 * *error. The other methods read the fields it fills, where an empty text or a port not above 0
 * means "not given" and is left out or replaced by a default.
 */
#include "data/ServerConnection.h"

#include <QStringList>

namespace {

// A value of a connection string: quoted with single quotes (backslash escapes a quote or a
// backslash) when it is empty or holds a space, a quote or a backslash.
QString quotedValue(const QString& value) {
    // An empty value needs its quotes: in "dbname= user=ann" a reader skips the blank after the
    // sign and takes "user=ann" as the database name.
    if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) &&
        !value.contains(QLatin1Char('\'')) && !value.contains(QLatin1Char('\\')))
        return value;
    QString out = QStringLiteral("'");
    for (const QChar c : value) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('\'');
}

} // namespace

// The modes libpq knows, compared exactly. parse() stores no other, which is why connInfo() can
// write the mode without quoting.
bool ServerConnection::isSslMode(const QString& mode) {
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

// Each turn of the loop reads one key, its "=" and its value, moving i forward; blanks are allowed
// around the sign. The first error ends the reading with no result. When a key is repeated, the
// later value replaces the earlier one.
std::optional<ServerConnection> ServerConnection::parse(const QString& connInfo, QString* error) {
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return std::optional<ServerConnection>();
    };
    ServerConnection result;
    qsizetype i = 0;
    const qsizetype n = connInfo.size();
    bool anyKey = false;
    while (true) {
        while (i < n && connInfo[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && connInfo[i] != QLatin1Char('=') && !connInfo[i].isSpace())
            ++i;
        const QString key = connInfo.mid(keyStart, i - keyStart);
        while (i < n && connInfo[i].isSpace())
            ++i;
        if (i >= n || connInfo[i] != QLatin1Char('='))
            return refuse(
                QStringLiteral("В строке подключения после \"%1\" нет знака \"=\".").arg(key));
        ++i;
        while (i < n && connInfo[i].isSpace())
            ++i;
        QString value;
        if (i < n && connInfo[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = connInfo[i++];
                // A backslash makes the next character literal, so \' does not close the value:
                // 'a\'b' reads as a'b. A backslash that ends the whole string has nothing to
                // escape and falls through, and the value is then refused as unclosed.
                if (c == QLatin1Char('\\') && i < n) {
                    value += connInfo[i++];
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return refuse(QStringLiteral("В строке подключения не закрыта кавычка после "
                                             "\"%1=\".")
                                  .arg(key));
        } else {
            while (i < n && !connInfo[i].isSpace()) {
                if (connInfo[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += connInfo[i++];
            }
        }
        // Tells a blank string from one that merely lacks dbname, so that each gets its own
        // message.
        anyKey = true;
        // Both keys fill the one host field, so connInfo() writes an address given as hostaddr
        // back as host.
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr")) {
            result.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // The ok flag catches text that is no number, the range catches the rest: "0" and
            // "70000" are both refused. A stored port is therefore above 0, the test the other
            // methods use for "given".
            if (!ok || port < 1 || port > 65535)
                return refuse(QStringLiteral("Неверный номер порта \"%1\": нужно число от 1 до "
                                             "65535.")
                                  .arg(value));
            result.port = port;
        } else if (key == QLatin1String("dbname")) {
            result.name = value;
        } else if (key == QLatin1String("user")) {
            result.user = value;
        } else if (key == QLatin1String("sslmode")) {
            if (!isSslMode(value))
                return refuse(QStringLiteral("Неизвестный режим SSL \"%1\".").arg(value));
            result.sslMode = value;
        } else if (key == QLatin1String("password")) {
            return refuse(QStringLiteral("Пароль в строке подключения не принимается: программа "
                                         "не хранит паролей. Укажите его в файле паролей "
                                         "PostgreSQL (~/.pgpass) или в файле служб."));
        } else {
            return refuse(QStringLiteral("Неизвестный параметр подключения \"%1\".").arg(key));
        }
    }
    if (!anyKey)
        return refuse(QStringLiteral("Строка подключения пуста."));
    // libpq would fall back to a database named after the user; here the name has to be given.
    if (result.name.isEmpty())
        return refuse(QStringLiteral("В строке подключения не указана база данных (dbname)."));
    return result;
}

// dbname is always written, the other keys only when set. Host "db", port 5433 and name "my base"
// give: host=db port=5433 dbname='my base'.
QString ServerConnection::connInfo() const {
    QStringList parts;
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + quotedValue(host);
    if (port > 0)
        parts << QStringLiteral("port=%1").arg(port);
    parts << QStringLiteral("dbname=") + quotedValue(name);
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + quotedValue(user);
    if (!sslMode.isEmpty())
        parts << QStringLiteral("sslmode=") + sslMode;
    return parts.join(QLatin1Char(' '));
}

// For messages only, not for connecting: an empty host is shown as localhost, while
// addQtConnection() passes it on empty.
QString ServerConnection::description() const {
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        where += QStringLiteral(":%1").arg(port);
    return QStringLiteral("\"%1\" на %2").arg(name, where);
}

// Registers the connection under the given name but does not open it; opening it, and removing it
// by that name later, is left to the caller.
QSqlDatabase ServerConnection::addQtConnection(const QString& connectionName) const {
    // No password is given: libpq takes it from the user's password file or service file.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(host);
    // Without a call to setPort() the driver uses its default port.
    if (port > 0)
        db.setPort(port);
    db.setDatabaseName(name);
    db.setUserName(user);
    // Qt separates the options by semicolons and hands them to libpq. A mode that is empty or not
    // in the list becomes "prefer", so no other text gets into the options. The timeout is in
    // seconds.
    db.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=10;application_name=Zelvano")
                             .arg(isSslMode(sslMode) ? sslMode : QStringLiteral("prefer")));
    return db;
}
