#include "orders/LineBreaks.h"

#include <algorithm>

namespace {

bool isLineBreak(char16_t u) {
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

} // namespace

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines << text.mid(start);
    return lines;
}

QString JoinedLines(const QString& text) {
    // Most texts are one line already: those are handed back as they are.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    return SplitLines(text).join(u' ');
}

QString OneLine(const QString& text) {
    // Most purposes are one line already: those are only trimmed (which copies nothing when
    // there is nothing to trim).
    const auto breakAt =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return isLineBreak(c.unicode()); });
    if (breakAt == text.cend())
        return text.trimmed();
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        *to++ = isLineBreak(c.unicode()) ? QChar(u' ') : c;
        // CR LF is one line break.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    out.truncate(to - out.constData());
    return out.trimmed();
}
