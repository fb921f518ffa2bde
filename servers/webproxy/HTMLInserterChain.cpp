#include "servers/webproxy/HTMLInserterChain.h"

namespace pennaro {

HTMLInserterChain::HTMLInserterChain(Producer* upstream, SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                                     TokenTextTable* texts)
    : tokenizer_(upstream, tags, allocator, texts), startOfBody_(&tokenizer_, tags, allocator, texts) {
    SetProducer(upstream);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

TokenId& HTMLInserterChain::Produce(TokenId& out) {
    if (linkPending_) {
        startOfBody_.SetProducer(InsertFilters(&tokenizer_));
        linkPending_ = false;
    }
    return startOfBody_.Produce(out);
}

}  // namespace pennaro
