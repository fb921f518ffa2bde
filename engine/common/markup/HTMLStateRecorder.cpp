/*
 * Pulls one token per call, lets ShouldRecord decide whether the shared HTMLState sees it, and
 * returns it either way.
 */
#include "engine/common/markup/HTMLStateRecorder.h"

#include "engine/common/TokenTextTable.h"

namespace pennaro {

HTMLStateRecorder::HTMLStateRecorder(Producer* source, const SGMLMarkupTags* tags,
                                     TokenIdAllocator* allocator, TokenTextTable* texts,
                                     HTMLState* state)
    : tags_(tags), state_(state) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

bool HTMLStateRecorder::ShouldRecord(TokenId token) const {
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return true;
    const TagInfo* tag = tags_->FindTag(TextTable()->TextOf(token));
    // A tag without an entry is recorded; only a known one can opt out.
    return tag == nullptr || !tag->dontCopy;
}

TokenId& HTMLStateRecorder::Produce(TokenId& out) {
    out = Pull();
    if (ShouldRecord(out)) {
        // Recorded before the return, so the caller can already ask the state about this token.
        state_->Record(out);
        lastRecorded_ = out;
    }
    return out;
}

}  // namespace pennaro
