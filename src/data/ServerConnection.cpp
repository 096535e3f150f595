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

// A key as libpq spells its keys; anything else is not quoted back in a message, since it may be
// a piece of a URI or of a password.
bool isPlainKey(const QString& key) {
    if (key.isEmpty() || key.size() > 32 || key[0].isDigit())
        return false;
    for (const QChar c : key)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

// libpq's URI form, "postgresql://user:password@host:port/dbname?key=value&...".
bool isUri(const QString& connInfo) {
    const QString text = connInfo.trimmed();
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Whether a URI carries a password: after the user name before "@", or as a parameter.
bool uriHasPassword(const QString& uri) {
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype end = uri.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?')})
        if (const qsizetype at = uri.indexOf(stop, start); at >= 0 && at < end)
            end = at;
    const QString authority = uri.mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return true;
    const qsizetype query = uri.indexOf(QLatin1Char('?'));
    if (query < 0)
        return false;
    for (const QString& pair : uri.mid(query + 1).split(QLatin1Char('&')))
        if (pair.section(QLatin1Char('='), 0, 0)
                .trimmed()
                .compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QString PasswordRefused =
    QStringLiteral("Пароль в строке подключения не принимается: программа не хранит паролей. "
                   "Укажите его в файле паролей PostgreSQL (~/.pgpass) или в файле служб.");

const QString NotKeyValue = QStringLiteral("Строка подключения не разобрана: нужен вид "
                                           "\"host=... port=... dbname=... user=... "
                                           "sslmode=...\".");

} // namespace

// The modes libpq knows, compared exactly. parse() stores no other, which is why connInfo() can
// write the mode without quoting.
bool ServerConnection::isSslMode(const QString& mode) {
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

std::optional<ServerConnection> ServerConnection::parse(const QString& connInfo, QString* error) {
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return std::optional<ServerConnection>();
    };
    // The URI form is refused as a whole and never quoted back: it may hold a password.
    if (isUri(connInfo))
        return refuse(uriHasPassword(connInfo)
                          ? PasswordRefused
                          : QStringLiteral("Строка подключения в виде URI (postgresql://...) не "
                                           "принимается: укажите ее в виде \"host=... port=... "
                                           "dbname=... user=... sslmode=...\"."));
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
        if (!isPlainKey(key))
            return refuse(NotKeyValue);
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
        anyKey = true;
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr")) {
            result.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return refuse(QStringLiteral("Неверный номер порта \"%1\": нужно число от 1 до "
                                             "65535.")
                                  .arg(value));
            result.port = port;
        } else if (key == QLatin1String("dbname")) {
            // libpq reads a dbname that is itself a connection string as one; it may hold a
            // password, so it is refused without quoting it.
            if (isUri(value) || value.contains(QLatin1Char('=')))
                return refuse(QStringLiteral("В dbname указывается имя базы данных, а не строка "
                                             "подключения."));
            result.name = value;
        } else if (key == QLatin1String("user")) {
            result.user = value;
        } else if (key == QLatin1String("sslmode")) {
            if (!isSslMode(value))
                return refuse(QStringLiteral("Неизвестный режим SSL \"%1\".").arg(value));
            result.sslMode = value;
        } else if (key == QLatin1String("password")) {
            return refuse(PasswordRefused);
        } else {
            return refuse(QStringLiteral("Неизвестный параметр подключения \"%1\".").arg(key));
        }
    }
    if (!anyKey)
        return refuse(QStringLiteral("Строка подключения пуста."));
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
