#include "servers/webproxy/PageTagTranslator.h"

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTokenTypes.h"
#include "servers/webproxy/SGMLTagAttributes.h"

namespace pennaro {
namespace {

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::u16string UpperCopy(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = Upper(c);
    return out;
}

bool IsAsciiBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

}  // namespace

PageTagTranslator::PageTagTranslator(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                                     TokenTextTable* texts, std::u16string charsetName)
    : HTMLTagTranslator(source, tags, allocator, texts), tags_(tags), charsetName_(std::move(charsetName)) {}

std::optional<std::u16string> PageTagTranslator::RewriteMetaCharset(std::u16string_view tag,
                                                                    std::u16string_view charsetName) {
    const std::u16string upper = UpperCopy(tag);
    if (upper.find(u"HTTP-EQUIV") == std::u16string::npos || upper.find(u"CONTENT-TYPE") == std::u16string::npos)
        return std::nullopt;
    WideSGMLTagAttributes parsed = WideSGMLTagAttributes::Parse(tag);
    const auto content = parsed.attributes.find(u"CONTENT");
    if (content == parsed.attributes.end()) return std::nullopt;
    std::u16string value = UpperCopy(content->second);
    const std::size_t charset = value.find(u"CHARSET");
    if (charset == std::u16string::npos) {
        // Quoted: a bare value would end at its blank.
        value = u"\"text/html; charset=";
        value += charsetName;
        value += u'"';
    } else {
        std::size_t at = charset + 7;
        while (at < value.size() && IsAsciiBlank(value[at])) ++at;
        if (at < value.size() && value[at] == u'=') ++at;
        while (at < value.size() && IsAsciiBlank(value[at])) ++at;
        std::size_t end = at;
        while (end < value.size() && value[end] != u' ' && value[end] != u'\'' && value[end] != u'"') ++end;
        value.replace(at, end - at, charsetName);
    }
    content->second = std::move(value);
    return parsed.Write();
}

TokenId& PageTagTranslator::Produce(TokenId& out) {
    HTMLTagTranslator::Produce(out);
    if (TokenTypeOf(out) != MarkupTokenType::SGMLStartTag) return out;
    const std::u16string_view text = TextTable()->TextOf(out);
    if (text.empty() || !tags_->IsTagNamed(text, u"META")) return out;
    if (auto rewritten = RewriteMetaCharset(text, charsetName_)) {
        const TokenId replaced = Allocator()->NewToken(MarkupTokenType::SGMLStartTag);
        TextTable()->Put(replaced, *rewritten);
        TextTable()->Erase(TokenSerialOf(out));
        out = replaced;
    }
    return out;
}

}  // namespace pennaro
