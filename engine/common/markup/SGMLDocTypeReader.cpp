#include "engine/common/markup/SGMLDocTypeReader.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/AsciiCase.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/SGMLTokenizer.h"

namespace pennaro {
namespace {

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.';
}

// Reads the tokenizer's markup tokens up to the first declaration.
class SGMLDocTypeConsumer : public Consumer {
public:
    SGMLDocTypeConsumer(Producer& tokens, const SGMLMarkupTags& tags, const TokenTextTable& texts)
        : tokens_(tokens), tags_(tags), texts_(texts) {}

    std::u16string FindDocType() {
        for (;;) {
            TokenId token = kNoTokenId;
            tokens_.Produce(token);
            if (TokenTypeOf(token) == TokenType::Eof) break;
            if (!tags_.IsMarkupToken(token)) continue;
            const std::u16string_view text = texts_.TextOf(token);
            if (text.empty()) continue;
            if (tags_.IsTagNamed(text, u"!DOCTYPE")) {
                ParseDocTypeDeclaration(text, docType_);
                break;
            }
            std::u16string inComment;
            if (tags_.IsTagNamed(text, u"!--") && ParseDocTypeDeclaration(text, inComment)) {
                docType_ = std::move(inComment);
                break;
            }
        }
        return docType_;
    }

private:
    Producer& tokens_;
    const SGMLMarkupTags& tags_;
    const TokenTextTable& texts_;
    std::u16string docType_;
};

}  // namespace

bool ParseDocTypeDeclaration(std::u16string_view text, std::u16string& identifier) {
    constexpr std::u16string_view kDeclaration = u"<!DOCTYPE";
    std::size_t at = text.find(kDeclaration);
    if (at == std::u16string_view::npos) return false;
    at += kDeclaration.size();
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    while (at < text.size() && IsNameCharacter(text[at])) ++at;
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    const std::u16string_view keyword = text.substr(at, 6);
    if (keyword != u"PUBLIC" && keyword != u"SYSTEM") return false;
    at += 6;
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    if (at >= text.size()) return false;
    const char16_t delimiter = text[at];
    const std::size_t end = text.find(delimiter, at + 1);
    if (end == std::u16string_view::npos) return false;
    identifier.assign(text.substr(at + 1, end - at - 1));
    return true;
}

std::u16string ReadSGMLDocType(Producer& producer, TokenIdAllocator& allocator) {
    TokenTextTable texts;
    SGMLMarkupTags tags;
    producer.SetTokenIdAllocator(&allocator);
    producer.SetTokenTextTable(&texts);
    SGMLTokenizer tokenizer(&producer, &tags, &allocator, &texts);
    SGMLDocTypeConsumer consumer(tokenizer, tags, texts);
    return consumer.FindDocType();
}

}  // namespace pennaro
