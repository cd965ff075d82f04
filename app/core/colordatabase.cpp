/*
 * Reads the colour database, an XML document kept in memory, and turns it into list rows, sample
 * tiles and part records. OpenDatabase loads the document and runs GetSettings before
 * LoadCategories, because the settings may change the firm name by which later walks find their
 * element. Members carry the state between calls: SelectCategoryRow sets the numbers the sample
 * walks filter on, LoadParts fills the records FillPaletteList needs, and ShowPalette keeps the
 * file name GetComboColor reads. An XmlError raised in a walk is caught by the reader that began
 * it, which shows a notice and keeps what was gathered.
 */
#include "app/core/colordatabase.h"

#include "app/core/fileservices.h"
#include "platform/files.h"
#include "platform/openexternal.h"
#include "platform/picturefile.h"
#include "platform/report.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/xmlutil.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr ColorRef kNoticeBackground = 0xD1D1D1;
constexpr int kTileGrid = 132;
constexpr int kTileMargin = 10;
constexpr int kFirstTileId = 1186;

// Looks of the rows (colours R | G << 8 | B << 16).
constexpr ColorRef kSelection = 0x646464;

// Null, text and comment nodes have an empty name in pugixml, so they fail against a non-empty
// name and the walks can test a child without looking at its type first.
bool Is(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// The reader's notice: "<reader>: <database error text> <message>".
void DatabaseNotice(const QString& reader, const QString& message) {
    ShowNotice(QStringLiteral("%1: %2 %3").arg(reader, LookupString("IDS_DATABASE_ERROR"), message),
               kNoticeBackground);
}

void PaletteLoadNotice(const QString& reader) {
    ShowNotice(QStringLiteral("%1: %2").arg(reader, LookupString("IDS_PALETTE_ERROR")), kNoticeBackground);
}

// Ends the current walk at once. The reader that catches the XmlError turns the message into a
// notice, so this may be called only below such a try block.
[[noreturn]] void Fail(const QString& message) {
    throw XmlError(message);
}

// Walks start through this check so that a database that was never opened gives a notice. A loop
// over an empty node would just end and look like an empty database.
pugi::xml_node RequireRoot(const pugi::xml_node& root) {
    if (!root) Fail(QStringLiteral("Invalid pointer: no colour database is open."));
    return root;
}

// A required attribute: its absence is an error of the reader.
QString RequireAttribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        Fail(QStringLiteral("Invalid pointer: attribute %1 missing in element %2.")
                 .arg(Utf8(name), NodeName(node)));
    return Utf8(a.value());
}

int RequireByte(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) RequireAttribute(node, name); // throws
    // The mask keeps a value inside its own channel when the three are packed into one number: 256
    // becomes 0 and -1 becomes 255.
    return CColorDatabase::ParseDecimal(a.value()) & 0xFF;
}

ColorRef RequireRgb(const pugi::xml_node& node, const char* r, const char* g, const char* b) {
    // Separate statements fix the order of reading, which C++ leaves open for function arguments.
    // With the first two attributes both missing, the notice names the first. The values 16, 32
    // and 48 pack to 0x302010.
    const int rv = RequireByte(node, r);
    const int gv = RequireByte(node, g);
    const int bv = RequireByte(node, b);
    return MakeRgb(rv, gv, bv);
}

// Loads a palette file named by the database. Only plain names in the DataBase folder are read.
bool LoadPaletteDocument(const QString& fileName, pugi::xml_document& doc) {
    if (!IsPlainFileName(fileName)) return false;
    // A document without a root element counts as not loaded, so after true the callers can walk
    // document_element without another check.
    return LoadXmlFile(DataBasePath(fileName), doc) && doc.document_element();
}

bool IsWebOrMailAddress(const QString& address) {
    // Strict parsing refuses malformed text that QUrl's tolerant default would try to repair.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !address.trimmed().isEmpty() && IsOpenableUrl(url, false);
}

// Loads a logo into `target` unless the same unchanged file is already there (the firm's logo 1
// is usually the language logo that was just loaded). A file that does not load keeps the old picture.
void LoadLogo(const QString& path, QImage& target, QString& loadedKey) {
    const QFileInfo info(path);
    // The key joins path, size and modification time in milliseconds, so a picture replaced under
    // the same name is read again although its path is unchanged.
    const QString key = path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (!target.isNull() && key == loadedKey) return;
    const QImage logo = ReadPictureFile(path);
    if (logo.isNull()) return;
    // Picture and key change together, and only after a good read. A file that failed is therefore
    // tried again on the next call, and the key still describes the picture that is kept.
    target = logo;
    loadedKey = key;
}

} // namespace

CColorDatabase::CColorDatabase()
    : m_logoLink(QStringLiteral("https://survey.example.invalid/pintavo")),
      m_windowIconPath(ResourcePath("ico", 128)) {
    // The language command and the title get values here so that they can be read before a
    // database is open. OpenDatabase sets both again from the selected language and the firm name.
    m_languageCommandId = LanguageForSetting(9).commandId;
    m_windowTitle = m_firmName;
}

CColorDatabase::~CColorDatabase() = default;

// ---------------------------------------------------------------------------------------------
// Small helpers

int CColorDatabase::ParseDecimal(const char* text) {
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is not a digit. So " -12abc" gives -12, while "abc", a lone sign and null give 0; a caller
    // cannot tell these from a real zero.
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // The cap is one above INT_MAX because the sign is applied later: -2147483648 must come
        // out exact, while 2147483648 is cut to INT_MAX below. Capping at each digit also keeps a
        // very long number from overflowing long long.
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1; // saturate like strtol
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

int CColorDatabase::ParseDecimal(const QString& text) {
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid throughout the call.
    return ParseDecimal(text.toLatin1().constData());
}

int CColorDatabase::ParseVersion(const QString& text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    // from_chars accepts a minus but no plus, so a leading plus is stepped over by hand.
    if (p < end && *p == '+') ++p;
    double value = 0.0;
    // from_chars is locale-independent: "1.25" is one and a quarter whatever the user's locale.
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    // The finite test is needed because from_chars also reads the words inf and nan without an
    // error. Text after the number is ignored, so "1.25 beta" still counts as 1.25.
    if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    // Rounding repairs the binary fraction: 1.005 times 1000 lands just below 1005, and a plain
    // cast would cut it to 1004.
    const double scaled = std::round(value * 1000.0);
    // Converting a double outside the range of int is undefined, so the test comes before the
    // cast. It also catches a product that became infinite.
    if (!(scaled >= double(INT_MIN) && scaled <= double(INT_MAX))) return 0;
    return int(scaled);
}

int CColorDatabase::CardNumber(const char* elementName) {
    // The number starts after three leading characters, whatever they are: "xyz12" gives 12. A
    // shorter name, or one without digits there, gives 0, which CardElement and LocateColor treat
    // as no card.
    if (!elementName || std::strlen(elementName) < 4) return 0;
    return ParseDecimal(elementName + 3);
}

QString CColorDatabase::GetAttributeValue(const pugi::xml_node& node, const char* name) {
    // Unlike RequireAttribute this does not throw: a missing attribute brings a notice and an
    // empty string, and the caller's walk goes on. A null or non-element node gives the empty
    // string without a notice.
    if (!node || node.type() != pugi::node_element) return QString();
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        DatabaseNotice(QStringLiteral("GetAttributeValue"),
                       QStringLiteral("Invalid pointer: attribute %1 missing in element %2.")
                           .arg(Utf8(name), NodeName(node)));
        return QString();
    }
    return Utf8(a.value());
}

int CColorDatabase::PathExists(const QString& path) {
    // ProgramFile answers a refused name with an empty string, which counts here as a file that
    // does not exist.
    return !path.isEmpty() && QFileInfo::exists(path) ? 1 : 0;
}

QString CColorDatabase::ProgramFile(const QString& relative) {
    QString rel = relative.trimmed();
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes are already slashes at this point, so one test covers both kinds of rooted path,
    // and a colon in second place marks a drive letter.
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || (rel.size() >= 2 && rel[1] == QLatin1Char(':')))
        return QString();
    const QString folder = QDir::cleanPath(GetProgramFolder());
    // Dots are folded before the prefix test, so the test sees the final place. With folder
    // /opt/prog, Help/../a.jpg becomes /opt/prog/a.jpg and passes. ../prog2/a.jpg becomes
    // /opt/prog2/a.jpg and fails, because the prefix ends in a slash.
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + rel);
    // Names from a downloaded database must not reach outside the program folder.
    if (!path.startsWith(folder + QLatin1Char('/'))) return QString();
    return ResolvePathCase(path);
}

void CColorDatabase::SetLogoLink(const QString& address) {
    // An address that does not qualify is dropped without a notice and the earlier link stays in
    // use.
    if (IsWebOrMailAddress(address)) m_logoLink = address;
}

pugi::xml_node CColorDatabase::FirmElement() const {
    if (!m_root) return {};
    // The bytes need a named variable, as the lookup takes a bare pointer into them. child gives
    // the first element of that name, or an empty node when the database has none for this firm.
    const QByteArray firm = m_firmName.toUtf8();
    return m_root.child(firm.constData());
}

// ---------------------------------------------------------------------------------------------
// Opening, versions, settings

bool CColorDatabase::OpenDatabase() {
    const LanguageInfo& language = LanguageForSetting(SelectedLanguageSetting());
    m_languageCode = QString::fromLatin1(language.code);
    m_languageCommandId = language.commandId;
    m_windowTitle = m_firmName;

    if (m_firmName == QLatin1String("Kestora")) {
        // These pictures load ahead of GetSettings, where ReadFirm may replace logo 1 with the one
        // the database names.
        LoadLogo(ResolvePathCase(ProgramPath(QStringLiteral("Help/logo1_%1.jpg").arg(m_languageCode))),
                 m_logo1, m_logo1Key);
        LoadLogo(ResolvePathCase(ProgramPath(QStringLiteral("Help/logo2_%1.jpg").arg(m_languageCode))),
                 m_logo2, m_logo2Key);
    }

    // Load into a new document and swap only on success: a failed load keeps the old one whole.
    auto doc = std::make_unique<pugi::xml_document>();
    const QString path = DataBasePath(QStringLiteral("Kantavo_%1.xml").arg(m_languageCode));
    if (!LoadXmlFile(path, *doc) || !doc->document_element()) {
        ProgramMessageBox(LookupString("IDS_DATABASE_ERROR") + QLatin1Char('\n') + path, nullptr,
                          MB_ICONEXCLAMATION);
        // The second file replaces the document alone: m_languageCode and m_languageCommandId keep
        // the chosen language. When this load fails too, the return comes before the swap, so
        // m_doc and m_root still belong together.
        if (!LoadXmlFile(DataBasePath(QStringLiteral("Kantavo_eng.xml")), *doc) || !doc->document_element())
            return false;
    }
    // m_root is a handle into the memory of m_doc. The move frees the old document, so the root
    // must be taken anew before anything walks it, and nodes copied from the old document are no
    // longer valid.
    m_doc = std::move(doc);
    m_root = m_doc->document_element();

    GetVersions();
    GetSettings();
    LoadCategories();
    return true;
}

int CColorDatabase::GetVersions() {
    try {
        // An absent element leaves its version member as it was, and the walk still returns 1; 0
        // is returned after an XmlError, such as the one for a database that is not open. A text
        // of 1.25 is stored as 1250.
        for (pugi::xml_node n = RequireRoot(m_root).first_child(); n; n = n.next_sibling()) {
            if (!Is(n, "versions")) continue;
            for (pugi::xml_node v = n.first_child(); v; v = v.next_sibling()) {
                if (Is(v, "software"))
                    m_programVersion = ParseVersion(NodeText(v));
                else if (Is(v, "database"))
                    m_databaseVersion = ParseVersion(NodeText(v));
                else if (Is(v, "help"))
                    m_helpVersion = ParseVersion(NodeText(v));
            }
            break; // only the first versions element counts
        }
        return 1;
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("GetVersions"), e.Message());
        return 0;
    }
}

void CColorDatabase::ReadFirm(const pugi::xml_node& f, bool& chosen) {
    // Children take effect in document order. A missing logo1 file ends the reading with chosen
    // still false, while elements that stood before it have already taken effect.
    for (pugi::xml_node c = f.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "logo1")) {
            const QString path = ProgramFile(GetAttributeValue(c, "name"));
            if (!PathExists(path)) return; // this firm cannot be shown; the next one is tried
            LoadLogo(path, m_logo1, m_logo1Key);
            m_firmName = GetAttributeValue(f, "name");
            m_windowTitle = m_firmName;
            // The capital letter goes into the title alone. m_firmName keeps its spelling because
            // the walks compare it with element names, and that comparison is case-sensitive.
            if (!m_windowTitle.isEmpty()) m_windowTitle[0] = m_windowTitle[0].toUpper();
            chosen = true;
            SetLogoLink(NodeText(c));
        } else if (Is(c, "logo3")) {
            const QString path = ProgramFile(GetAttributeValue(c, "name"));
            if (PathExists(path)) LoadLogo(path, m_logo3, m_logo3Key);
        } else if (Is(c, "app_icon")) {
            const QString path = ProgramFile(NodeText(c));
            // Image and path are kept in step: when the name is refused or the picture cannot be
            // read, the image is null and the path goes back to the program's own icon.
            m_windowIcon = path.isEmpty() ? QImage() : ReadPictureFile(path);
            m_windowIconPath = !m_windowIcon.isNull() ? path : ResourcePath("ico", 128);
        } else if (Is(c, "software_name")) {
            m_softwareName = NodeText(c);
        }
    }
}

int CColorDatabase::GetSettings() {
    // Set before the walk so that a database without a software_name gets the text in the user's
    // language and not the name left by an earlier database.
    m_softwareName = LookupString("IDS_SOFTWARE_NAME");
    try {
        bool chosen = false;
        for (pugi::xml_node n = RequireRoot(m_root).first_child(); n; n = n.next_sibling()) {
            if (Is(n, "settings")) {
                for (pugi::xml_node s = n.first_child(); s; s = s.next_sibling()) {
                    if (Is(s, "serverip"))
                        m_serverAddress = NodeText(s);
                    else if (Is(s, "serverport"))
                        m_serverPort = ParseDecimal(NodeText(s));
                    else if (Is(s, "feedback")) {
                        // Opened on a click: only web and mail addresses are taken.
                        const QString address = NodeText(s);
                        // An address that does not qualify leaves the earlier one in place.
                        if (IsWebOrMailAddress(address)) m_feedback = address;
                    }
                }
            } else if (Is(n, "firmat")) {
                // The first firm that ReadFirm accepts wins. The flag is declared outside the
                // outer loop, so a later firmat element cannot replace that choice.
                for (pugi::xml_node f = n.first_child(); f && !chosen; f = f.next_sibling())
                    if (Is(f, "f")) ReadFirm(f, chosen);
            }
        }
        return 1;
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("GetSettings"), e.Message());
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Categories and samples

const std::vector<CColorListRow>& CColorDatabase::LoadCategories() {
    // The rows live in a member and a reference is returned, so the next call changes what a
    // caller still holds. After an XmlError the list contains the rows read up to then.
    m_categoryRows.clear();
    try {
        const QByteArray firm = m_firmName.toUtf8();
        for (pugi::xml_node n = RequireRoot(m_root).first_child(); n; n = n.next_sibling()) {
            if (!Is(n, firm.constData())) continue;
            const pugi::xml_node cat = n.child("cat");
            if (!cat) continue;
            int m = 0;
            for (pugi::xml_node main : cat.children()) {
                if (main.type() != pugi::node_element) continue;
                CColorListRow row;
                row.text = GetAttributeValue(main, "name");
                row.textColor = 0x000000;
                row.background = 0xE6E6E6;
                row.selectionColor = kSelection;
                row.selectedTextColor = 0x808080;
                // Main rows count from 0 here and sub rows carry -1. SelectCategoryRow and
                // SelectedCategoryRow tell the two kinds apart by this value alone, so a sub row
                // must not be given an image index of its own.
                row.imageIndex = m++;
                m_categoryRows.push_back(row);
                for (pugi::xml_node sub : main.children()) {
                    if (sub.type() != pugi::node_element) continue;
                    CColorListRow subRow;
                    subRow.text = NodeText(sub);
                    subRow.textColor = 0x404040;
                    subRow.background = 0xE6E6E6;
                    subRow.selectionColor = kSelection;
                    subRow.selectedTextColor = 0x808080;
                    subRow.imageIndex = -1;
                    m_categoryRows.push_back(subRow);
                }
            }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("LoadCategories"), e.Message());
    }
    return m_categoryRows;
}

void CColorDatabase::SelectCategoryRow(int row) {
    if (row < 0 || row >= int(m_categoryRows.size())) return;
    // Counts from the top to turn a flat row into two numbers. For the rows main, sub, sub, main,
    // row 2 gives main 1 and sub 2, and row 3 gives main 2 and sub 0. Sub 0 stands for the main
    // row itself, and WalkSamples then takes samples of every sub number.
    int main = 0, sub = 0;
    for (int i = 0; i <= row; ++i) {
        if (m_categoryRows[size_t(i)].imageIndex != -1) {
            ++main;
            sub = 0;
        } else {
            ++sub;
        }
    }
    m_selMain = main;
    m_selSub = sub;
}

std::vector<CColorDatabase::SampleRecord> CColorDatabase::WalkSamples(const QString& reader,
                                                                      bool subPerChild) {
    std::vector<SampleRecord> out;
    try {
        const QByteArray firm = m_firmName.toUtf8();
        for (pugi::xml_node n = RequireRoot(m_root).first_child(); n; n = n.next_sibling()) {
            if (!Is(n, firm.constData())) continue;
            const pugi::xml_node samples = n.child("samples");
            for (pugi::xml_node entry : samples.children()) {
                if (entry.type() != pugi::node_element) continue;
                // A missing main attribute reads as 0, which matches no row picked through
                // SelectCategoryRow, because main rows count from 1 there.
                if (ParseDecimal(GetAttributeValue(entry, "main")) != m_selMain) continue;
                // Both modes keep the same samples and differ in when sub is read. Here it is read
                // once for an entry; with subPerChild it is read again for each child, so a
                // missing attribute then brings one notice per child.
                if (!subPerChild && m_selSub != 0 &&
                    ParseDecimal(GetAttributeValue(entry, "sub")) != m_selSub)
                    continue;
                // One tile and one image entry per sample: a second path child adds nothing, and a
                // sample without a usable path is left out of both, so tiles never shift.
                SampleRecord rec;
                bool hasPath = false;
                for (pugi::xml_node c : entry.children()) {
                    if (subPerChild && m_selSub != 0 &&
                        ParseDecimal(GetAttributeValue(entry, "sub")) != m_selSub)
                        continue;
                    if (Is(c, "path")) {
                        if (hasPath) continue;
                        const QString file = NodeText(c);
                        // The first path decides. If it is not a plain file name the loop ends
                        // with hasPath still false, and the sample is dropped even when another
                        // path follows.
                        if (!IsPlainFileName(file)) break;
                        rec.fileName = file;
                        hasPath = true;
                    } else if (Is(c, "name")) {
                        // A name or description counts only after an accepted path, so the order
                        // of the children in the database matters. With several of them the last
                        // one stays.
                        if (hasPath) rec.name = NodeText(c);
                    } else if (Is(c, "desc")) {
                        if (hasPath) rec.desc = NodeText(c);
                    }
                }
                if (hasPath) out.push_back(rec);
            }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(reader, e.Message());
    }
    return out;
}

std::vector<CSampleTile> CColorDatabase::SampleCaptions() {
    std::vector<CSampleTile> out;
    // The same walk and mode as in LoadSampleThumbs, so an index here means the same sample as a
    // tile index there. Unlike that method, this one leaves m_imageEntries untouched.
    for (const SampleRecord& s : WalkSamples(QStringLiteral("LoadSampleThumbs"), true)) {
        CSampleTile tile;
        tile.index = int(out.size());
        tile.fileName = s.fileName;
        tile.name = s.name;
        tile.desc = s.desc;
        out.push_back(tile);
    }
    return out;
}

int CColorDatabase::SelectedCategoryRow() const {
    // The inverse of SelectCategoryRow: main rows count 1, 2, ...; sub rows count from 1 under theirs.
    int main = 0, sub = 0;
    for (int i = 0; i < int(m_categoryRows.size()); ++i) {
        if (m_categoryRows[size_t(i)].imageIndex != -1) {
            ++main;
            sub = 0;
        } else {
            ++sub;
        }
        // The first row is a main row and already counts as 1, so a selection of 0 and 0 matches
        // nothing and gives -1, as does a selection whose rows are gone after a reload.
        if (main == m_selMain && sub == m_selSub) return i;
    }
    return -1;
}

CSampleThumbs CColorDatabase::LoadSampleThumbs(int stripClientWidth) {
    CSampleThumbs result;
    result.columns = stripClientWidth / kTileGrid;
    // A strip of 400 pixels holds 400 / 132 = 3 columns. One narrower than a cell would give 0,
    // and the remainder taken below would then divide by zero.
    if (result.columns < 1) result.columns = 1;
    const std::vector<SampleRecord> samples = WalkSamples(QStringLiteral("LoadSampleThumbs"), true);
    const QString folder = ProgramPath(QStringLiteral("Samples"));
    m_imageEntries.clear();
    int n = 0, column = 0, row = 0;
    for (const SampleRecord& s : samples) {
        CSampleTile tile;
        tile.index = n;
        tile.controlId = kFirstTileId + n;
        // QRect takes both corners as inside the rectangle, hence the -1. The tile in column 1
        // runs from x = 142 to 263, which is 122 pixels, and leaves the margin at its left and
        // top.
        tile.rect = QRect(QPoint(column * kTileGrid + kTileMargin, row * kTileGrid + kTileMargin),
                          QPoint((column + 1) * kTileGrid - 1, (row + 1) * kTileGrid - 1));
        tile.photoPath = folder + QLatin1Char('/') + s.fileName;
        tile.fileName = s.fileName;
        tile.name = s.name;
        tile.desc = s.desc;
        result.tiles.push_back(tile);
        // Image ids count from 1 while tile indexes count from 0, so the tile with index 4 belongs
        // to the entry with id 5. Both lists grow together in this loop, which keeps that relation
        // true.
        m_imageEntries.push_back(CImageEntry{n + 1, tile.photoPath});
        ++n;
        if (n % result.columns == 0) {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    // A column of 0 means that the last row was filled and is already counted in row. With 3
    // columns, 6 tiles end at row 2, column 0 and need 2 * 132 + 10 = 274 pixels; 7 tiles end at
    // row 2, column 1 and need 406.
    result.scrollSize =
        QSize(result.columns * kTileGrid + kTileMargin,
              column == 0 ? row * kTileGrid + kTileMargin : row * kTileGrid + kTileGrid + kTileMargin);
    return result;
}

const std::vector<CImageEntry>& CColorDatabase::LoadSampleImages() {
    // This is the same list that LoadSampleThumbs fills, so each of the two calls replaces the
    // other's entries. Ids start at 1 again, and pointers obtained from ImageEntryById must not be
    // used after it.
    m_imageEntries.clear();
    const std::vector<SampleRecord> samples = WalkSamples(QStringLiteral("LoadSampleImages"), false);
    const QString folder = ProgramPath(QStringLiteral("Samples"));
    for (const SampleRecord& s : samples)
        m_imageEntries.push_back(
            CImageEntry{int32_t(m_imageEntries.size() + 1), folder + QLatin1Char('/') + s.fileName});
    return m_imageEntries;
}

const CImageEntry* CColorDatabase::ImageEntryById(int id) const {
    // The result points into the vector and is valid until the entries are next loaded. An unknown
    // id gives null.
    for (const CImageEntry& e : m_imageEntries)
        if (e.id == id) return &e;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Parts and palettes

std::vector<CColorListRow> CColorDatabase::LoadParts(std::vector<CMaskPart>& maskParts) {
    std::vector<CColorListRow> rows;
    // The old records go before the database is read, so after an XmlError the records hold the
    // parts of this load alone, in step with the returned rows.
    ClearPartRecords();
    int row = 0;
    try {
        const pugi::xml_node parts = RequireRoot(m_root).child("parts");
        if (!parts) Fail(QStringLiteral("Invalid pointer: element parts missing."));
        for (pugi::xml_node group : parts.children()) {
            const bool indoor = Is(group, "indoor");
            if (!indoor && !Is(group, "outdoor")) continue;
            for (pugi::xml_node part : group.children()) {
                if (part.type() != pugi::node_element) continue;
                // The colour is read for every part, matched or not, so one without a full R, G
                // and B ends the whole load with a notice. Rows finished before it are still
                // returned.
                const ColorRef key = RequireRgb(part, "R", "G", "B");
                // The loop goes on after a match: two mask parts of the same colour get a row and
                // a record each. A database part whose colour is in no mask part gives no row.
                for (CMaskPart& mp : maskParts) {
                    if (mp.maskColor != key) continue;
                    const QString name = RequireAttribute(part, "name");
                    // One number ties three things together: the mask part's listIndex, the
                    // position of the row and the record's index. FillPaletteList later finds the
                    // record by it, so the counter may advance only once all three are stored.
                    mp.listIndex = row;
                    CColorListRow r;
                    r.text = name;
                    r.textColor = 0x000000;
                    r.background = 0xC8D0D4;
                    r.selectionColor = kSelection;
                    r.selectedTextColor = 0x1E1E1E;
                    r.maskColor = key;
                    rows.push_back(r);

                    CPlanColorItem item;
                    item.partName = name;
                    item.maskColor = key;
                    item.selColor = -1;
                    item.brighness = 0;
                    item.index = row;
                    for (pugi::xml_node c = part.child("c"); c; c = c.next_sibling("c")) {
                        item.AddPalette(ParseDecimal(NodeText(c)), GetAttributeValue(c, "t"));
                        // The test follows the add, so the message appears as soon as the record
                        // is full, and the remaining c elements of this part are not read.
                        if (item.count == kMaxPartPalettes) {
                            ProgramMessageBox(QStringLiteral("Maximum amount of palettes loaded (%1).")
                                                  .arg(kMaxPartPalettes),
                                              nullptr, MB_ICONEXCLAMATION);
                            break;
                        }
                    }
                    m_partRecords.push_back(item);
                    ++row;
                    // The last matched part decides the group for the whole list: 2 for indoor, 1
                    // for outdoor. WalkPaletteCards compares this number with the type of a
                    // combination card.
                    m_partGroup = indoor ? 2 : 1;
                }
            }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("LoadParts"), e.Message());
    }
    return rows;
}

const CPaletteEntry* CColorDatabase::PaletteEntryForRow(int row) const {
    // The result points into m_paletteEntries, which FillPaletteList clears, so a caller must copy
    // what it needs before the list is filled again.
    for (const CPaletteEntry& e : m_paletteEntries)
        if (e.comboIndex == row) return &e;
    return nullptr;
}

void CColorDatabase::WalkPaletteCards(const CPlanColorItem* part, bool combination, CPaletteListFill& fill,
                                      const QString& rememberedFile) {
    const bool showAll = GetSettingInt(QStringLiteral("ShowAllPalettes"), 0) == 1;
    const QByteArray firm = m_firmName.toUtf8();
    for (pugi::xml_node n = RequireRoot(m_root).first_child(); n; n = n.next_sibling()) {
        if (!Is(n, firm.constData())) continue;
        const pugi::xml_node cards = n.child(combination ? "combipalettes" : "palettes");
        for (pugi::xml_node card : cards.children()) {
            if (card.type() != pugi::node_element) continue;
            bool offered = showAll;
            QString file;
            if (combination) {
                const pugi::xml_node colors = card.child("colors");
                if (!colors)
                    Fail(
                        QStringLiteral("Invalid pointer: element colors missing in %1.").arg(NodeName(card)));
                file = NodeText(colors);
                const pugi::xml_node typeNode = card.child("type");
                const int type = typeNode ? ParseDecimal(NodeText(typeNode)) : 0;
                // A missing type reads as 0 and fits everywhere. Otherwise the number is compared
                // with the selected main category in mode 0 and with the part group in mode 1. In
                // mode 1 with an indoor part, for example, types 0 and 2 are offered.
                offered = offered || type == 0 || (m_imageBrowserMode == 0 && type == m_selMain) ||
                          (m_imageBrowserMode == 1 && type == m_partGroup);
            } else {
                const int number = CardNumber(card.name());
                pugi::xml_node colors;
                // With several colors elements the last one names the file, as in ReadCardRows.
                // Both must choose alike, or LocateColor would search another file than the list
                // shows.
                for (pugi::xml_node c = card.child("colors"); c; c = c.next_sibling("colors"))
                    colors = c;
                if (!colors)
                    Fail(
                        QStringLiteral("Invalid pointer: element colors missing in %1.").arg(NodeName(card)));
                file = NodeText(colors);
                offered = offered || (part && part->OffersPalette(number));
            }
            if (!offered) continue;
            // Taken before either list grows, so it is the index the new row will get. The entry
            // stores it as comboIndex, by which PaletteEntryForRow finds the file for a row again.
            const int row = int(fill.rows.size());
            m_paletteEntries.push_back(CPaletteEntry{file, row});
            CColorListRow r;
            r.text = GetAttributeValue(card, "name");
            fill.rows.push_back(r);
            // A null name means that nothing was selected before. The test on selectRow makes the
            // first card with the remembered file win when several cards share it.
            if (fill.selectRow < 0 && !rememberedFile.isNull() && file == rememberedFile)
                fill.selectRow = row;
        }
    }
}

CPaletteListFill CColorDatabase::FillPaletteList(int selectedPartRow, int selectedPaletteRow,
                                                 bool combination) {
    CPaletteListFill fill;
    // Without part records the present palette entries stay as they are, because the return comes
    // before they are cleared.
    if (m_partRecords.empty()) return fill;
    const CPlanColorItem* part = nullptr;
    for (const CPlanColorItem& r : m_partRecords)
        if (r.index == selectedPartRow) {
            part = &r;
            break;
        }
    const bool matched = part != nullptr;
    // When no record belongs to the row, the last one still decides which cards are offered. Its
    // pattern is not restored, which is why matched was noted before this line.
    if (!part) part = &m_partRecords.back();
    if (!combination && matched && part->HasPattern()) {
        fill.restorePattern = true;
        fill.kuvioIndex = part->kuvioIndex;
        fill.baseColor = part->baseColor;
        fill.topColor = part->topColor;
    }
    QString remembered;
    // The selected file name must be copied before m_paletteEntries is cleared, because the
    // pointer leads into that vector. A null name is replaced since null tells the walk that there
    // was no selection.
    if (const CPaletteEntry* e = PaletteEntryForRow(selectedPaletteRow)) {
        remembered = e->fileName;
        if (remembered.isNull()) remembered = QLatin1String("");
    }
    // The part is copied: the walk must not read a record that a caller could change meanwhile.
    const CPlanColorItem partCopy = *part;
    m_paletteEntries.clear();
    fill.changed = true;
    try {
        WalkPaletteCards(&partCopy, combination, fill, remembered);
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("LoadPalette"), e.Message());
    }
    // The walk sets selectRow when the earlier file is offered again, and the colour list can then
    // stay. Otherwise the first row is selected, or -1 for an empty list, and the colours have to
    // be loaded anew.
    if (fill.selectRow >= 0) {
        fill.keepColorList = true;
    } else {
        fill.selectRow = fill.rows.empty() ? -1 : 0;
        fill.keepColorList = false;
    }
    return fill;
}

CPaletteListFill CColorDatabase::LoadPalette(int selectedPartRow, int selectedPaletteRow) {
    if (m_paletteMode == 1) return LoadComboPalettes(selectedPartRow, selectedPaletteRow);
    return FillPaletteList(selectedPartRow, selectedPaletteRow, false);
}

CPaletteListFill CColorDatabase::LoadComboPalettes(int selectedPartRow, int selectedPaletteRow) {
    return FillPaletteList(selectedPartRow, selectedPaletteRow, true);
}

std::vector<CColorListRow> CColorDatabase::ShowPalette(const QString& fileName) {
    // Recorded before the file is read and kept even if that fails, because GetComboColor opens
    // the same file again by this name.
    m_currentPaletteFile = fileName;
    if (m_paletteMode == 1) return ShowComboPalette(fileName);
    std::vector<CColorListRow> rows;
    pugi::xml_document doc;
    if (!LoadPaletteDocument(fileName, doc)) {
        PaletteLoadNotice(QStringLiteral("ShowPalette"));
        return rows;
    }
    rows.reserve(size_t(std::distance(doc.document_element().begin(), doc.document_element().end())));
    try {
        for (pugi::xml_node n : doc.document_element().children()) {
            if (Is(n, "c")) {
                CColorListRow r;
                r.text = NodeText(n);
                r.textColor = 0xFFFFFF;
                r.selectionColor = kSelection;
                r.imageIndex = -1;
                r.indent = -35;
                rows.push_back(r);
                // A row without its colour stays, as the list showed it before the error.
                const ColorRef color = RequireRgb(n, "R", "G", "B");
                rows.back().background = color;
                rows.back().color = color;
            } else if (Is(n, "d")) {
                CColorListRow r;
                r.text = NodeText(n);
                r.textColor = 0x808080;
                r.background = 0xFFFFFF;
                r.selectionColor = kSelection;
                r.imageIndex = 1;
                r.heading = true;
                rows.push_back(r);
            }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("ShowPalette"), e.Message());
    }
    return rows;
}

std::vector<CColorListRow> CColorDatabase::ShowComboPalette(const QString& fileName) {
    m_currentPaletteFile = fileName;
    std::vector<CColorListRow> rows;
    pugi::xml_document doc;
    if (!LoadPaletteDocument(fileName, doc)) {
        PaletteLoadNotice(QStringLiteral("ShowComboPalette"));
        return rows;
    }
    try {
        for (pugi::xml_node combo : doc.document_element().children()) {
            // A combination without a name is passed over silently: GetComboColor looks
            // combinations up by name and could not find it.
            if (combo.type() != pugi::node_element || !combo.attribute("name")) continue;
            CColorListRow head;
            head.text = Utf8(combo.attribute("name").value());
            head.textColor = 0x404040;
            head.background = 0xE6E6E6;
            head.selectionColor = kSelection;
            head.imageIndex = 0;
            head.heading = true;
            rows.push_back(head);
            int shown = 0;
            for (pugi::xml_node entry : combo.children()) {
                if (entry.type() != pugi::node_element) continue;
                // At most four colours are shown for a combination. The test stands before the
                // attributes are read, so a fifth entry with a missing attribute does not end the
                // walk.
                if (shown == 4) break;
                // The value is not used; the call demands that the three attributes exist.
                // GetComboColor matches a mask colour against them, so an incomplete entry is
                // reported while the list is built.
                RequireRgb(entry, "R1", "G1", "B1");
                const ColorRef color = RequireRgb(entry, "R", "G", "B");
                CColorListRow r;
                r.text = NodeText(entry);
                r.textColor = 0xFFFFFF;
                r.background = color;
                r.color = color;
                r.selectionColor = kSelection;
                r.imageIndex = -1;
                r.indent = -35;
                rows.push_back(r);
                ++shown;
            }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("ShowComboPalette"), e.Message());
    }
    return rows;
}

int CColorDatabase::FindPaletteIndex(const QString& cardName) {
    try {
        const QByteArray firm = m_firmName.toUtf8();
        for (pugi::xml_node n = RequireRoot(m_root).first_child(); n; n = n.next_sibling()) {
            if (!Is(n, firm.constData())) continue;
            for (pugi::xml_node cards = n.child("palettes"); cards; cards = cards.next_sibling("palettes"))
                for (pugi::xml_node card : cards.children()) {
                    if (card.type() != pugi::node_element) continue;
                    // The first card with this name in document order gives the result. The value
                    // 0 can mean that no card matched or that the matching element name carries no
                    // number.
                    if (GetAttributeValue(card, "name") == cardName) return CardNumber(card.name());
                }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("FindPaletteIndex"), e.Message());
    }
    return 0;
}

namespace {
struct CardRow {
    QString text;
    // The value -1 marks a colour row whose R, G or B is missing. It cannot be mistaken for a
    // colour, as three packed bytes are never negative.
    ColorRef color = -1;
    bool heading = false;
};

// The colour and heading rows of a card's file, without notices: a file that is missing
// or broken gives what could be read.
std::vector<CardRow> ReadCardRows(const pugi::xml_node& card) {
    std::vector<CardRow> rows;
    pugi::xml_node colors;
    for (pugi::xml_node c = card.child("colors"); c; c = c.next_sibling("colors"))
        colors = c;
    pugi::xml_document doc;
    if (!colors || !LoadPaletteDocument(NodeText(colors), doc)) return rows;
    for (pugi::xml_node n : doc.document_element().children()) {
        if (Is(n, "c")) {
            const pugi::xml_attribute r = n.attribute("R"), g = n.attribute("G"), b = n.attribute("B");
            // An incomplete colour still gets a row, so the positions of later rows do not shift.
            // ShowPalette ends at such a row, but for a complete file both give the same row
            // numbers.
            const ColorRef color = r && g && b ? MakeRgb(CColorDatabase::ParseDecimal(r.value()) & 0xFF,
                                                         CColorDatabase::ParseDecimal(g.value()) & 0xFF,
                                                         CColorDatabase::ParseDecimal(b.value()) & 0xFF)
                                               : -1;
            rows.push_back({NodeText(n), color, false});
        } else if (Is(n, "d")) {
            // A heading has the same number as a white colour row, so comparisons must look at the
            // heading flag as well, as NameColor does.
            rows.push_back({NodeText(n), 0xFFFFFF, true});
        }
    }
    return rows;
}
} // namespace

pugi::xml_node CColorDatabase::CardElement(int number) const {
    // CardNumber gives 0 for an element name without a number, so a search for 0 would find such
    // an element; it is refused here.
    if (number <= 0 || !m_root) return {};
    const QByteArray firm = m_firmName.toUtf8();
    for (pugi::xml_node n = m_root.first_child(); n; n = n.next_sibling()) {
        if (!Is(n, firm.constData())) continue;
        for (pugi::xml_node cards = n.child("palettes"); cards; cards = cards.next_sibling("palettes"))
            for (pugi::xml_node card : cards.children())
                if (card.type() == pugi::node_element && CardNumber(card.name()) == number) return card;
    }
    return {};
}

CColorPlace CColorDatabase::LocateColor(const QString& cardName, const QString& colorName) const {
    // The place is filled step by step: unchanged if the card is not found, card number alone if
    // the colour name is empty or unknown, and row, colour and heading when the name is found.
    CColorPlace place;
    if (cardName.isEmpty() || !m_root) return place;
    const QByteArray firm = m_firmName.toUtf8();
    pugi::xml_node found;
    // The found node is part of the outer loop conditions because break leaves just the innermost
    // loop. Without it a later card of the same name would replace the first.
    for (pugi::xml_node n = m_root.first_child(); n && !found; n = n.next_sibling()) {
        if (!Is(n, firm.constData())) continue;
        for (pugi::xml_node cards = n.child("palettes"); cards && !found;
             cards = cards.next_sibling("palettes"))
            for (pugi::xml_node card : cards.children())
                if (card.type() == pugi::node_element && Utf8(card.attribute("name").value()) == cardName &&
                    CardNumber(card.name()) > 0) {
                    found = card;
                    break;
                }
    }
    if (!found) return place;
    place.card = CardNumber(found.name());
    if (colorName.isEmpty()) return place;
    const std::vector<CardRow> rows = ReadCardRows(found);
    // Names can repeat in a card's file, and the first row with the wanted text wins. The row
    // number counts headings too.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].text != colorName) continue;
        place.row = int(i);
        place.color = rows[i].color;
        place.heading = rows[i].heading;
        break;
    }
    return place;
}

void CColorDatabase::NameColor(const CColorPlace& place, QString& cardName, QString& colorName) const {
    // Works in the opposite direction to LocateColor. The two strings are written only when
    // something is found, so a caller's values stay as they were for an unknown card or colour.
    const pugi::xml_node card = CardElement(place.card);
    if (!card) return;
    if (const pugi::xml_attribute name = card.attribute("name")) cardName = Utf8(name.value());
    if (place.row < 0) return;
    const std::vector<CardRow> rows = ReadCardRows(card);
    auto same = [&place](const CardRow& r) { return r.color == place.color && r.heading == place.heading; };
    // The stored row is trusted only while colour and heading still agree with it. If a row was
    // inserted above, old row 5 is now row 6: row 5 no longer matches and the search below takes
    // the first row that does, which may be an earlier one of equal colour.
    if (size_t(place.row) < rows.size() && same(rows[size_t(place.row)])) {
        colorName = rows[size_t(place.row)].text;
        return;
    }
    for (const CardRow& r : rows)
        if (same(r)) {
            colorName = r.text;
            return;
        }
}

int32_t CColorDatabase::GetComboColor(const QString& comboName, int32_t maskColor, QString& colorName,
                                      QString& cardName) {
    pugi::xml_document doc;
    // The combination is read from the file last passed to ShowPalette or ShowComboPalette, so one
    // of them has to run first.
    if (!LoadPaletteDocument(m_currentPaletteFile, doc)) {
        PaletteLoadNotice(QStringLiteral("ShowPalette"));
        return -1;
    }
    int32_t result = -1;
    try {
        for (pugi::xml_node combo : doc.document_element().children()) {
            if (combo.type() != pugi::node_element) continue;
            pugi::xml_attribute name = combo.attribute("name");
            if (!name || Utf8(name.value()) != comboName) continue;
            for (pugi::xml_node entry : combo.children()) {
                if (entry.type() != pugi::node_element) continue;
                // Both names are written before the colours are compared. After a return of -1
                // they can therefore hold the text of an entry that did not match, and a caller
                // has to test the result first.
                colorName = NodeText(entry);
                if (pugi::xml_attribute pal = entry.attribute("Pal")) cardName = Utf8(pal.value());
                // R1, G1 and B1 are the key and R, G and B the answer. An entry with R1 = 255 and
                // G1 = B1 = 0 matches a maskColor of 0x0000FF, as red is in the lowest byte.
                if (RequireRgb(entry, "R1", "G1", "B1") == maskColor) {
                    result = RequireRgb(entry, "R", "G", "B");
                    break;
                }
            }
        }
    } catch (const XmlError& e) {
        DatabaseNotice(QStringLiteral("GetComboColor"), e.Message());
    }
    return result;
}
