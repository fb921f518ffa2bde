#include "platform/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>
#include <mutex>

#include "platform/text/CodePage.h"
#include "platform/xml/XmlCharacters.h"

namespace pennaro {
namespace {

std::u16string FromUtf8(const xmlChar* text) {
    if (text == nullptr) return {};
    return DecodeCodePage(reinterpret_cast<const char*>(text), kCodePageUtf8).value();
}

std::string ToUtf8(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageUtf8).value();
}

std::u16string QualifiedName(const xmlNode* node) {
    std::u16string name;
    if (node->ns != nullptr && node->ns->prefix != nullptr) {
        name = FromUtf8(node->ns->prefix);
        name += u':';
    }
    name += FromUtf8(node->name);
    return name;
}

void AppendText(const xmlNode* node, std::u16string& out) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            out += FromUtf8(child->content);
            break;
        case XML_ELEMENT_NODE:
            AppendText(child, out);
            break;
        default:  // comments, processing instructions, entity references
            break;
        }
    }
}

// What one parse learns besides its tree; reached from the parser context.
struct ParseState {
    std::optional<XmlParseError> firstError;
    bool declaresEntities = false;
    int declarationLine = 0;
};

ParseState& StateOf(void* context) {
    return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void CollectError(void* context, xmlErrorPtr error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    ParseState& state = StateOf(context);
    if (state.firstError) return;
    std::string message = error->message != nullptr ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    state.firstError = XmlParseError{error->line, std::move(message)};
}

// The parse stops at the first entity declaration, before any reference to
// it could be expanded.
void StopAtEntityDeclaration(void* context) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = StateOf(context);
    state.declaresEntities = true;
    state.declarationLine = parser->input != nullptr ? parser->input->line : 0;
    xmlStopParser(parser);
}

void RefuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*,
                             const xmlChar*, xmlChar*) {
    StopAtEntityDeclaration(context);
}

void RefuseUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*,
                                     const xmlChar*, const xmlChar*) {
    StopAtEntityDeclaration(context);
}

xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

void IgnoreGenericError(void*, const char*, ...) {}

void PrepareLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
        // Threads that first use the library later start with this handler.
        xmlThrDefSetGenericErrorFunc(nullptr, IgnoreGenericError);
    });
    // The generic error handler is per thread: silence this one.
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
}

int LineOf(std::u16string_view text, std::size_t index) {
    int line = 1;
    for (std::size_t i = 0; i < index; ++i) {
        if (text[i] == u'\n') ++line;
    }
    return line;
}

struct ContextDeleter {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
struct DocumentDeleter {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_IGNORE_ENC;

}  // namespace

bool XmlNode::IsElement() const { return node_ != nullptr && node_->type == XML_ELEMENT_NODE; }

std::u16string XmlNode::NodeName() const {
    if (node_ == nullptr) return {};
    switch (node_->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return QualifiedName(node_);
    case XML_TEXT_NODE:
        return u"#text";
    case XML_CDATA_SECTION_NODE:
        return u"#cdata-section";
    case XML_COMMENT_NODE:
        return u"#comment";
    default:
        return FromUtf8(node_->name);
    }
}

std::u16string XmlNode::LocalName() const {
    if (node_ == nullptr) return {};
    if (node_->type != XML_ELEMENT_NODE && node_->type != XML_ATTRIBUTE_NODE) return NodeName();
    std::u16string name = FromUtf8(node_->name);
    // A prefix without a namespace declaration stays part of the stored name.
    if (node_->ns == nullptr) {
        const std::size_t colon = name.find(u':');
        if (colon != std::u16string::npos) name.erase(0, colon + 1);
    }
    return name;
}

std::optional<std::u16string> XmlNode::Attribute(std::u16string_view name) const {
    if (!IsElement()) return std::nullopt;
    for (const xmlAttr* attribute = node_->properties; attribute != nullptr;
         attribute = attribute->next) {
        const auto* asNode = reinterpret_cast<const xmlNode*>(attribute);
        if (QualifiedName(asNode) != name) continue;
        std::u16string value;
        AppendText(asNode, value);
        return value;
    }
    return std::nullopt;
}

std::u16string XmlNode::Text() const {
    if (node_ == nullptr) return {};
    if (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE) {
        return FromUtf8(node_->content);
    }
    std::u16string text;
    if (node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE) {
        AppendText(node_, text);
    }
    return text;
}

std::size_t XmlNode::MarkupLength() const {
    if (node_ == nullptr || node_->doc == nullptr) return 0;
    xmlBufferPtr buffer = xmlBufferCreate();
    if (buffer == nullptr) return 0;
    xmlNodeDump(buffer, node_->doc, const_cast<xmlNode*>(node_), 0, 0);
    const std::size_t length = FromUtf8(xmlBufferContent(buffer)).size();
    xmlBufferFree(buffer);
    return length;
}

bool XmlNode::DocumentHasTypeDeclaration() const {
    if (node_ == nullptr || node_->doc == nullptr) return false;
    if (node_->doc->intSubset != nullptr || node_->doc->extSubset != nullptr) return true;
    for (const xmlNode* child = node_->doc->children; child != nullptr; child = child->next)
        if (child->type == XML_DTD_NODE) return true;
    return false;
}

XmlNode XmlNode::FirstChild() const {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return XmlNode();
    return XmlNode(node_->children);
}

XmlNode XmlNode::NextSibling() const {
    return node_ == nullptr ? XmlNode() : XmlNode(node_->next);
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> children;
    for (XmlNode child = FirstChild(); child; child = child.NextSibling()) {
        children.push_back(child);
    }
    return children;
}

std::optional<XmlParseError> ParseXmlDocument(
    std::u16string_view text, const std::function<void(const XmlNode&)>& handler,
    std::size_t sizeLimit) {
    if (text.size() > sizeLimit / sizeof(char16_t)) {
        return XmlParseError{0, "the document is larger than " + std::to_string(sizeLimit) +
                                    " bytes"};
    }
    if (std::size_t at = FindLoneSurrogate(text); at != std::u16string_view::npos) {
        return XmlParseError{LineOf(text, at), "the text is not valid UTF-16"};
    }
    const std::string utf8 = ToUtf8(text);
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        return XmlParseError{0, "the document is too large to parse"};
    }

    PrepareLibrary();
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context) throw std::bad_alloc();
    ParseState state;
    context->_private = &state;
    context->sax->serror = CollectError;
    context->sax->entityDecl = RefuseEntityDeclaration;
    context->sax->unparsedEntityDecl = RefuseUnparsedEntityDeclaration;

    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr,
                          "UTF-8", kParseOptions));
    if (state.declaresEntities) {
        return XmlParseError{state.declarationLine, "the document declares entities"};
    }
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (!document || !context->wellFormed || root == nullptr) {
        if (state.firstError) return state.firstError;
        return XmlParseError{0, "the text is not a well-formed document"};
    }
    handler(XmlNode(root));
    return std::nullopt;
}

}  // namespace pennaro
