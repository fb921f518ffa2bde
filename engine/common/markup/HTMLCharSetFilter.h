#pragma once
// The output side of the markup chains: every character of translated text
// that has a named reference in the scheme is written as that reference
// ("é" as "&eacute;"), and "&", "<" and ">" always, so the page is valid
// markup again. Markup tokens pass as they are.
#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class HTMLCharSetFilter : public Filter {
public:
    HTMLCharSetFilter(Producer* source, const MarkupTags* tags, TokenIdAllocator* allocator,
                      TokenTextTable* texts);

    TokenId& Produce(TokenId& out) override;

private:
    const MarkupTags* tags_;
};

}  // namespace pennaro
