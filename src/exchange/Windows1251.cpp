#include "exchange/Windows1251.h"

namespace {

// Unicode of the bytes 0x80 to 0xFF; 0 for 0x98, which the code page leaves unused.
constexpr char16_t High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0: А to Я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0: а to я
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

// The byte of every UTF-16 unit below U+2200 (0 where the code page has none, and for NUL),
// looked up directly: an export writes every character of its file through it.
constexpr char16_t TableEnd = 0x2200;
struct ByteTable {
    unsigned char bytes[TableEnd] = {};
    constexpr ByteTable() {
        for (char16_t u = 0; u < 0x80; ++u)
            bytes[u] = static_cast<unsigned char>(u);
        for (int i = 0; i < 128; ++i)
            if (High[i] != 0)
                bytes[High[i]] = static_cast<unsigned char>(0x80 + i);
    }
};
constexpr ByteTable Table;

// The byte of `u`, 0 when the code page lacks it (NUL is its own byte 0).
inline unsigned char byteOf(char16_t u) {
    return u < TableEnd ? Table.bytes[u] : 0;
}

} // namespace

bool Windows1251::contains(QChar c) {
    return c.unicode() == 0 || byteOf(c.unicode()) != 0;
}

qsizetype Windows1251::firstMissing(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!contains(text.at(i)))
            return i;
    return -1;
}

QByteArray Windows1251::encode(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const unsigned char b = byteOf(u);
        *out++ = b != 0 || u == 0 ? char(b) : '?';
    }
    return bytes;
}

bool Windows1251::appendPrintable(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const unsigned char b = byteOf(u);
        // C0 controls, DEL and C1 controls (which the table maps only for DEL and below 0x20).
        if (b == 0 || u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            out.truncate(start);
            return false;
        }
        *to++ = char(b);
    }
    return true;
}

bool Windows1251::isPrintable(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (byteOf(u) == 0 || u < 0x20 || (u >= 0x7F && u < 0xA0))
            return false;
    }
    return true;
}

QString Windows1251::decode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x80)
            text += QChar(u);
        else
            text += QChar(High[u - 0x80] ? High[u - 0x80] : char16_t(0xFFFD));
    }
    return text;
}
