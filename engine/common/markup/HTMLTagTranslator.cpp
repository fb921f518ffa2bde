#include "engine/common/markup/HTMLTagTranslator.h"

#include <set>

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/AsciiCase.h"

namespace pennaro {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool IsNameEnd(char16_t c) { return IsBlank(c) || c == u'=' || c == u'>'; }
bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// Where the quoted value that may follow the "=" at `equals` ends (after its
// closing quote; the text's end when it is never closed); npos when no quoted
// value follows.
std::size_t QuotedValueEnd(std::u16string_view text, std::size_t equals) {
    std::size_t at = equals + 1;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size() || !IsQuote(text[at])) return std::u16string_view::npos;
    const std::size_t close = text.find(text[at], at + 1);
    return close == std::u16string_view::npos ? text.size() : close + 1;
}

// The tag itself: up to its first ">" outside quoted values. An atomic
// element's token holds its content after that, a comment its text.
std::size_t TagExtent(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'>') return at + 1;
        if (text[at] == u'=') {
            const std::size_t end = QuotedValueEnd(text, at);
            if (end != std::u16string_view::npos) at = end - 1;
        }
    }
    return text.size();
}

}  // namespace

HTMLTagTranslator::HTMLTagTranslator(Producer* source, const SGMLMarkupTags* tags,
                                     TokenIdAllocator* allocator, TokenTextTable* texts)
    : tags_(tags) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

std::u16string HTMLTagTranslator::TranslateText(const std::u16string& value) { return value; }

std::optional<HTMLTagTranslator::Range> HTMLTagTranslator::FindAttribute(
    std::u16string_view text, std::u16string_view name) {
    if (name.empty()) return std::nullopt;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const bool startsName = (at == 0 || IsBlank(text[at - 1])) &&
                                text.substr(at).starts_with(name) &&
                                at + name.size() < text.size() && IsNameEnd(text[at + name.size()]);
        if (startsName) break;
        if (text[at] == u'=') {
            const std::size_t end = QuotedValueEnd(text, at);
            if (end != std::u16string_view::npos) at = end - 1;
        }
    }
    if (at >= text.size()) return std::nullopt;

    Range range{at, at + name.size()};
    std::size_t next = range.end;
    while (next < text.size() && IsBlank(text[next])) ++next;
    if (next >= text.size() || text[next] != u'=') return range;
    ++next;
    while (next < text.size() && IsBlank(text[next])) ++next;
    if (next >= text.size()) {
        range.end = next;
        return range;
    }
    if (IsQuote(text[next])) {
        const std::size_t close = text.find(text[next], next + 1);
        range.end = close == std::u16string_view::npos ? text.size() : close + 1;
        return range;
    }
    std::size_t end = next;
    while (end < text.size() && !IsNameEnd(text[end])) ++end;
    range.end = end;
    return range;
}

bool HTMLTagTranslator::IsTag(TokenId token, std::u16string_view* text) const {
    if (tags_ == nullptr || TextTable() == nullptr || !tags_->IsMarkupToken(token)) return false;
    *text = TextTable()->TextOf(token);
    if (text->empty()) return false;
    MarkupKind kind{};
    if (!tags_->Classify(*text, nullptr, &kind)) return false;
    return (kind == MarkupKind::Start || kind == MarkupKind::End) && !tags_->IsDeclaration(*text);
}

TokenId HTMLTagTranslator::NewTokenLike(TokenId token, const std::u16string& text) {
    const TokenId made = Allocator()->NewToken(TokenTypeOf(token));
    TextTable()->Put(made, text);
    return made;
}

TokenId& HTMLTagTranslator::Produce(TokenId& out) {
    out = Pull();
    std::u16string_view text;
    if (!IsTag(out, &text)) return out;
    const TagInfo* tag = tags_->FindTag(text);
    if (tag != nullptr && !tag->dontCopyAttributes.empty()) out = RemoveAttributes(out, *tag);
    if (!tags_->GlobalTranslateAttributes().empty() ||
        (tag != nullptr && !tag->translateAttributes.empty())) {
        out = TranslateAttributes(out, tag);
    }
    return out;
}

TokenId HTMLTagTranslator::RemoveAttributes(TokenId token, const TagInfo& tag) {
    const std::u16string_view whole = TextTable()->TextOf(token);
    const std::size_t extent = TagExtent(whole);
    std::u16string text(whole.substr(0, extent));
    bool removed = false;
    for (const std::u16string& name : tag.dontCopyAttributes) {
        const std::u16string upper = markup::AsciiUpperCopy(std::u16string_view(text));
        const auto range = FindAttribute(upper, markup::AsciiUpperCopy(std::u16string_view(name)));
        if (!range) continue;
        text.erase(range->start, range->end - range->start);
        removed = true;
    }
    if (!removed) return token;
    text.append(whole.substr(extent));
    return NewTokenLike(token, text);
}

TokenId HTMLTagTranslator::TranslateAttributes(TokenId token, const TagInfo* tag) {
    std::set<std::u16string, std::less<>> names(tags_->GlobalTranslateAttributes().begin(),
                                                 tags_->GlobalTranslateAttributes().end());
    if (tag != nullptr) names.insert(tag->translateAttributes.begin(), tag->translateAttributes.end());
    const std::u16string_view whole = TextTable()->TextOf(token);
    const std::size_t extent = TagExtent(whole);
    std::u16string text(whole.substr(0, extent));
    bool translated = false;
    for (const std::u16string& name : names) {
        if (TranslateAttribute(text, markup::AsciiUpperCopy(std::u16string_view(name))))
            translated = true;
    }
    if (!translated) return token;
    text.append(whole.substr(extent));
    return NewTokenLike(token, text);
}

bool HTMLTagTranslator::TranslateAttribute(std::u16string& text, std::u16string_view upperName) {
    const std::u16string upper = markup::AsciiUpperCopy(std::u16string_view(text));
    const auto range = FindAttribute(upper, upperName);
    if (!range) return false;
    const std::size_t equals = range->start + upperName.size();
    if (equals >= text.size() || text[equals] != u'=') return false;
    std::size_t valueStart = equals + 1;
    std::size_t valueEnd = std::u16string::npos;
    if (valueStart < text.size() && IsQuote(text[valueStart])) {
        valueEnd = text.find(text[valueStart], valueStart + 1);
        ++valueStart;
    } else {
        for (std::size_t at = valueStart; at < text.size(); ++at) {
            if (IsNameEnd(text[at])) {
                valueEnd = at;
                break;
            }
        }
    }
    if (valueEnd == std::u16string::npos) return false;
    const std::u16string value = text.substr(valueStart, valueEnd - valueStart);
    text.replace(valueStart, valueEnd - valueStart, TranslateText(value));
    return true;
}

HTMLTagTranslator_EX::HTMLTagTranslator_EX(Producer* source, const SGMLMarkupTags* tags,
                                           TokenIdAllocator* allocator, TokenTextTable* texts,
                                           IUnknown* first, IUnknown* second)
    : HTMLTagTranslator(source, tags, allocator, texts), first_(first), second_(second) {}

HTMLTagTranslator_EX::~HTMLTagTranslator_EX() {
    second_.Reset();
    first_.Reset();
}

}  // namespace pennaro
