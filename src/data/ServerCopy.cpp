#include "data/ServerCopy.h"

#include "data/FileErrorText.h"

#include "data/Database.h"
#include "data/Money.h"
#include "data/Schema.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDebug>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtNumeric>
#include <limits>
#include <optional>

namespace {

// A statement carries at most this many rows, and a few megabytes of text at most.
constexpr int MaxBatchRows = 1000;
// Counted in characters, not bytes: Cyrillic letters take two bytes each in UTF-8, so a batch of
// such text can be about twice this size on the wire.
constexpr qsizetype MaxBatchCharacters = 4'000'000;

// Copier::run() appends this to a failure's reason, except when the outcome of the commit is
// unknown.
const QString NothingChanged = QStringLiteral("На сервере ничего не изменено.");

// Quotes keep PostgreSQL from folding the name to lower case or reading it as a keyword. A quote
// inside the identifier is not doubled, so this is for the schema's own table and column names,
// not for arbitrary text.
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// The money columns are the REAL columns of the schema (numeric(17,2) on a server).
bool isMoneyColumn(const QString& table, const QString& column) {
    // The second word of the definition is its type: "price REAL NOT NULL" gives "REAL".
    return Schema::columnDefinition(table, column)
               .section(QLatin1Char(' '), 1, 1)
               .compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0;
}

// The order is that of Schema::columnsOf(). readSourceFacts() and checkTarget() both rely on it,
// since TableFacts::kopecks is matched to the columns by position.
QStringList moneyColumnsOf(const QString& table) {
    QStringList money;
    for (const QString& column : Schema::columnsOf(table))
        if (isMoneyColumn(table, column))
            money << column;
    return money;
}

// Whole kopecks as numeric text: "-1234.05".
QString numericText(Money amount) {
    const qint64 kopecks = amount.kopecks();
    QString text = kopecks < 0 ? QStringLiteral("-") : QString();
    // Negating in unsigned arithmetic also works for the lowest qint64, whose positive counterpart
    // does not fit in a qint64.
    const quint64 magnitude = kopecks < 0 ? quint64(0) - quint64(kopecks) : quint64(kopecks);
    text += QString::number(magnitude / 100) + QLatin1Char('.');
    // Two digits are written separately to keep the leading zero: -123405 kopecks gives 1234 and
    // 5, and the 5 becomes "05".
    const int part = int(magnitude % 100);
    text += QLatin1Char(char('0' + part / 10));
    text += QLatin1Char(char('0' + part % 10));
    return text;
}

// The server's type of a column, as Schema::serverStatements() makes it: what the arrays of a
// batch are read as.
QString serverType(const QString& table, const QString& column) {
    // Dates and money are picked out before the definition's type word is looked at, so neither
    // can fall through to "text" below.
    if (Schema::isDateColumn(table, column))
        return QStringLiteral("date");
    if (isMoneyColumn(table, column))
        return QStringLiteral("numeric");
    const QString definition = Schema::columnDefinition(table, column).toUpper();
    // Must come before the INTEGER test: "id INTEGER PRIMARY KEY" matches both, and a key needs
    // the wider int8.
    if (definition.contains(QLatin1String(" PRIMARY KEY")))
        return QStringLiteral("int8");
    if (definition.section(QLatin1Char(' '), 1, 1) == QLatin1String("INTEGER"))
        return QStringLiteral("int4");
    return QStringLiteral("text");
}

// The rows of one batch as the text of one PostgreSQL array per column, such as
// {"a","say \"b\"",NULL}.
// Every value is quoted, so no text can end an element, and NULL stays NULL.
class ArrayBatch {
public:
    // Each array starts with its opening brace; array() adds the closing one to a copy, so the
    // stored text stays open for more rows.
    explicit ArrayBatch(int width) : m_arrays(width, QStringLiteral("{")) {}
    // Appends one value to one column's array. Every column needs exactly one add() per row,
    // followed by endRow(): unnest() fills shorter arrays with NULL, so a skipped column would
    // shift its later values into the wrong rows.
    void add(int column, const QVariant& value) {
        QString& array = m_arrays[column];
        // m_rows counts finished rows, so it is 0 during the whole first row and no column's array
        // gets a leading comma.
        if (m_rows > 0)
            array += QLatin1Char(',');
        // Only an unquoted NULL means a null to PostgreSQL; the text "NULL" takes the quoted path
        // below and stays text.
        if (value.isNull()) {
            array += QLatin1String("NULL");
            return;
        }
        const QString text = value.toString();
        array += QLatin1Char('"');
        // Most of the work can be one append; only text with a quote or a backslash is copied
        // character by character. There a"b is stored as a\"b.
        if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\\'))) {
            array += text;
        } else {
            for (const QChar c : text) {
                if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                    array += QLatin1Char('\\');
                array += c;
            }
        }
        array += QLatin1Char('"');
        // The 3 covers the two quotes and the comma. Backslashes and NULLs are left out, so the
        // size is an estimate; the row limit bounds what NULLs can add.
        m_characters += text.size() + 3;
    }
    void endRow() { ++m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    // Meant to be asked after endRow(), so the row that crosses the character limit is still part
    // of the batch.
    bool isFull() const { return m_rows >= MaxBatchRows || m_characters >= MaxBatchCharacters; }
    // The finished array of one column.
    QString array(int column) const { return m_arrays[column] + QLatin1Char('}'); }
    // Empties the batch, keeping the arrays' memory for the next one.
    void clear() {
        // Keeps the opening brace, the state the constructor leaves.
        for (QString& array : m_arrays)
            array.truncate(1);
        m_rows = 0;
        m_characters = 0;
    }

private:
    QList<QString> m_arrays;
    int m_rows = 0;
    qsizetype m_characters = 0;
};

// What the file says about one table: its rows, its highest id and its money sums in kopecks.
struct TableFacts {
    // Compared with the server's count in checkTarget() and shown to the user in the final
    // summary.
    qint64 rows = 0;
    qint64 maxId = 0;
    QList<qint64> kopecks; // one per money column, in column order
};

class Copier {
public:
    Copier(Database& source, const ServerConnection& target, const ServerCopy::Progress& progress)
        : m_source(source), m_server(target), m_progress(progress) {
        // Qt replaces an existing connection when another is added under its name, so each Copier
        // takes a number of its own; the counter is atomic because copiers may be made in
        // different threads.
        static QAtomicInteger<int> counter;
        m_connectionName =
            QStringLiteral("zelvano-server-copy-%1").arg(counter.fetchAndAddRelaxed(1));
    }
    ~Copier() {
        // Not valid when the copy stopped before openTarget() added the connection.
        if (m_target.isValid()) {
            if (m_inTargetTransaction)
                m_target.rollback();
            m_target.close();
            // Qt requires that no QSqlDatabase handle to a connection is left when it is removed,
            // so the member is emptied before removeDatabase(). The queries are locals of the
            // methods and are gone by now.
            m_target = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        // The source is only read, so its transaction ends in a rollback after a successful copy
        // too.
        if (m_inSourceTransaction)
            (void)m_source.rollback();
    }

    // Turns the outcome of copy() into a result. After a failure the server transaction is rolled
    // back here, before the message says that nothing was changed.
    ServerCopy::Result run() {
        ServerCopy::Result result;
        if (!copy()) {
            if (m_inTargetTransaction) {
                m_target.rollback();
                m_inTargetTransaction = false;
            }
            // After a failed commit the reason stands alone, since the rows may be on the server
            // after all.
            result.message =
                m_commitUnknown ? m_failure : m_failure + QLatin1Char(' ') + NothingChanged;
            return result;
        }
        result.ok = true;
        // These counts come from the source, but checkTarget() has already found the same numbers
        // on the server.
        for (const QString& table : Database::tableNames())
            result.tables.append({table, m_facts.value(table).rows});
        result.message = ServerCopy::summary(result.tables, m_server);
        return result;
    }

private:
    bool copy() {
        if (!m_source.isOpen())
            return fail(QStringLiteral("Исходная база данных не открыта."));
        if (!openTarget())
            return false;
        // One read transaction: the file stays as it is while it is copied and checked.
        if (const DbResult<void> begun = m_source.transaction(); !begun)
            return fail(QStringLiteral("Не удается прочитать исходную базу данных: ") +
                        begun.error().description);
        m_inSourceTransaction = true;
        if (!readSourceFacts())
            return false;
        if (!m_target.transaction())
            return failOnServer(m_target.lastError(), QStringLiteral("BEGIN"));
        m_inTargetTransaction = true;
        if (!prepareTarget())
            return false;
        for (const QString& table : Database::tableNames())
            if (!copyTable(table))
                return false;
        if (!setSequences() || !checkTarget())
            return false;
        if (!m_target.commit()) {
            // The server may have lost the connection after committing: nothing is promised.
            m_inTargetTransaction = false;
            m_commitUnknown = true;
            return fail(QStringLiteral("Не удается подтвердить перенос в базу данных %1: %2. "
                                       "Проверьте, есть ли в ней перенесенные строки, прежде "
                                       "чем повторять перенос.")
                            .arg(m_server.description(), DatabaseErrorText(m_target.lastError())));
        }
        m_inTargetTransaction = false;
        return true;
    }

    // Stores the reason and returns false, so callers can write "return fail(...)". The text ends
    // up in front of the user, who needs the table or database named in it.
    bool fail(const QString& why) {
        m_failure = why;
        return false;
    }

    bool failOnServer(const QSqlError& error, const QString& what) {
        const QString state = error.nativeErrorCode();
        if (state == QLatin1String("55P03") || state == QLatin1String("40P01"))
            return fail(QStringLiteral("Таблицы базы данных %1 заняты другим пользователем. "
                                       "Повторите перенос позже.")
                            .arg(m_server.description()));
        if (state == QLatin1String("42501") || state == QLatin1String("25006"))
            return fail(Database::PermissionDeniedText +
                        QStringLiteral(" %1.").arg(m_server.description()));
        // The statement and the server's own words go to the log; the user reads the reason.
        qWarning().noquote() << "copy to server failed:" << state << error.text() << "--"
                             << what.left(300);
        return fail(QStringLiteral("Ошибка при переносе в базу данных %1: %2")
                        .arg(m_server.description(), DatabaseErrorText(error)));
    }

    // Runs a statement of fixed text on the server; settings and locks cannot be prepared.
    bool exec(const QString& sql) {
        QSqlQuery q(m_target);
        if (q.exec(sql))
            return true;
        // simplified() puts the statement on one line for the message.
        return failOnServer(q.lastError(), sql.simplified());
    }

    bool openTarget() {
        if (m_server.name.isEmpty())
            return fail(QStringLiteral("Не указано имя базы данных на сервере."));
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return fail(QStringLiteral("Драйвер PostgreSQL для Qt (QPSQL) не установлен."));
        m_target = m_server.addQtConnection(m_connectionName);
        if (!m_target.open())
            return fail(QStringLiteral("Не удается подключиться к базе данных %1: %2")
                            .arg(m_server.description(), DatabaseErrorText(m_target.lastError())));
        return true;
    }

    // Counts the file's rows, ids and money, each table by a query of its own: what the server
    // must hold after the copy.
    bool readSourceFacts() {
        for (const QString& table : Database::tableNames()) {
            // One set of facts per table; an empty table keeps 0 rows and id 0, as coalesce()
            // gives 0 where max() finds nothing.
            TableFacts facts;
            DbResult<QSqlQuery> counted = m_source.query(
                QStringLiteral("SELECT count(*), coalesce(max(id), 0) FROM %1").arg(quoted(table)));
            if (!counted || !counted.value().next())
                return fail(QStringLiteral("Не удается прочитать таблицу «%1» исходной базы "
                                           "данных: %2")
                                .arg(table, counted.error().description));
            facts.rows = counted.value().value(0).toLongLong();
            facts.maxId = counted.value().value(1).toLongLong();
            const QStringList money = moneyColumnsOf(table);
            if (!money.isEmpty()) {
                QStringList names;
                for (const QString& column : money)
                    names << quoted(column);
                // The amounts are added up here and not by sum() in SQL: each REAL is first turned
                // into whole kopecks, so the total gathers no floating-point error. Amounts of
                // 0.10 and 0.20 make exactly 30.
                DbResult<QSqlQuery> q = m_source.query(
                    QStringLiteral("SELECT id, %1 FROM %2").arg(names.join(','), quoted(table)));
                if (!q)
                    return fail(QStringLiteral("Не удается прочитать таблицу «%1» исходной базы "
                                               "данных: %2")
                                    .arg(table, q.error().description));
                // Gives the list one zero per money column, which the additions below index into.
                facts.kopecks.fill(0, money.size());
                QSqlQuery& rows = q.value();
                while (rows.next()) {
                    for (qsizetype i = 0; i < money.size(); ++i) {
                        // Column 0 of the query is the id, used in the error text, so money column
                        // i is at i + 1.
                        const std::optional<Money> amount =
                            moneyOf(table, rows.value(0), money[i], rows.value(int(i) + 1));
                        if (!amount)
                            return false;
                        // An overflowed sum would make the later comparison meaningless, so the
                        // copy stops instead.
                        if (qAddOverflow(facts.kopecks[i], amount->kopecks(), &facts.kopecks[i]))
                            return fail(QStringLiteral("Сумма столбца «%1» таблицы «%2» слишком "
                                                       "велика для проверки переноса.")
                                            .arg(money[i], table));
                    }
                }
            }
            // m_total is complete before the first row is copied, which lets progress show a share
            // of the whole.
            m_total += facts.rows;
            m_facts.insert(table, facts);
        }
        return true;
    }

    // Makes the program's schema when the server database has none; otherwise checks that its
    // tables are the program's, of its version, and empty, and locks them against other users'
    // writes until the copy ends.
    bool prepareTarget() {
        if (!exec(QStringLiteral("SET LOCAL lock_timeout = '5s'")))
            return false;
        QSqlQuery present(m_target);
        present.prepare(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"));
        present.addBindValue(Database::ServerSchema);
        if (!present.exec() || !present.next())
            return failOnServer(present.lastError(), QStringLiteral("pg_namespace"));
        if (present.value(0).toInt() == 0) {
            QString why;
            if (!Schema::makeServerSchema(m_target, &why))
                return fail(QStringLiteral("Не удается создать таблицы программы в базе данных "
                                           "%1: %2")
                                .arg(m_server.description(), why));
            return true;
        }
        if (!exec(QStringLiteral("SET LOCAL search_path TO ") + Database::ServerSchema))
            return false;
        return checkVersion() && checkColumns() && lockTables() && checkEmpty();
    }

    bool checkVersion() {
        QSqlQuery q(m_target);
        if (!q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next())
            return fail(QStringLiteral("В базе данных %1 есть схема «%2», но это не таблицы "
                                       "программы (нет номера версии): %3")
                            .arg(m_server.description(), Database::ServerSchema,
                                 DatabaseErrorText(q.lastError())));
        const int version = q.value(0).toInt();
        if (version != Database::SchemaVersion)
            return fail(QStringLiteral("Таблицы программы в базе данных %1 другой версии (%2, "
                                       "программа работает с версией %3): перенос возможен "
                                       "только в таблицы той же версии.")
                            .arg(m_server.description())
                            .arg(version)
                            .arg(Database::SchemaVersion));
        return true;
    }

    // The tables and columns the rows are copied into, as the schema has them; the program
    // addresses some columns by position, so each must be in its place.
    bool checkColumns() {
        for (const QString& table : Database::tableNames()) {
            QSqlQuery q(m_target);
            q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                     "table_schema = ? AND table_name = ? ORDER BY "
                                     "ordinal_position"));
            q.addBindValue(Database::ServerSchema);
            q.addBindValue(table);
            if (!q.exec())
                return failOnServer(q.lastError(), QStringLiteral("information_schema.columns"));
            QStringList actual;
            while (q.next())
                actual << q.value(0).toString();
            // No rows means that the table is absent or that this user has no rights to it, since
            // information_schema lists only what the user can access.
            if (actual.isEmpty())
                return fail(QStringLiteral("В базе данных %1 нет таблицы «%2».")
                                .arg(m_server.description(), table));
            const QStringList expected = Schema::columnsOf(table);
            // Compares position by position. With id, date, sum expected and id, sum, date found,
            // it stops at index 1. Extra columns after the expected ones are accepted; the message
            // counts places from 0.
            for (qsizetype i = 0; i < expected.size(); ++i)
                if (i >= actual.size() || actual[i] != expected[i])
                    return fail(QStringLiteral("В таблице «%1» базы данных %2 нет столбца «%3» "
                                               "на месте %4.")
                                    .arg(table, m_server.description(), expected[i])
                                    .arg(i));
        }
        return true;
    }

    // EXCLUSIVE mode still lets others read the tables but not write to them. PostgreSQL holds the
    // locks until the transaction ends, and a single statement takes them all.
    bool lockTables() {
        QStringList tables;
        for (const QString& table : Database::tableNames())
            tables << quoted(table);
        return exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tables.join(',')));
    }

    // EXISTS can stop at the first row, where count(*) would go through the whole table.
    bool checkEmpty() {
        for (const QString& table : Database::tableNames()) {
            QSqlQuery q(m_target);
            if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(table))) ||
                !q.next())
                return failOnServer(q.lastError(), table);
            if (q.value(0).toBool())
                return fail(QStringLiteral("Таблица «%1» базы данных %2 не пуста: перенос "
                                           "возможен только в пустые таблицы программы.")
                                .arg(table, m_server.description()));
        }
        return true;
    }

    // Converts a stored REAL to Money, or records a reason naming the table, row and column and
    // returns nullopt. Both readSourceFacts() and copyTable() use it, so the expected sums and the
    // rows sent rest on the same conversion.
    std::optional<Money> moneyOf(const QString& table, const QVariant& id, const QString& column,
                                 const QVariant& value) {
        bool ok = false;
        const double roubles = value.toDouble(&ok);
        Money amount;
        if (ok)
            amount = Money::fromReal(roubles, &ok);
        // NULL is tested separately because a null variant can convert to 0 without an error; it
        // is refused, not copied as zero.
        if (!ok || value.isNull()) {
            fail(QStringLiteral("Таблица «%1», запись с id %2, столбец «%3»: сумма «%4» не "
                                "читается. Исправьте ее и повторите перенос.")
                     .arg(table, id.toString(), column, value.toString()));
            return std::nullopt;
        }
        return amount;
    }

    // An integer column's value: a whole number within the server column's range (int8 for a
    // key, int4 otherwise), or NULL. A fraction or a text is refused, never cut.
    std::optional<QVariant> integerOf(const QString& table, const QVariant& id,
                                      const QString& column, const QVariant& value, bool key) {
        if (value.isNull())
            return QVariant();
        bool ok = false;
        // Other types go through their text, because QVariant::toLongLong() would round a double:
        // 2.5 becomes "2.5", which does not parse as a whole number, while 3.0 becomes "3" and is
        // taken.
        const qint64 number =
            value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
                ? value.toLongLong(&ok)
                : value.toString().toLongLong(&ok);
        // The int4 limit is checked here so that the message can name the row: 2147483648 passes
        // as a key but is refused in another integer column.
        if (ok && !key)
            ok = number >= std::numeric_limits<qint32>::min() &&
                 number <= std::numeric_limits<qint32>::max();
        if (!ok) {
            fail(QStringLiteral("Таблица «%1», запись с id %2, столбец «%3»: число «%4» не "
                                "читается. Исправьте его и повторите перенос.")
                     .arg(table, id.toString(), column, value.toString()));
            return std::nullopt;
        }
        return QVariant(number);
    }

    // A date column's value on the server: its ISO text for a date, NULL for no date.
    std::optional<QVariant> dateOf(const QString& table, const QVariant& id, const QString& column,
                                   const QVariant& value) {
        if (value.isNull())
            return QVariant();
        // The source query may deliver a real QDate or plain text, so both are handled.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(Database::isoDate(value.toDate()));
        const QString text = value.toString();
        if (text.isEmpty())
            return QVariant();
        // Only the program's own form is taken: anything else could lose what the text says.
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // 2024-02-30 fails as no real date and 30.01.2024 as another form; the length test holds
        // the text to the exact ten characters.
        if (!date.isValid() || text.size() != 10) {
            fail(QStringLiteral("Таблица «%1», запись с id %2, столбец «%3»: дата «%4» не "
                                "читается. Исправьте ее и повторите перенос.")
                     .arg(table, id.toString(), column, text));
            return std::nullopt;
        }
        return QVariant(text);
    }

    // The rows go in batches, each one statement with one bound parameter per column: an
    // array of the batch's values of that column, which the server unnests into rows. The
    // server reads an array with its own fast parser, where a value of its own in a VALUES
    // list would cost it a parsed expression, and the client binds a few values instead of
    // thousands; a batch is a few seconds' work for neither.
    bool copyTable(const QString& table) {
        const QStringList columns = Schema::columnsOf(table);
        enum class Kind { Text, Integer, Key, Date, Money };
        QList<Kind> kinds;
        QStringList names;
        QStringList arrays;
        for (const QString& column : columns) {
            const QString type = serverType(table, column);
            names << quoted(column);
            kinds << (type == QLatin1String("date")      ? Kind::Date
                      : type == QLatin1String("numeric") ? Kind::Money
                      : type == QLatin1String("int4")    ? Kind::Integer
                      : type == QLatin1String("int8")    ? Kind::Key
                                                         : Kind::Text);
            arrays << QStringLiteral("?::%1[]").arg(type);
        }
        const int idColumn = int(columns.indexOf(QStringLiteral("id")));
        const int width = int(columns.size());

        DbResult<QSqlQuery> read = m_source.query(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(names.join(','), quoted(table)));
        if (!read)
            return fail(QStringLiteral("Не удается прочитать таблицу «%1» исходной базы данных: "
                                       "%2")
                            .arg(table, read.error().description));
        QSqlQuery& rows = read.value();

        QSqlQuery insert(m_target);
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)")
                                .arg(quoted(table), names.join(','), arrays.join(','))))
            return failOnServer(insert.lastError(), QStringLiteral("INSERT INTO ") + table);
        ArrayBatch batch(width);
        const auto send = [&]() -> bool {
            for (int i = 0; i < width; ++i)
                insert.bindValue(i, batch.array(i));
            batch.clear();
            if (insert.exec())
                return true;
            return failOnServer(insert.lastError(), QStringLiteral("INSERT INTO ") + table);
        };

        qint64 copied = 0;
        while (rows.next()) {
            const QVariant id = rows.value(idColumn);
            for (int i = 0; i < width; ++i) {
                const QVariant value = rows.value(i);
                switch (kinds[i]) {
                case Kind::Text:
                    batch.add(i, value);
                    break;
                case Kind::Integer:
                case Kind::Key: {
                    const std::optional<QVariant> number =
                        integerOf(table, id, columns[i], value, kinds[i] == Kind::Key);
                    if (!number)
                        return false;
                    batch.add(i, *number);
                    break;
                }
                case Kind::Date: {
                    const std::optional<QVariant> date = dateOf(table, id, columns[i], value);
                    if (!date)
                        return false;
                    batch.add(i, *date);
                    break;
                }
                case Kind::Money: {
                    const std::optional<Money> amount = moneyOf(table, id, columns[i], value);
                    if (!amount)
                        return false;
                    batch.add(i, numericText(*amount));
                    break;
                }
                }
            }
            batch.endRow();
            ++copied;
            if (batch.isFull() && !send())
                return false;
            if (m_progress && (m_copied + copied) % ServerCopy::ProgressStep == 0)
                m_progress(m_copied + copied, m_total);
        }
        if (rows.lastError().isValid())
            return fail(QStringLiteral("Не удается прочитать таблицу «%1» исходной базы данных: "
                                       "%2")
                            .arg(table, DatabaseErrorText(rows.lastError())));
        if (!batch.isEmpty() && !send())
            return false;
        m_copied += copied;
        return true;
    }

    // Each identity continues after the highest id copied.
    bool setSequences() {
        // Inserting explicit ids does not advance an identity's sequence, so without this step the
        // program's next insert could get an id already in use. After setval to 57 the next id is
        // 58.
        for (const QString& table : Database::tableNames()) {
            const TableFacts facts = m_facts.value(table);
            // An empty table has maxId 0, below the lowest value an ordinary sequence accepts; its
            // sequence stays as it is.
            if (facts.rows == 0)
                continue;
            QSqlQuery q(m_target);
            q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'), ?)"));
            q.addBindValue(Database::ServerSchema + QLatin1Char('.') + table);
            q.addBindValue(facts.maxId);
            if (!q.exec())
                return failOnServer(q.lastError(), QStringLiteral("setval ") + table);
        }
        return true;
    }

    // The server's rows against the file's, before anything is committed.
    bool checkTarget() {
        // Differences are collected over all tables, so one message shows the whole extent.
        QStringList differences;
        for (const QString& table : Database::tableNames()) {
            const TableFacts facts = m_facts.value(table);
            const QStringList money = moneyColumnsOf(table);
            // The money sums follow the count and the highest id, hence the + 2 when they are read
            // below. A sum of 1234.05 is compared as 123405; the cast to text keeps the driver
            // from passing it through a double.
            QString sql = QStringLiteral("SELECT count(*), coalesce(max(id), 0)");
            for (const QString& column : money)
                sql +=
                    QStringLiteral(", round(coalesce(sum(%1), 0) * 100)::text").arg(quoted(column));
            sql += QStringLiteral(" FROM ") + quoted(table);
            QSqlQuery q(m_target);
            if (!q.exec(sql) || !q.next())
                return failOnServer(q.lastError(), table);
            const qint64 rows = q.value(0).toLongLong();
            const qint64 maxId = q.value(1).toLongLong();
            if (rows != facts.rows)
                differences << QStringLiteral("в таблице «%1» строк %2, а в исходной базе %3")
                                   .arg(table)
                                   .arg(rows)
                                   .arg(facts.rows);
            if (maxId != facts.maxId)
                differences << QStringLiteral("в таблице «%1» наибольший id %2, а в исходной "
                                              "базе %3")
                                   .arg(table)
                                   .arg(maxId)
                                   .arg(facts.maxId);
            for (qsizetype i = 0; i < money.size(); ++i) {
                bool ok = false;
                const qint64 kopecks = q.value(int(i) + 2).toString().toLongLong(&ok);
                // A sum that does not fit a qint64 or does not parse counts as a difference and is
                // shown as the server sent it.
                if (!ok || kopecks != facts.kopecks.value(i))
                    differences << QStringLiteral("сумма столбца «%1» таблицы «%2» %3, а в "
                                                  "исходной базе %4")
                                       .arg(money[i], table,
                                            ok ? Money::fromKopecks(kopecks).toScreen()
                                               : q.value(int(i) + 2).toString(),
                                            Money::fromKopecks(facts.kopecks.value(i)).toScreen());
            }
        }
        if (differences.isEmpty())
            return true;
        return fail(QStringLiteral("Перенос отменен: данные в базе данных %1 не совпадают с "
                                   "исходными: %2.")
                        .arg(m_server.description(), differences.join(QStringLiteral("; "))));
    }

    // Held by reference, like the progress callback: both must outlive the Copier.
    Database& m_source;
    const ServerConnection m_server;
    // May be empty; it is tested before each call.
    const ServerCopy::Progress& m_progress;
    QString m_connectionName;
    QSqlDatabase m_target;
    bool m_inSourceTransaction = false;
    bool m_inTargetTransaction = false;
    bool m_commitUnknown = false; // the commit failed: whether it took effect is not known
    // Filled by readSourceFacts(), then only read: by setSequences(), checkTarget() and the final
    // result.
    QHash<QString, TableFacts> m_facts;
    qint64 m_total = 0;
    // Grows only when a table is finished.
    qint64 m_copied = 0;
    // The reason set by the last fail(), without the closing sentence that run() may add.
    QString m_failure;
};

} // namespace

// The Copier lives only for this call, so the server connection is closed and both transactions
// have ended when the caller gets the result.
ServerCopy::Result ServerCopy::run(Database& source, const ServerConnection& target,
                                   const Progress& progress) {
    Copier copier(source, target, progress);
    return copier.run();
}

// Builds the success message. Tables a with 3 rows and b with 5 give "a 3, b 5" and a total of 8;
// tables without rows are listed too.
QString ServerCopy::summary(const QList<TableRows>& tables, const ServerConnection& target) {
    QStringList parts;
    qint64 total = 0;
    for (const TableRows& t : tables) {
        parts << QStringLiteral("%1 %2").arg(t.table).arg(t.rows);
        total += t.rows;
    }
    return QStringLiteral("Перенесено: %1 (всего строк: %2) в базу данных %3.")
        .arg(parts.join(QStringLiteral(", ")))
        .arg(total)
        .arg(target.description());
}
