#pragma once
// Feeds the chain's HTMLState with every token on the source side of the
// markup chain and hands each token on unchanged. Tags the scheme marks
// DONTCOPY are not recorded.
#include "engine/common/PipelineStages.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class HTMLStateRecorder : public Filter {
public:
    HTMLStateRecorder(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                      TokenTextTable* texts, HTMLState* state);

    TokenId& Produce(TokenId& out) override;
    // False for a markup token whose tag has DONTCOPY.
    virtual bool ShouldRecord(TokenId token) const;

    TokenId LastRecorded() const { return lastRecorded_; }

private:
    const SGMLMarkupTags* tags_;
    HTMLState* state_;
    TokenId lastRecorded_ = kNoTokenId;
};

}  // namespace pennaro
