#pragma once

#include <QString>

// The reason a file could not be written, for a message: Qt reports the system's error in the
// C library's English ("No such file or directory"); the common cases get a Russian text of
// our own, anything else keeps the system's text.
//   no such file or folder  -> "нет такого файла или папки"
//   no permission           -> "нет доступа"
//   disk full               -> "на диске нет места"
QString FileErrorText(const QString& systemText);
