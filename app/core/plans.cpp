#include "app/core/plans.h"

#include "app/core/planfields.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/settings.h"
#include "platform/writefailure.h"
#include "platform/xmlutil.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {
// Plan thumbnails: 120 wide or 100 high, JPEG quality 85.
constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = 100;
constexpr int kThumbQuality = 85;

// Appends the lines of the plan file, already in UTF-8, to one byte array: the
// same bytes as writing each UTF-16 line through a UTF-8 converter, without a
// converted copy of every line.
class PlanWriter {
public:
    explicit PlanWriter(std::string& out) : m_out(out) {}

    void Line(const char* text) {
        m_out.append(text);
        m_out.append("\r\n", 2);
    }
    void Text(int tabs, std::string_view tag, const QString& value) {
        Open(tabs, tag);
        AppendEscaped(value);
        Close(tag);
    }
    void Number(int tabs, std::string_view tag, int32_t value) {
        Open(tabs, tag);
        AppendNumber(value);
        Close(tag);
    }
    // "<p12>" or "</i3>" on a line of its own.
    void NumberedTag(int tabs, bool closing, char letter, int32_t number) {
        Tabs(tabs);
        m_out.append(closing ? "</" : "<");
        m_out.push_back(letter);
        AppendNumber(number);
        m_out.append(">\r\n", 3);
    }

private:
    void Tabs(int tabs) { m_out.append(size_t(tabs), '\t'); }
    void Open(int tabs, std::string_view tag) {
        Tabs(tabs);
        m_out.push_back('<');
        m_out.append(tag);
        m_out.push_back('>');
    }
    void Close(std::string_view tag) {
        m_out.append("</", 2);
        m_out.append(tag);
        m_out.append(">\r\n", 3);
    }
    void AppendNumber(int32_t value) {
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        m_out.append(buf, size_t(r.ptr - buf));
    }
    // &, < and > as entities; text beyond ASCII in UTF-8.
    void AppendEscaped(const QString& text) {
        const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        bool plain = true; // ASCII without a character to escape: copied as it is
        for (qsizetype i = 0; i < n && plain; ++i)
            plain = u[i] < 0x80 && u[i] != '&' && u[i] != '<' && u[i] != '>';
        if (plain) {
            const size_t at = m_out.size();
            m_out.resize(at + size_t(n));
            char* d = m_out.data() + at;
            for (qsizetype i = 0; i < n; ++i)
                d[i] = char(u[i]);
            return;
        }
        AppendEscapedBytes(text.toUtf8());
    }
    void AppendEscapedBytes(const QByteArray& utf8) {
        for (char c : utf8)
            AppendEscapedChar(c);
    }
    void AppendEscapedChar(char c) {
        switch (c) {
        case '&':
            m_out.append("&amp;", 5);
            break;
        case '<':
            m_out.append("&lt;", 4);
            break;
        case '>':
            m_out.append("&gt;", 4);
            break;
        default:
            m_out.push_back(c);
        }
    }
    std::string& m_out;
};

using planfile::kRecordFieldCount;
using planfile::kRecordFields;
using planfile::RecordField;

// The table's rows in a project's file's order.
constexpr std::array<size_t, kRecordFieldCount> kProjectFieldOrder = [] {
    std::array<size_t, kRecordFieldCount> rows{};
    for (size_t i = 0; i < kRecordFieldCount; ++i)
        rows[size_t(kRecordFields[i].projectOrder)] = i;
    return rows;
}();
static_assert(
    [] {
        for (size_t i = 0; i < kRecordFieldCount; ++i)
            if (size_t(kRecordFields[kProjectFieldOrder[i]].projectOrder) != i) return false;
        return true;
    }(),
    "every field has a place of its own in a project's file");

// One row of the table, `Tabs` deep. The row is a template argument, so that each field costs
// what a hand-written call costs: Plans.xml is written whole at every save.
template <size_t Row, int Tabs> void WriteField(PlanWriter& w, const CPlanColorItem& r) {
    constexpr RecordField f = kRecordFields[Row];
    if constexpr (f.kind == RecordField::Number) {
        w.Number(Tabs, f.tag, r.*f.number);
    } else if constexpr (f.kind == RecordField::Text) {
        w.Text(Tabs, f.tag, r.*f.text);
    } else if constexpr (f.kind == RecordField::FirstSubstitutes) {
        w.Text(Tabs, f.tag, r.substitutes[0]);
    } else {
        for (int i = 0, count = std::clamp(r.count, 0, kMaxPartPalettes); i < count; ++i)
            w.Number(Tabs, f.tag, r.palIndex[size_t(i)]);
    }
}

template <size_t... I>
void WriteProgramFields(PlanWriter& w, const CPlanColorItem& r, std::index_sequence<I...>) {
    (WriteField<I, 3>(w, r), ...);
}

template <size_t... I>
void WriteProjectFields(PlanWriter& w, const CPlanColorItem& r, std::index_sequence<I...>) {
    (WriteField<kProjectFieldOrder[I], kRecordFields[kProjectFieldOrder[I]].projectTabs>(w, r), ...);
}

void WriteRecord(PlanWriter& w, const CPlanColorItem& r, PlansFormat format) {
    constexpr auto rows = std::make_index_sequence<kRecordFieldCount>();
    if (format == PlansFormat::ProgramFolder) {
        WriteProgramFields(w, r, rows);
        return;
    }
    w.NumberedTag(3, false, 'i', r.itemId);
    WriteProjectFields(w, r, rows);
    w.NumberedTag(3, true, 'i', r.itemId);
}

// A signed decimal at the start of the text (after blanks), held to the int32 range;
// 0 when the text starts with no number.
int32_t LeadingDecimal(const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        ++s;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1; // held, keeps reading digits
    }
    if (negative) return int32_t(std::max(-v, int64_t(INT32_MIN)));
    return int32_t(std::min(v, int64_t(INT32_MAX)));
}

// The text of a field element. Our own files hold one text node per field; anything
// else is read as the DOM would (all descendant text, trimmed).
QString FieldText(const pugi::xml_node& n) {
    const pugi::xml_node t = n.first_child();
    if (!t) return QString();
    if (t && !t.next_sibling() && t.type() == pugi::node_pcdata) return Utf8(t.value()).trimmed();
    return NodeText(n);
}

int32_t FieldNumber(const pugi::xml_node& n) {
    const pugi::xml_node t = n.first_child();
    if (!t) return 0;
    if (t && !t.next_sibling() && t.type() == pugi::node_pcdata) return LeadingDecimal(t.value());
    return LeadingDecimal(NodeText(n).toUtf8().constData());
}

// The plan id from an element name: every 'p' dropped, then the leading decimal.
int32_t PlanIdOf(const char* name) {
    std::string digits;
    for (const char* c = name; *c; ++c)
        if (*c != 'p') digits += *c;
    return LeadingDecimal(digits.c_str());
}

bool Is(const pugi::xml_node& n, const char* name) {
    return std::strcmp(n.name(), name) == 0;
}

// The table's row of a record's element, or null for an element no field is written as.
const RecordField* FieldOfTag(const char* name) {
    const std::string_view tag(name);
    for (const RecordField& f : kRecordFields)
        if (f.tag == tag) return &f;
    return nullptr;
}

// The fields of a colors element by the writer's table, in whatever order they come; other
// elements are ignored.
void ReadRecord(const pugi::xml_node& colors, CPlanColorItem& r) {
    for (pugi::xml_node n = colors.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const RecordField* f = FieldOfTag(n.name());
        if (!f) continue;
        switch (f->kind) {
        case RecordField::Number:
            r.*f->number = FieldNumber(n);
            break;
        case RecordField::Text:
            r.*f->text = FieldText(n);
            break;
        case RecordField::FirstSubstitutes:
            r.substitutes[0] = FieldText(n);
            break;
        case RecordField::Cards:
            // Further cards than a record holds are ignored.
            if (r.count < kMaxPartPalettes) r.palIndex[size_t(r.count++)] = FieldNumber(n);
            break;
        }
    }
}

PlansLoadResult ReadDocument(const pugi::xml_document& doc, std::vector<CPlanData>& plans) {
    PlansLoadResult result;
    result.status = PlansRead::Loaded;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node p = root.first_child(); p; p = p.next_sibling()) {
        // Only elements are plans: a comment or stray text under the root is not one.
        if (p.type() != pugi::node_element) continue;
        CPlanData& plan = plans.emplace_back();
        plan.listPosition = -1;
        plan.id = PlanIdOf(p.name());
        size_t records = 0;
        for (pugi::xml_node f = p.child("colors"); f; f = f.next_sibling("colors"))
            ++records;
        plan.colors.reserve(records);
        for (pugi::xml_node f = p.first_child(); f; f = f.next_sibling()) {
            if (f.type() != pugi::node_element) continue;
            if (Is(f, "name"))
                plan.name = FieldText(f);
            else if (Is(f, "path"))
                plan.path = FieldText(f);
            else if (Is(f, "colors"))
                ReadRecord(f, plan.colors.emplace_back());
        }
    }
    return result;
}
} // namespace

QByteArray PlansXmlBytes(const std::vector<CPlanData>& plans, PlansFormat format) {
    std::string bytes;
    bytes.reserve(256 + plans.size() * 6000);
    bytes.append("\xEF\xBB\xBF", 3);
    PlanWriter w(bytes);
    w.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.Line("");
    w.Line("<plans>");
    for (const CPlanData& plan : plans) {
        w.NumberedTag(1, false, 'p', plan.id);
        w.Text(2, "name", plan.name);
        if (format == PlansFormat::ProgramFolder)
            w.Text(2, "path", plan.path);
        else
            w.Text(2, "info", WithCrLfLineEnds(plan.info)); // the file's own line ends inside the text too
        for (const CPlanColorItem& r : plan.colors) {
            if (r.selColor == -1) continue;
            w.Line("\t\t<colors>");
            WriteRecord(w, r, format);
            w.Line("\t\t</colors>");
        }
        w.NumberedTag(1, true, 'p', plan.id);
    }
    bytes.append("</plans>");
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString PlansFilePath() {
    return ProgramPath(QStringLiteral("Plans.xml"));
}

PlansLoadResult LoadPlansFromBytes(const QByteArray& bytes, std::vector<CPlanData>& plans) {
    PlansLoadResult result;
    pugi::xml_document doc;
    if (!LoadXmlString(bytes, doc, &result.error)) {
        result.status = PlansRead::Unreadable;
        return result;
    }
    if (!doc.document_element()) {
        result.status = PlansRead::Unreadable;
        result.error = QStringLiteral("No root element");
        return result;
    }
    return ReadDocument(doc, plans);
}

PlansLoadResult LoadPlans(const QString& path, std::vector<CPlanData>& plans) {
    PlansLoadResult result;
    if (!QFileInfo::exists(path)) return result; // Missing
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.status = PlansRead::Unreadable;
        result.error = f.errorString();
        return result;
    }
    return LoadPlansFromBytes(f.readAll(), plans);
}

bool SavePlansFile(const QString& path, const std::vector<CPlanData>& plans, QString* error) {
    return WriteFileAtomic(path, PlansXmlBytes(plans, PlansFormat::ProgramFolder), error);
}

bool SaveProgramPlans(const std::vector<CPlanData>& plans) {
    const QString path = PlansFilePath();
    QString error;
    if (SavePlansFile(path, plans, &error)) return true;
    ReportFileNotWritten(path, error);
    return false;
}

QString DamagedPlansPath(const QString& path, const QDateTime& now) {
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    return aside;
}

bool SetPlansFileAside(const QString& path, const QString& aside, QString* error) {
    // A rename keeps every byte of the damaged file for whoever wants to repair it, and
    // QFile::rename never replaces a file that is already there.
    QFile file(path);
    if (file.rename(aside)) return true;
    if (error) *error = file.errorString();
    return false;
}

int32_t NextFreeId(std::vector<int32_t> ids) {
    int32_t top = 0;
    for (int32_t id : ids)
        top = std::max(top, id);
    if (top < INT32_MAX) return top + 1;
    // The largest id is the largest number there is: the first gap from 1 on, never a wrap
    // into the negative numbers where two new ids would be the same.
    std::sort(ids.begin(), ids.end());
    int32_t next = 1;
    for (int32_t id : ids) {
        if (id < next) continue;
        if (id > next) break;
        if (next == INT32_MAX) return 0;
        ++next;
    }
    return next;
}

int32_t NextPlanId(const std::vector<CPlanData>& plans) {
    std::vector<int32_t> ids;
    ids.reserve(plans.size());
    for (const CPlanData& p : plans)
        ids.push_back(p.id);
    return NextFreeId(std::move(ids));
}

CPlanData MakePlan(const std::vector<CPlanData>& plans, const QString& name, const QString& photoPath,
                   const std::vector<CPlanColorItem>& parts, const PaletteIndexLookup& paletteIndex) {
    CPlanData plan;
    plan.name = name;
    plan.path = photoPath;
    plan.id = NextPlanId(plans);
    plan.listPosition = -1;
    // The card number of each card name is asked for once.
    QHash<QString, int32_t> cards;
    for (const CPlanColorItem& r : parts) {
        if (r.selColor == -1) continue;
        CPlanColorItem& saved = plan.colors.emplace_back(r);
        auto it = cards.constFind(r.mapName);
        if (it == cards.constEnd()) it = cards.insert(r.mapName, paletteIndex ? paletteIndex(r.mapName) : 0);
        saved.substitutes[0] = r.SubstitutesFor(*it);
    }
    return plan;
}

QString PlanThumbnailPath(const QString& photoPath, int32_t id) {
    QString base = photoPath;
    if (base.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) base.chop(4);
    return QStringLiteral("%1_%2.tbn").arg(base).arg(id);
}

QString LocatePlanFile(const QString& storedPath, const QString& programFolder) {
    if (storedPath.isEmpty()) return QString();
    // A path no file can have: one the system would read only up to a NUL, or one longer than
    // any path can be.
    if (storedPath.contains(QChar(0)) || QFile::encodeName(storedPath).size() >= PATH_MAX) return QString();
    const QString stored = ResolvePathCase(storedPath);
    if (FileExists(stored)) return stored;
    const QStringList parts = storedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only tails that stay below the program folder: no "." or ".." among them.
    int first = int(parts.size());
    while (first > 0 && parts[first - 1] != QLatin1String(".") && parts[first - 1] != QLatin1String(".."))
        --first;
    // Each tail is walked only as far as the folders it reaches, not split and joined again:
    // the search costs about the path's length, not its square.
    for (int i = first; i < parts.size(); ++i) {
        const QString candidate = ResolvePartsBelow(programFolder, parts, i);
        if (!candidate.isEmpty() && FileExists(candidate)) return candidate;
    }
    return QString();
}

QSize PlanThumbnailSize(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    int64_t w = kThumbWidth;
    int64_t h = int64_t(height) * kThumbWidth / width;
    if (h > kThumbHeight) {
        h = kThumbHeight;
        w = int64_t(width) * kThumbHeight / height;
    }
    return QSize(int(std::max<int64_t>(w, 1)), int(std::max<int64_t>(h, 1)));
}

bool WritePlanThumbnail(const Dib& image, const QString& path) {
    const QSize size = PlanThumbnailSize(image.Width(), image.Height());
    if (size.isEmpty()) return false;
    QByteArray jpeg;
    const JpegResult encoded = EncodeJpeg(image.Resized(size.width(), size.height()), kThumbQuality, jpeg);
    QString error;
    if (encoded.ok && WriteFileAtomic(path, jpeg, &error)) return true;
    ReportFileNotWritten(path, encoded.ok ? error : encoded.error);
    return false;
}

void CopyPlanPainting(CPlanColorItem& part, const CPlanColorItem& saved) {
    part.selColor = saved.selColor;
    part.baseColor = saved.baseColor;
    part.baseColorName = saved.baseColorName;
    part.baseMapName = saved.baseMapName;
    part.topColor = saved.topColor;
    part.topColorName = saved.topColorName;
    part.topMapName = saved.topMapName;
    part.kuvioIndex = saved.kuvioIndex;
    part.brighness = saved.brighness;
    part.colorName = saved.colorName;
    part.mapName = saved.mapName;
}

const CPlanColorItem* FindPlanRecord(const CPlanData& plan, int32_t maskColor) {
    for (const CPlanColorItem& r : plan.colors)
        if (r.maskColor == maskColor) return &r;
    return nullptr;
}
