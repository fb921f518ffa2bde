#pragma once
// Hardened XML parsing into a read-only tree.
//
// ParseXmlDocument parses UTF-16 text and hands the document element to a
// handler. Whatever the caller wants, every parse:
// - refuses text longer than the size limit before parsing it;
// - refuses text that is not valid UTF-16 (a lone surrogate);
// - reads the text as what it is: an encoding declaration inside it is
//   ignored;
// - fetches nothing: no network, no external DTD or entity is loaded (an
//   entity loader that refuses every URI stands behind that), no validation;
// - refuses a document whose document type declares entities (no file the
//   suite writes has one), so no entity is ever expanded;
// - collects its own first error (line, message) and writes nothing to
//   standard error.
// Parsing is safe on any thread; parses do not share state.
//
// Nodes point into the parsed document and are valid only while the handler
// runs: a node must not be kept beyond it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace pennaro {

// Size limit for text from outside, in bytes of UTF-16 text (2 a unit).
inline constexpr std::size_t kDefaultXmlSizeLimit = std::size_t{64} << 20;

struct XmlParseError {
    int line = 0;         // 1-based; 0 when the text was refused before parsing
    std::string message;  // UTF-8
};

class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return node_ != nullptr; }
    bool IsElement() const;

    // The name as a DOM gives it: an element's or attribute's qualified name
    // (prefix:name), "#text", "#cdata-section", "#comment", a processing
    // instruction's target.
    std::u16string NodeName() const;
    // The name without its namespace prefix.
    std::u16string LocalName() const;
    // The value of the attribute with this qualified name, if the element has
    // one.
    std::optional<std::u16string> Attribute(std::u16string_view name) const;
    // The text of the node: for an element, its text and CDATA descendants
    // joined in document order; comments, processing instructions and entity
    // references contribute nothing.
    std::u16string Text() const;

    // The length, in UTF-16 units, of the node's markup as the document
    // holds it (its start and end tags and everything between).
    std::size_t MarkupLength() const;
    // Whether the node's document has a document type declaration (an
    // internal or external subset, entities or none).
    bool DocumentHasTypeDeclaration() const;

    XmlNode FirstChild() const;
    XmlNode NextSibling() const;
    // The direct children in document order.
    std::vector<XmlNode> Children() const;

private:
    friend std::optional<XmlParseError> ParseXmlDocument(
        std::u16string_view, const std::function<void(const XmlNode&)>&, std::size_t);
    explicit XmlNode(const _xmlNode* node) : node_(node) {}

    const _xmlNode* node_ = nullptr;
};

// Parses the text and calls the handler with the document element. Answers
// nothing on success; otherwise the first error, and the handler was not
// called. An exception from the handler propagates (the document is freed).
std::optional<XmlParseError> ParseXmlDocument(
    std::u16string_view text, const std::function<void(const XmlNode&)>& handler,
    std::size_t sizeLimit = kDefaultXmlSizeLimit);

}  // namespace pennaro
