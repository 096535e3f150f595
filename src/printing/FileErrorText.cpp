/*
 * Replaces a system error text by a Russian one when it contains the C library's wording for one
 * of a few errno codes; other texts come back unchanged.
 */
#include "printing/FileErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

struct Known {
    int code;
    const char* russian;
};

constexpr Known KnownErrors[] = {
    {ENOENT, "нет такого файла или папки"},
    {ENOTDIR, "нет такого файла или папки"},
    {EACCES, "нет доступа"},
    {EPERM, "нет доступа"},
    {EROFS, "нет доступа"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "на диске нет места"},
};

} // namespace

QString FileErrorText(const QString& systemText) {
    for (const Known& k : KnownErrors) {
        // Asking strerror avoids fixed copies of its wording. An empty result must be skipped,
        // since every text contains the empty string.
        const QString system = QString::fromLocal8Bit(std::strerror(k.code));
        if (!system.isEmpty() && systemText.contains(system, Qt::CaseInsensitive))
            return QString::fromUtf8(k.russian);
    }
    return systemText;
}
