#include "app/MissingQtTexts.h"

#include <cstring>

namespace {

struct Text {
    const char* context;
    const char* source;
    const char* russian;
};

// Qt names the kind of an entry of the file list in the context of its icon provider; the
// disambiguation Qt passes with some of them does not matter here.
constexpr Text Texts[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "File Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
    {"QAbstractFileIconProvider", "Alias", "Ярлык"},
    {"QAbstractFileIconProvider", "Unknown", "Неизвестно"},
};

} // namespace

QString MissingQtTexts::translate(const char* context, const char* sourceText, const char*,
                                  int) const {
    if (!context || !sourceText)
        return {};
    for (const Text& t : Texts) {
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
            return QString::fromUtf8(t.russian);
    }
    return {};
}
