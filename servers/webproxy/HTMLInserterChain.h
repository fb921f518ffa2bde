#pragma once
// A markup chain whose ends are fixed and whose middle a derived chain
// fills: the SGML tokenizer over the page's characters, then the filters
// InsertFilters links behind the tokenizer, then the start-of-body stage.
// The filters are linked at the first Produce, once the derived chain is
// built; the base inserts none.
#include "engine/common/PipelineStages.h"
#include "engine/common/markup/HTMLStartOfBodyFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"

namespace pennaro {

class HTMLInserterChain : public Filter {
  public:
    HTMLInserterChain(Producer* upstream, SGMLMarkupTags* tags, TokenIdAllocator* allocator, TokenTextTable* texts);

    TokenId& Produce(TokenId& out) override;
    HTMLStartOfBodyFilter& StartOfBody() { return startOfBody_; }

  protected:
    // The stage the start-of-body stage reads, given the tokenizer.
    virtual Producer* InsertFilters(Producer* tokenizer) { return tokenizer; }

  private:
    SGMLTokenizer tokenizer_;
    HTMLStartOfBodyFilter startOfBody_;
    bool linkPending_ = true;
};

}  // namespace pennaro
