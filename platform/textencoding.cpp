/*
 * Converts between UTF-16 text and single bytes. One table covers bytes 0x80..0x9F for both
 * Windows-1252 directions: encoding searches it by character, decoding indexes it by byte. The
 * Latin-1 widening does not use it.
 */
#include "platform/textencoding.h"

namespace {
// Windows-1252 code points 0x80..0x9F; 0 where the code page has no character.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

QByteArray UnicodeToAnsi(const QString& text, char replacement) {
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // U+0080..U+009F fall through to the table, which holds none of them, and so become the
        // replacement.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        // The position gives the byte: U+2122 is found at k = 25 and becomes 0x99.
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] && kCp1252High[k] == u) found = 0x80 + k;
        if (found >= 0)
            out.append(char(found));
        else {
            out.append(replacement);
            // A surrogate pair is one character.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        }
    }
    return out;
}

QString AnsiToUnicode(const QByteArray& text) {
    return QString::fromLatin1(text);
}

QString Windows1252ToUnicode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Byte 0x80 gives U+20AC; 0x81 finds a zero entry and falls back to U+0081.
        const char16_t high = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : 0;
        out.append(QChar(high ? high : char16_t(b)));
    }
    return out;
}
