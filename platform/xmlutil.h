#pragma once
// Reading XML documents: pugixml behind a few helpers with the semantics the
// readers expect (element text trimmed, comments absent, entities resolved).
#include <QString>
#include <pugixml.hpp>
#include <stdexcept>

// An XML failure; the reader that catches it names itself in its notice.
class XmlError : public std::runtime_error {
public:
    explicit XmlError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

// Our files nest a few levels deep; a document nested deeper than this is
// refused as damaged, so no reader has to walk an unbounded depth.
constexpr int kMaxXmlDepth = 256;

// Loads a file; on failure answers false and puts the reason into `error`.
bool LoadXmlFile(const QString& path, pugi::xml_document& doc, QString* error = nullptr);
bool LoadXmlString(const QByteArray& text, pugi::xml_document& doc, QString* error = nullptr);

// How much of a file LoadXmlFileKeepingPart could read.
enum class XmlRead {
    Whole,
    Part, // the document breaks off; `doc` holds what was parsed before the fault
    None, // unreadable, no element at all, or nested too deep; `doc` is empty
};
// Like LoadXmlFile, but a document that breaks off after its first element keeps the
// part parsed before the fault, for readers that use what they can; the reason goes
// into `error` for Part and None.
XmlRead LoadXmlFileKeepingPart(const QString& path, pugi::xml_document& doc, QString* error = nullptr);

inline QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
// The value of a named attribute; empty when missing.
QString GetAttributeValue(const pugi::xml_node& node, const char* name);
// The node's text as the DOM reports it: the text of all descendants, trimmed.
QString NodeText(const pugi::xml_node& node);
// The node name.
inline QString NodeName(const pugi::xml_node& node) {
    return Utf8(node.name());
}
// Escapes &, < and > for text written into an XML file.
QString XmlEscape(const QString& text);
// A text of several lines with every line break (LF, CR LF or a lone CR) as CR LF, the
// line end of our XML files. An XML reader gives either form back as LF.
QString WithCrLfLineEnds(const QString& text);
