#include "engine/common/markup/HTMLCharSetFilter.h"

#include <string>

#include "engine/common/TokenTextTable.h"

namespace pennaro {

HTMLCharSetFilter::HTMLCharSetFilter(Producer* source, const MarkupTags* tags,
                                     TokenIdAllocator* allocator, TokenTextTable* texts)
    : tags_(tags) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

TokenId& HTMLCharSetFilter::Produce(TokenId& out) {
    out = Pull();
    const std::u16string_view text = TextTable()->TextOf(out);
    if (text.empty()) return out;
    if (tags_ != nullptr && tags_->IsMarkupToken(out) && tags_->Classify(text, nullptr, nullptr)) {
        return out;
    }
    std::u16string written;
    written.reserve(text.size() + 16);
    bool replaced = false;
    for (char16_t c : text) {
        const auto* names = tags_ != nullptr ? &tags_->ReferenceNames() : nullptr;
        const auto found = names != nullptr ? names->find(c) : decltype(names->find(c)){};
        if (names != nullptr && found != names->end()) {
            written += u'&';
            written.append(found->second);
            written += u';';
            replaced = true;
        } else if (c == u'&' || c == u'<' || c == u'>') {
            written += c == u'&' ? u"&amp;" : c == u'<' ? u"&lt;" : u"&gt;";
            replaced = true;
        } else {
            written += c;
        }
    }
    if (replaced) TextTable()->Put(out, written);
    return out;
}

}  // namespace pennaro
