#include "app/core/fileservices.h"

#include "platform/stringtable.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/openexternal.h"
#include "platform/report.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DataBaseFolder() { return ResolvePathCase(ProgramPath(QStringLiteral("DataBase"))); }

QString DataBasePath(const QString& name) { return DataBaseFolder() + QLatin1Char('/') + name; }

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    QFileInfo info(path);
    if (!info.isFile()) return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

bool DeleteFolderTree(QString& folder) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    QDir dir(folder);
    if (!dir.exists()) return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink()) {
            QString sub = e.absoluteFilePath();
            DeleteFolderTree(sub);
        } else {
            QFile::remove(e.absoluteFilePath());
        }
    }
    QDir parent = QFileInfo(folder).dir();
    if (!parent.rmdir(QFileInfo(folder).fileName())) return !QFileInfo::exists(folder);
    return true;
}

int JpgOpen(const QString& jpegPath, Dib& out, JpegScaling scaling) {
    if (jpegPath.isEmpty()) {
        out.Clear();
        return 0;
    }
    JpegResult r = DecodeJpegFile(jpegPath, out, scaling);
    // The user is told why in words of their language (the decoder's own words are English).
    if (!r.ok) {
        ShowNotice(QStringLiteral("JpgOpen: %1").arg(JpegFailureText(r.failure)));
        return 0;
    }
    if (r.truncated)
        ShowNotice(QStringLiteral("JpgOpen: %1").arg(LookupString("IDS_PHOTO_INCOMPLETE")));
    else if (!r.warning.isEmpty())
        ShowNotice(QStringLiteral("JpgOpen: %1\n%2.").arg(LookupString("IDS_FILE_ERROR"), r.warning));
    return 1;
}

int SaveAsJpeg(const Dib& image, const QString& path, int quality) {
    if (image.IsEmpty()) return 0;
    QByteArray bytes;
    JpegResult r = EncodeJpeg(image, quality, bytes);
    if (!r.ok) return 0;
    return WriteFileAtomic(path, bytes) ? 1 : 0;
}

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
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] && kCp1252High[k] == u) found = 0x80 + k;
        if (found >= 0) out.append(char(found));
        else {
            out.append(replacement);
            // A surrogate pair is one character.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        }
    }
    return out;
}

QString AnsiToUnicode(const QByteArray& text) { return QString::fromLatin1(text); }

bool PointInPolygon(int32_t x, int32_t y, int count, const PolyPoint* points) {
    if (count < 3 || !points) return false;
    bool inside = false;
    PolyPoint prev = points[count - 1];
    for (int i = 0; i < count; ++i) {
        const PolyPoint cur = points[i];
        const bool prevLess = prev.x < x;
        const bool curLess = cur.x < x;
        if (prevLess != curLess) {
            const PolyPoint& l = prev.x < cur.x ? prev : cur;
            const PolyPoint& r = prev.x < cur.x ? cur : prev;
            // Differences of 32-bit coordinates need 33 bits, their products 66: computed
            // wide so that large coordinates cannot overflow and flip the answer.
            const __int128 lhs = __int128(int64_t(r.x) - l.x) * (int64_t(y) - l.y);
            const __int128 rhs = __int128(int64_t(r.y) - l.y) * (int64_t(x) - l.x);
            if (lhs < rhs) inside = !inside;
        }
        prev = cur;
    }
    return inside;
}

void OpenInBrowser(const QString& address) {
    // Only web and mail addresses, or one of our own files; never a command line.
    OpenExternal(address, true);
}
