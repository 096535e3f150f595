/*
 * Turns the reasons given by the C library, SQLite, PostgreSQL and Qt into Russian text for
 * messages. A database error is judged by its native code first; what the code does not settle
 * goes on as text, as file and XML errors do, through two tables of known wordings. A reason found
 * in neither is shown as unknown, with its original text in brackets. The result is never empty,
 * so callers may take an empty string to mean that nothing failed.
 */
#include "data/FileErrorText.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>

namespace {

// Shared by the tables and the code branches, so that one cause reads the same whichever way it
// was recognised. The bytes are UTF-8 and have to be decoded with fromUtf8().
const char* const DiskFull = "на диске не хватает места";
const char* const NoAccess = "нет доступа";

struct KnownCode {
    int code;
    const char* russian;
};

// The C library's reasons, recognised by their text as this machine's library writes it.
constexpr KnownCode KnownErrno[] = {
    {ENOENT, "нет такого файла или папки"},
    {ENOTDIR, "нет такого файла или папки"},
    {EACCES, NoAccess},
    {EPERM, NoAccess},
    {EROFS, NoAccess},
    {ENOSPC, DiskFull},
    {EDQUOT, DiskFull},
    {EFBIG, "файл слишком велик"},
    {EISDIR, "это папка, а не файл"},
    {EEXIST, "такой файл уже есть"},
    {EIO, "ошибка ввода-вывода на диске"},
    {EBUSY, "файл занят другой программой"},
    {ETXTBSY, "файл занят другой программой"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много символических ссылок"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ENOMEM, "не хватает памяти"},
    {EXDEV, "файл на другом диске"},
};

struct KnownText {
    const char* english;
    const char* russian;
};

// Texts of SQLite, PostgreSQL and Qt, matched as parts of the reason, ignoring case.
constexpr KnownText KnownTexts[] = {
    // SQLite
    {"database or disk is full", DiskFull},
    {"attempt to write a readonly database", "база данных доступна только для чтения"},
    {"disk I/O error", "ошибка ввода-вывода на диске"},
    {"database disk image is malformed", "база данных повреждена"},
    {"file is not a database", "файл не является базой данных"},
    {"file is encrypted or is not a database", "файл не является базой данных"},
    {"unable to open database file", "не удается открыть файл базы данных"},
    {"database is locked", "база данных занята другим пользователем"},
    {"database table is locked", "база данных занята другим пользователем"},
    {"out of memory", "не хватает памяти"},
    {"no such table", "в базе данных нет нужной таблицы"},
    {"no such column", "в базе данных нет нужного столбца"},
    {"UNIQUE constraint failed", "такая запись уже есть"},
    {"FOREIGN KEY constraint failed", "запись ссылается на несуществующую"},
    {"NOT NULL constraint failed", "не заполнено обязательное поле"},
    // PostgreSQL
    {"could not extend file", DiskFull},
    {"No space left on device", DiskFull},
    {"permission denied", NoAccess},
    {"could not connect to server", "нет связи с сервером базы данных"},
    {"connection to server", "нет связи с сервером базы данных"},
    {"server closed the connection unexpectedly", "сервер базы данных прервал соединение"},
    {"no connection to the server", "нет связи с сервером базы данных"},
    {"password authentication failed", "сервер не принял имя пользователя или пароль"},
    {"does not exist", "на сервере нет такого объекта"},
    {"duplicate key value", "такая запись уже есть"},
    {"canceling statement due to lock timeout", "база данных занята другим пользователем"},
    // Qt's file and XML texts
    {"Premature end of document", "файл обрывается раньше конца документа"},
    {"Extra content at end of document", "после конца документа есть лишние данные"},
    {"Encountered incorrectly encoded content", "байты файла не соответствуют его кодировке"},
    {"Opening and ending tag mismatch", "открывающий и закрывающий теги не совпадают"},
    {"Start tag expected", "файл не является документом XML"},
    {"Invalid XML character", "в файле есть недопустимый символ"},
    {"Invalid XML name", "в файле есть недопустимое имя элемента"},
    {"Unsupported XML version", "неподдерживаемая версия XML"},
    {"is an invalid encoding name", "в файле указана неизвестная кодировка"},
    {"Unexpected character", "нарушена разметка XML"},
    {"Expected '", "нарушена разметка XML"},
    {"Unexpected '", "нарушена разметка XML"},
};

// Keeps the original wording when it tells something. Only an empty text or exactly "Unknown
// error" is dropped; "Unknown error 524" stays in brackets with its number.
QString unknown(const QString& original) {
    const QString text = original.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("неизвестная ошибка");
    return QStringLiteral("неизвестная ошибка (%1)").arg(text);
}

// The Russian text of a reason, or an empty one when nothing maps.
QString mapped(const QString& reason) {
    // The system's wording is asked for at run time, so it follows the C library's language. It
    // may stand anywhere in the reason, after a file name for example.
    for (const KnownCode& k : KnownErrno) {
        const QString system = QString::fromLocal8Bit(std::strerror(k.code));
        if (!system.isEmpty() && reason.contains(system, Qt::CaseInsensitive))
            return QString::fromUtf8(k.russian);
    }
    // The first entry found in the reason decides, so a new entry placed higher can take over
    // reasons that a lower one used to match.
    for (const KnownText& k : KnownTexts)
        if (reason.contains(QLatin1String(k.english), Qt::CaseInsensitive))
            return QString::fromUtf8(k.russian);
    return {};
}

} // namespace

QString FileErrorText(const QString& systemText) {
    const QString russian = mapped(systemText);
    return russian.isEmpty() ? unknown(systemText) : russian;
}

QString FileErrorText(const QIODevice& device) {
    const QString text = device.errorString();
    const QString russian = mapped(text);
    if (!russian.isEmpty())
        return russian;
    // Null for a device that is not a file, such as a buffer; the check for a full disk is then
    // skipped.
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    const bool writing = file && (file->error() == QFileDevice::WriteError ||
                                  file->error() == QFileDevice::ResizeError ||
                                  file->error() == QFileDevice::RenameError);
    if (writing && !file->fileName().isEmpty()) {
        // A write that gives no reason is most often a full disk.
        const QStorageInfo volume(QFileInfo(file->fileName()).absolutePath());
        // Less than 65536 bytes free counts as full. The validity check comes first because an
        // invalid volume reports -1 bytes, which would pass as less.
        if (volume.isValid() && volume.bytesAvailable() < 64 * 1024)
            return QString::fromUtf8(DiskFull);
    }
    return unknown(text);
}

QString DatabaseErrorText(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    // PostgreSQL's classes: 53 insufficient resources, 42501 privilege, 08 connection.
    if (state == QLatin1String("53100"))
        return QString::fromUtf8(DiskFull);
    // The five-character states are compared as text before any conversion to a number: 42501
    // taken as a number has the low byte 5 and would be reported as a busy database.
    if (state == QLatin1String("53200"))
        return QStringLiteral("не хватает памяти");
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return QString::fromUtf8(NoAccess);
    // SQLite's codes are written without a leading zero, so none of them is caught here.
    if (state.startsWith(QLatin1String("08")))
        return QStringLiteral("нет связи с сервером базы данных");
    // SQLite's result code; its low byte is the primary code.
    bool isNumber = false;
    // An extended code carries its detail above the low byte: 261 is 256 + 5 and is treated as 5,
    // 778 is 3 * 256 + 10 and is treated as 10. A state with letters or an empty one leaves
    // isNumber false and goes on to the text.
    const int code = state.toInt(&isNumber) & 0xFF;
    if (isNumber) {
        switch (code) {
        case 5:
        case 6:
            return QStringLiteral("база данных занята другим пользователем");
        case 7:
            return QStringLiteral("не хватает памяти");
        case 8:
            return QStringLiteral("база данных доступна только для чтения");
        case 10:
            return QStringLiteral("ошибка ввода-вывода на диске");
        case 11:
            return QStringLiteral("база данных повреждена");
        case 13:
            return QString::fromUtf8(DiskFull);
        case 14:
            return QStringLiteral("не удается открыть файл базы данных");
        case 23:
            return QString::fromUtf8(NoAccess);
        case 26:
            return QStringLiteral("файл не является базой данных");
        // General codes such as 1 and 19 are left to the text, which says more: whether a table is
        // missing, or which constraint failed.
        default:
            break;
        }
    }
    // The database's own words come before the driver's, which usually name only the step that
    // failed. With both empty the result is still the unknown error text.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return FileErrorText(text);
}

QString XmlErrorText(const QXmlStreamReader& reader) {
    // Told by the error's kind, so it does not depend on the wording of Qt's message; the other
    // kinds are looked up by their text.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("файл обрывается раньше конца документа");
    return FileErrorText(reader.errorString());
}
