#include "engine/common/markup/HTMLNoTranslateFilter.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

HTMLNoTranslateFilter::HTMLNoTranslateFilter(Producer* source, const MarkupTags* tags,
                                             TokenIdAllocator* allocator, TokenTextTable* texts)
    : tags_(tags) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

bool HTMLNoTranslateFilter::MarkupText(TokenId token, std::u16string_view* text) const {
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return false;
    *text = TextTable()->TextOf(token);
    return !text->empty();
}

TokenId& HTMLNoTranslateFilter::Produce(TokenId& out) {
    if (TokenTypeOf(pending_) != 0) {
        out = pending_;
        pending_ = kNoTokenId;
        return out;
    }
    const TokenId token = Pull();
    std::u16string_view text;
    if (RegionOpen()) {
        std::u16string_view start;
        if (MarkupText(token, &text) && MarkupText(regionStart_, &start) &&
            (tags_->IsMatchingEndTag(start, text) || !tags_->CanContain(start, text))) {
            regionStart_ = kNoTokenId;
            pending_ = Allocator()->NewToken(TokenType::StartTranslating);
        }
        out = token;
        return out;
    }
    MarkupKind kind{};
    if (MarkupText(token, &text) && tags_->Classify(text, nullptr, &kind) &&
        kind == MarkupKind::Start && !tags_->IsEmpty(text) && tags_->IsDontTranslate(text)) {
        regionStart_ = token;
        pending_ = token;
        out = Allocator()->NewToken(TokenType::StopTranslating);
        return out;
    }
    out = token;
    return out;
}

}  // namespace pennaro
