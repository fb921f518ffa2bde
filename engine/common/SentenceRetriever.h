#pragma once
// Notes the tokens of every sentence and records them, ending with the
// sentence's EndOfSentence token, under that token in the chain's sentence
// token database. A SkippedSent token drops what was noted.
#include <vector>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class SentenceTokensDatabase;

class SentenceRetriever : public Filter {
public:
    void SetSentenceTokens(SentenceTokensDatabase* database) { sentenceTokens_ = database; }
    TokenId& Produce(TokenId& out) override;

private:
    SentenceTokensDatabase* sentenceTokens_ = nullptr;
    std::vector<TokenId> current_;
};

}  // namespace pennaro
