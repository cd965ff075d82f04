/*
 * Builds and writes the HTML form of the print page, and holds the file-name rules for exports.
 * WriteHtmlPrintFiles drives the work: it settles the picture size, writes the companion pictures
 * and the photograph, then the text from HtmlPrintPage. ExportTargetFiles names the same paths
 * through the same helpers without writing, so the two must change together. CheckExportTargets
 * then sorts such a list into files to refuse and files to ask about. The helpers split paths at
 * '/' alone, so paths must come with Qt's separators.
 */
#include "output/htmlprint.h"

#include "output/printpage.h"
#include "platform/atomicfile.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The places %1 to %9 are filled by one arg call in HtmlPrintPage. A percent sign before a quote,
// as in "100%", is no place and stays as it is.
const char* const kHead[] = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "<html>",
    "<head>",
    "<basefont face=\"Arial\">",
    "<title>Pintavo Print</title>",
    "</head><body>",
    "<table width=\"100%\" border=\"1\" cellspacing=\"2\" cellpadding=\"2\" align=\"center\">",
    "<tr><td>",
    "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\" align=\"center\">",
    "<tr><td>",
    "<table align=\"center\" width=\"100%\" cellspacing=\"2\" cellpadding=\"2\" border=\"0\">",
    "<tr><td><img src=\"kestora_logo.jpg\" border=\"0\"></td>",
    "<td align=\"right\"><strong><font size=\"+1\">%1</font></strong></td>",
    "</tr></table>",
    "</td></tr><tr>",
    "<td align=\"center\"><img src=\"%2\" width=\"%3\" height=\"%4\" border=\"0\" alt=\"\">",
    "</td></tr><tr><td>",
    "<table align=\"center\" width=\"100%\" cellspacing=\"2\" cellpadding=\"2\" border=\"0\" "
    "style=\"font-size: "
    "xx-small;\">",
    "<tr><td>%5</td>",
    "<td>%6</td>",
    "<td>%7</td>",
    "<td>%8</td>",
    "<td>%9</td>",
    "</tr><tr>",
    "<td colspan=\"5\"><hr width=\"100%\"></td></tr>",
};

// A laid-out cell as HTML: its lines escaped, a line break between them.
QString CellHtml(const PrintTableRowLines& row, size_t cell) {
    QStringList lines;
    for (const QString& line : row.cells[cell])
        lines << line.toHtmlEscaped();
    // The lines are escaped before they are joined; escaping afterwards would turn the <br> itself
    // into visible text.
    return lines.join(QStringLiteral("<br>"));
}

QString JoinLines(std::initializer_list<QString> lines) {
    QString s;
    for (const QString& l : lines)
        s += l + QStringLiteral("\r\n");
    return s;
}

// The help picture a companion picture is made from.
QString CompanionSource(const char* source, const QString& languageCode) {
    return ProgramPath(QStringLiteral("Help/%1_%2.jpg").arg(QString::fromLatin1(source), languageCode));
}

struct Companion {
    const char* target;
    const char* source;
};
// The target names are also written into the page's img tags, in kHead and at the end of
// HtmlPrintPage; a rename has to be made in both places.
const Companion kCompanions[] = {
    {"kestora_logo.jpg", "print4"}, {"kestora_maailmasi.jpg", "print2"}, {"pigmora.jpg", "print3"}};

// A null `error` is allowed. With an empty reason the message is the path alone, without a line
// break after it.
void SetError(QString* error, const QString& path, const QString& reason) {
    if (error)
        *error =
            QDir::toNativeSeparators(path) + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
}

} // namespace

QSize HtmlPictureSize(int width, int height) {
    if (width <= 0 || height <= 0) return QSize();
    int w = 700;
    // The product is taken in 64 bits so a large height cannot overflow it. 1400 x 1050 gives 700
    // x 525; 600 x 1200 first gives a height of 1400, so the width is worked out again as 350 and
    // the height becomes 700.
    int h = int(int64_t(height) * 700 / width);
    if (h > 700) {
        w = int(int64_t(width) * 700 / height);
        h = 700;
    }
    // A very flat picture such as 10000 x 5 divides down to a height of 0; one pixel is the least,
    // so the size never counts as empty.
    return QSize(std::max(1, w), std::max(1, h));
}

QString HtmlEscape(const QString& text) {
    return text.toHtmlEscaped();
}

QByteArray HtmlPrintPage(const QString& softwareName, const QString& pictureName, QSize pictureSize,
                         const std::vector<CPlanColorItem>& parts,
                         const std::function<int(const QString&)>& cardNumber) {
    QString head;
    for (const char* line : kHead)
        head += QString::fromLatin1(line) + QStringLiteral("\r\n");
    // The cells break into the lines the print page's table gives them, in its columns.
    std::vector<const CPlanColorItem*> shown;
    // `shown` and `rows` grow together, so that index i means the same part in both and, after the
    // layout, in table.rows.
    QStringList rows;
    for (const CPlanColorItem& r : parts) {
        if (r.selColor == -1) continue;
        shown.push_back(&r);
        // Without a cardNumber function the card is 0.
        const int card = cardNumber ? cardNumber(r.mapName) : 0;
        // Tabs separate the five columns. The fourth is left empty because it shows the colour
        // itself, as a cell background set further down.
        rows << QStringLiteral("%1\t%2\t%3\t\t%4")
                    .arg(r.partName, r.colorName, r.mapName, r.SubstitutesFor(card));
    }
    const PrintTableLayout table = LayoutPageImageTable(PrintTableHeader(), rows);
    const PrintTableRowLines& header = table.header;
    // One arg call with all nine values replaces the places in a single pass. Chained calls would
    // also replace a "%2" that happened to stand in a software or picture name.
    QString text =
        head.arg(HtmlEscape(softwareName), HtmlEscape(pictureName), QString::number(pictureSize.width()),
                 QString::number(pictureSize.height()), CellHtml(header, 0), CellHtml(header, 1),
                 CellHtml(header, 2), CellHtml(header, 3), CellHtml(header, 4));
    for (size_t i = 0; i < shown.size() && i < table.rows.size(); ++i) {
        const CPlanColorItem& r = *shown[i];
        // Two hex digits for each channel, padded with zero: red 255, green 128, blue 0 gives
        // "#ff8000". Chained arg calls do no harm here, as hex digits never form a new place.
        const QString bg = QStringLiteral("#%1%2%3")
                               .arg(GetRValue(r.selColor), 2, 16, QLatin1Char('0'))
                               .arg(GetGValue(r.selColor), 2, 16, QLatin1Char('0'))
                               .arg(GetBValue(r.selColor), 2, 16, QLatin1Char('0'));
        const PrintTableRowLines& row = table.rows[i];
        // Cell 3 of the laid-out row is passed over; its place is taken by the empty cell with the
        // colour as background.
        text += QStringLiteral(
                    "<tr><td>%1</td><td>%2</td><td>%3</td><td bgcolor=\"%4\"></td><td>%5</td></tr>\r\n")
                    .arg(CellHtml(row, 0), CellHtml(row, 1), CellHtml(row, 2), bg, CellHtml(row, 4));
    }
    const QString home = QString::fromLatin1(kMakerHomePage);
    const QString colours = QString::fromLatin1(kMakerColourPage);
    text += JoinLines({
        QStringLiteral("</table>"),
        QStringLiteral("</td></tr><tr>"),
        QStringLiteral("<td align=\"center\"><br><font size=\"-1\">%1<br>%2</font><br><br>")
            .arg(HtmlEscape(LookupString("IDS_COLORS_REAL")), HtmlEscape(LookupString("IDS_CHECK_COLORS"))),
        QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"33%\" align=\"left\"><a href=\"%1\">%1</a></td>").arg(HtmlEscape(home)),
        QStringLiteral("<td width=\"33%\" align=\"center\"><img src=\"kestora_maailmasi.jpg\" border=\"0\" "
                       "alt=\"\"></td>"),
        QStringLiteral(
            "<td width=\"33%\" align=\"right\"><a href=\"%1\"><img src=\"pigmora.jpg\" border=\"0\" "
            "alt=\"\"></a></td>")
            .arg(HtmlEscape(colours)),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td></tr></table>"),
        QStringLiteral("</body></html>"),
    });
    // The byte order mark comes first, then each UTF-16 unit with its low byte first: "A" becomes
    // 41 00 and the euro sign, U+20AC, becomes AC 20. A character outside the basic plane is two
    // units in the string and goes out as both.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString HtmlCompanionPath(const QString& pagePath, const QString& name) {
    const int slash = pagePath.lastIndexOf(QLatin1Char('/'));
    // A path without a slash has no folder part, so the bare name is the answer.
    return slash < 0 ? name : pagePath.left(slash + 1) + name;
}

QString HtmlPictureName(const QString& pagePath) {
    QString name = pagePath.mid(pagePath.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "House.v2.html" gives "House.v2.jpg". A dot in first place
    // starts no extension, so ".html" gives ".html.jpg".
    if (dot > 0) name.truncate(dot);
    return name + QStringLiteral(".jpg");
}

bool WriteHtmlPrintFiles(const QString& path, const Dib& painted, const QString& softwareName,
                         const std::vector<CPlanColorItem>& parts,
                         const std::function<int(const QString&)>& cardNumber, const QString& languageCode,
                         QString* error) {
    const QSize size = HtmlPictureSize(painted.Width(), painted.Height());
    if (size.isEmpty()) {
        if (error) *error = QStringLiteral("no photograph");
        return false;
    }
    // Each file is written whole through a temporary file, or not at all: a full disk leaves
    // the old file as it was. The page goes last, so a page never refers to a picture that
    // failed.
    QString reason;
    for (const Companion& c : kCompanions) {
        // A help picture that cannot be read is left out, as before; one that reads is written at 85.
        Dib d;
        if (!DecodeJpegFile(CompanionSource(c.source, languageCode), d).ok) continue;
        const QString target = HtmlCompanionPath(path, QString::fromLatin1(c.target));
        QByteArray bytes;
        if (!EncodeJpeg(d, 85, bytes).ok || !WriteFileAtomic(target, bytes, &reason)) {
            SetError(error, target, reason);
            return false;
        }
    }
    const QString pictureName = HtmlPictureName(path);
    const QString picture = HtmlCompanionPath(path, pictureName);
    QByteArray bytes;
    // The photograph is scaled to the same size that HtmlPrintPage writes into the width and
    // height of its img tag.
    if (!EncodeJpeg(painted.Resized(size.width(), size.height()), 85, bytes).ok ||
        !WriteFileAtomic(picture, bytes, &reason)) {
        SetError(error, picture, reason);
        return false;
    }
    if (!WriteFileAtomic(path, HtmlPrintPage(softwareName, pictureName, size, parts, cardNumber), &reason)) {
        SetError(error, path, reason);
        return false;
    }
    return true;
}

SaveKind SaveKindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return SaveKind::Pdf;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) return SaveKind::Html;
    // Any other extension, or none, counts as a picture.
    return SaveKind::Image;
}

QString LowerCaseFileName(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash, lastIndexOf gives -1: the folder part is then empty and the whole path is
    // lower-cased as the name.
    return path.left(slash + 1) + path.mid(slash + 1).toLower();
}

QString WithTypeExtension(const QString& path, const QString& extension) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A path ending in a slash names no file, and an empty extension is what FilterExtension
    // answers for a filter without one; both leave the path as it is.
    if (name.isEmpty() || extension.isEmpty()) return path;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // For "Talo v1.2" the suffix is ".2", which is not the type's own, so the extension is added
    // after it.
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    const bool own = suffix.compare(extension, Qt::CaseInsensitive) == 0 ||
                     (extension.compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0 &&
                      suffix.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0);
    return own ? path : path + extension;
}

QString FilterExtension(const QString& filter) {
    // Letters or digits must follow the dot: "(*.JPG *.jpeg)" gives ".jpg", while "(*.*)" matches
    // nothing.
    static const QRegularExpression re(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = re.match(filter);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QStringList ExportTargetFiles(SaveKind kind, const QString& path, const QString& languageCode) {
    QStringList targets{path};
    if (kind != SaveKind::Html) return targets;
    targets << HtmlCompanionPath(path, HtmlPictureName(path));
    // Only the presence of a source is tested here. One that is there but cannot be decoded is
    // still listed, although WriteHtmlPrintFiles skips it.
    for (const Companion& c : kCompanions)
        if (QFileInfo::exists(CompanionSource(c.source, languageCode)))
            targets << HtmlCompanionPath(path, QString::fromLatin1(c.target));
    // A page named "pigmora.html" has the picture name "pigmora.jpg", which is a companion's name
    // too; it is listed once.
    targets.removeDuplicates();
    return targets;
}

bool ExportNameReadsWhole(const QString& path) {
    return !path.contains(QChar(0));
}

ExportConflicts CheckExportTargets(const QStringList& targets, const QStringList& keep) {
    // Compared as the disk resolves them, so another spelling of the same file (a symbolic
    // link, "..") is the same file.
    QStringList kept;
    for (const QString& k : keep) {
        const QString c = QFileInfo(k).canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist, and such an entry could match
        // no target.
        if (!c.isEmpty()) kept << c;
    }
    QStringList folders;
    for (const char* f : kProgramDataFolders) {
        const QString c = QFileInfo(ProgramPath(QString::fromLatin1(f))).canonicalFilePath();
        // The closing slash keeps the prefix test to whole folder names: a file in "Samples2" does
        // not count as inside "Samples".
        if (!c.isEmpty()) folders << c + QLatin1Char('/');
    }
    ExportConflicts result;
    for (const QString& t : targets) {
        // Refused before the disk is asked: it would answer for another name than the one given.
        if (!ExportNameReadsWhole(t)) {
            result.refused << t;
            continue;
        }
        const QString c = QFileInfo(t).canonicalFilePath();
        if (c.isEmpty()) continue; // not there: nothing is replaced
        const bool own = kept.contains(c) || std::any_of(folders.cbegin(), folders.cend(),
                                                         [&c](const QString& f) { return c.startsWith(f); });
        (own ? result.refused : result.existing) << t;
    }
    return result;
}
