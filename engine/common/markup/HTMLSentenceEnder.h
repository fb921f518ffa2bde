#pragma once
// Makes every breaking tag (P, BR, TD...) and every no-translate region a
// sentence of its own: an EndOfSentence before it, unless one was just
// handed on, and one after it. Runs before the sentence-end finding.
#include <deque>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class HTMLSentenceEnder : public Filter {
public:
    HTMLSentenceEnder(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                      TokenTextTable* texts);

    TokenId& Produce(TokenId& out) override;

private:
    bool IsBreaking(TokenId token) const;

    const SGMLMarkupTags* tags_;
    std::deque<TokenId> queue_;
    bool afterAnEnd_ = false;
};

}  // namespace pennaro
