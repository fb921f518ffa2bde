#include "engine/common/SentenceRetriever.h"

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

TokenId& SentenceRetriever::Produce(TokenId& out) {
    out = Pull();
    const unsigned type = TokenTypeOf(out);
    if (type == TokenType::SkippedSent) {
        current_.clear();
        return out;
    }
    if (type == TokenType::Eof) return out;
    current_.push_back(out);
    if (type == TokenType::EndOfSentence) {
        sentenceTokens_->Add(out, current_);
        current_.clear();
    }
    return out;
}

}  // namespace pennaro
