#pragma once
// Makes every breaking tag (P, BR, TD...) and every no-translate region a
// sentence of its own: an EndOfSentence before it, unless one was just
// handed on, and one after it. Inside PRE every line end ends a sentence
// too (an EndOfSentence before the line end), so no line of preformatted
// text runs into the next and each keeps its place. Runs before the
// sentence-end finding.
#include <deque>
#include <string_view>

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
    bool IsTagNamed(TokenId token, unsigned type, std::u16string_view name) const;

    const SGMLMarkupTags* tags_;
    std::deque<TokenId> queue_;
    bool afterAnEnd_ = false;
    bool preformatted_ = false;
};

}  // namespace pennaro
