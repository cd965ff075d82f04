/*
 * Parses XML from memory or a file into the caller's pugi document and prepares text for reading
 * and writing. The loaders use the same parse flags and the same depth check. They differ over a
 * document that breaks off: LoadXmlString empties it, while LoadXmlFileKeepingPart leaves what was
 * parsed if there is an element in it.
 */
#include "platform/xmlutil.h"

#include <QFile>

namespace {
constexpr unsigned kParseFlags = pugi::parse_default; // no comments, entities resolved

// The text of every descendant of `node` in document order. Walks the tree
// through parent links instead of recursing, so the depth of the document never
// reaches the stack.
void CollectText(const pugi::xml_node& node, std::string& out) {
    pugi::xml_node c = node.first_child();
    while (c) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        // An element without children falls through to the sibling step. For a node holding x, an
        // element with y inside, then z, the walk gives "xyz".
        if (c.type() == pugi::node_element && c.first_child()) {
            c = c.first_child();
            continue;
        }
        // Up until there is a next sibling, but never above `node`.
        while (c && !c.next_sibling()) {
            c = c.parent();
            if (c == node) return;
        }
        if (c) c = c.next_sibling();
    }
}

// True when no element lies deeper than kMaxXmlDepth levels (the root element
// is level 1); counted without recursion.
bool DepthWithinLimit(const pugi::xml_document& doc) {
    int depth = 1;
    pugi::xml_node c = doc.first_child();
    while (c) {
        // Only elements count: an element at level 256 passes and one at 257 fails, but text
        // inside the element at 256 is still allowed.
        if (depth > kMaxXmlDepth && c.type() == pugi::node_element) return false;
        if (c.first_child()) {
            c = c.first_child();
            ++depth;
            continue;
        }
        while (c && !c.next_sibling()) {
            c = c.parent();
            --depth;
            if (c == doc) return true;
        }
        if (c) c = c.next_sibling();
    }
    return true;
}
} // namespace

bool LoadXmlString(const QByteArray& text, pugi::xml_document& doc, QString* error) {
    pugi::xml_parse_result r = doc.load_buffer(text.constData(), size_t(text.size()), kParseFlags);
    if (!r) {
        if (error) *error = QStringLiteral("%1 (offset %2)").arg(Utf8(r.description())).arg(qint64(r.offset));
        // pugixml keeps the part parsed before a fault, so the document is emptied here; a false
        // answer leaves no half-read tree behind.
        doc.reset();
        return false;
    }
    if (!DepthWithinLimit(doc)) {
        if (error) *error = QStringLiteral("Elements nested deeper than %1 levels").arg(kMaxXmlDepth);
        doc.reset();
        return false;
    }
    return true;
}

bool LoadXmlFile(const QString& path, pugi::xml_document& doc, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        // Whatever the caller's document held before must not pass for the content of this file.
        doc.reset();
        return false;
    }
    return LoadXmlString(f.readAll(), doc, error);
}

XmlRead LoadXmlFileKeepingPart(const QString& path, pugi::xml_document& doc, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        doc.reset();
        return XmlRead::None;
    }
    const QByteArray text = f.readAll();
    const pugi::xml_parse_result r = doc.load_buffer(text.constData(), size_t(text.size()), kParseFlags);
    // Measured before the parse result is looked at, because a part that is kept gets walked by
    // readers just as a whole document does.
    if (!DepthWithinLimit(doc)) {
        if (error) *error = QStringLiteral("Elements nested deeper than %1 levels").arg(kMaxXmlDepth);
        doc.reset();
        return XmlRead::None;
    }
    if (r) return XmlRead::Whole;
    if (error) *error = QStringLiteral("%1 (offset %2)").arg(Utf8(r.description())).arg(qint64(r.offset));
    // The fault came before any element, so there is nothing a reader could use.
    if (!doc.document_element()) {
        doc.reset();
        return XmlRead::None;
    }
    return XmlRead::Part;
}

QString GetAttributeValue(const pugi::xml_node& node, const char* name) {
    return Utf8(node.attribute(name).value());
}

QString NodeText(const pugi::xml_node& node) {
    // A text node has no children, so CollectText would find nothing under it; its own value is
    // the text.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return Utf8(node.value()).trimmed();
    std::string s;
    CollectText(node, s);
    return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed();
}

QString XmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // One pass over the input: the ampersand of an entity just written is never looked at
        // again, so it is not escaped twice.
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString WithCrLfLineEnds(const QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            // CR LF is one break: without skipping the LF here, it would be written as a second
            // one.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}
