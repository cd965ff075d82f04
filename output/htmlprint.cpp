#include "output/htmlprint.h"

#include "output/printpage.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

namespace {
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

QString JoinLines(std::initializer_list<QString> lines) {
    QString s;
    for (const QString& l : lines)
        s += l + QStringLiteral("\r\n");
    return s;
}

// Reads a help picture and writes it beside the page at quality 85; a picture that cannot be
// read is left out.
void CopyPicture(const QString& source, const QString& target) {
    Dib d;
    if (!DecodeJpegFile(source, d).ok) return;
    SaveAsJpeg(d, target, 85);
}

} // namespace

QSize HtmlPictureSize(int width, int height) {
    if (width <= 0 || height <= 0) return QSize();
    int w = 700;
    int h = int(int64_t(height) * 700 / width);
    if (h > 700) {
        w = int(int64_t(width) * 700 / height);
        h = 700;
    }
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
    QString text =
        head.arg(HtmlEscape(softwareName), HtmlEscape(pictureName), QString::number(pictureSize.width()),
                 QString::number(pictureSize.height()), HtmlEscape(LookupString("IDS_PART")),
                 HtmlEscape(LookupString("IDS_COLOR_CODE")), HtmlEscape(LookupString("IDS_COLOR_GROUP")),
                 HtmlEscape(LookupString("IDS_COLOR")), HtmlEscape(LookupString("IDS_SUBSTITUTES")));
    for (const CPlanColorItem& r : parts) {
        if (r.selColor == -1) continue;
        const QString bg = QStringLiteral("#%1%2%3")
                               .arg(GetRValue(r.selColor), 2, 16, QLatin1Char('0'))
                               .arg(GetGValue(r.selColor), 2, 16, QLatin1Char('0'))
                               .arg(GetBValue(r.selColor), 2, 16, QLatin1Char('0'));
        const int card = cardNumber ? cardNumber(r.mapName) : 0;
        text += QStringLiteral(
                    "<tr><td>%1</td><td>%2</td><td>%3</td><td bgcolor=\"%4\"></td><td>%5</td></tr>\r\n")
                    .arg(HtmlEscape(r.partName), HtmlEscape(r.colorName), HtmlEscape(r.mapName), bg,
                         HtmlEscape(r.SubstitutesFor(card)));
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
    return slash < 0 ? name : pagePath.left(slash + 1) + name;
}

QString HtmlPictureName(const QString& pagePath) {
    QString name = pagePath.mid(pagePath.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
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
    const struct {
        const char* target;
        const char* source;
    } companions[] = {
        {"kestora_logo.jpg", "print4"}, {"kestora_maailmasi.jpg", "print2"}, {"pigmora.jpg", "print3"}};
    for (const auto& c : companions)
        CopyPicture(
            ProgramPath(QStringLiteral("Help/%1_%2.jpg").arg(QString::fromLatin1(c.source), languageCode)),
            HtmlCompanionPath(path, QString::fromLatin1(c.target)));
    const QString pictureName = HtmlPictureName(path);
    SaveAsJpeg(painted.Resized(size.width(), size.height()), HtmlCompanionPath(path, pictureName), 85);

    QSaveFile page(path);
    if (!page.open(QIODevice::WriteOnly)) {
        if (error) *error = page.errorString();
        return false;
    }
    page.write(HtmlPrintPage(softwareName, pictureName, size, parts, cardNumber));
    if (!page.commit()) {
        if (error) *error = page.errorString();
        return false;
    }
    return true;
}

SaveKind SaveKindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return SaveKind::Pdf;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) return SaveKind::Html;
    return SaveKind::Image;
}

QString LowerCaseFileName(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + path.mid(slash + 1).toLower();
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name.lastIndexOf(QLatin1Char('.')) > 0 || extension.isEmpty()) return path;
    return path + extension;
}

QString FilterExtension(const QString& filter) {
    static const QRegularExpression re(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = re.match(filter);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}
