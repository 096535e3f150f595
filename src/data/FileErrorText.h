#pragma once

#include <QString>

class QIODevice;
class QSqlError;
class QXmlStreamReader;

// The reason something failed, for a message, in Russian. The system, SQLite, PostgreSQL and
// Qt's XML reader report their reasons in English ("No space left on device", "database or
// disk is full", "Premature end of document."); the common ones get a Russian text of our own
// from one table. A reason that nothing maps reads "неизвестная ошибка" with the original in
// parentheses, so it can still be looked up.
//   no such file or folder  -> "нет такого файла или папки"
//   no permission           -> "нет доступа"
//   disk full               -> "на диске не хватает места"
QString FileErrorText(const QString& systemText);

// A file (or another device) that failed: its error text, and for a failed write to a file with
// no reason given ("Unknown error", as a flush on a full disk reports it) the free space of its
// disk.
QString FileErrorText(const QIODevice& device);

// A database engine's failure (SQLite's result code or PostgreSQL's SQLSTATE, then the text).
// The statement that failed is never part of it.
QString DatabaseErrorText(const QSqlError& error);

// Why Qt's XML reader stopped.
QString XmlErrorText(const QXmlStreamReader& reader);
