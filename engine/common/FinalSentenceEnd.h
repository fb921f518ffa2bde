#pragma once
// Ends the last piece of a text with an EndOfSentence when tokens came after
// the last one: the sink writers write a text sentence by sentence, and the
// end tags and line ends after a page's last sentence are part of the page.
#include "engine/common/PipelineStages.h"

namespace pennaro {

class FinalSentenceEnd : public Filter {
public:
    TokenId& Produce(TokenId& out) override;

private:
    bool pieceOpen_ = false;
    TokenId heldEnd_ = kNoTokenId;
};

}  // namespace pennaro
