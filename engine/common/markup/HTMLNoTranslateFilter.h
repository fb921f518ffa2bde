#pragma once
// Brackets the elements the markup scheme marks DONTTRANSLATE (CODE in HTML)
// with StopTranslating and StartTranslating tokens: the start tag opens a
// region, its matching end tag or a tag the element cannot contain closes
// it (after that tag). Regions do not nest. Only a start tag opens a region:
// a stray end tag passes on as it is, so it cannot leave the rest of the
// text untranslated.
#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class HTMLNoTranslateFilter : public Filter {
public:
    HTMLNoTranslateFilter(Producer* source, const MarkupTags* tags, TokenIdAllocator* allocator,
                          TokenTextTable* texts);

    TokenId& Produce(TokenId& out) override;

    bool RegionOpen() const { return TokenTypeOf(regionStart_) != 0; }

private:
    bool MarkupText(TokenId token, std::u16string_view* text) const;

    const MarkupTags* tags_;
    TokenId regionStart_ = kNoTokenId;
    TokenId pending_ = kNoTokenId;
};

}  // namespace pennaro
