#pragma once
// Collects the part-of-speech settings of each sentence as it passes: at each
// EndOfSentence, the POS marker pairs among the sentence's tokens become
// records of a user POS code and the tokens the pair brackets, stored under
// the end token's serial number. Tokens pass on unchanged.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class CompoundTokenDatabase;

struct POSSettingRecord {
    std::uint16_t code = 0;
    std::vector<TokenId> tokens;
};

// Serial number of an EndOfSentence token -> the settings of its sentence.
using SentencePOSSettings = std::map<std::uint32_t, std::vector<POSSettingRecord>>;

class POSRetriever : public Filter {
public:
    POSRetriever(CompoundTokenDatabase* sentenceTokens, SentencePOSSettings* settings)
        : sentenceTokens_(sentenceTokens), settings_(settings) {}

    TokenId& Produce(TokenId& out) override;

private:
    void Collect(TokenId end);

    CompoundTokenDatabase* sentenceTokens_;
    SentencePOSSettings* settings_;
};

}  // namespace pennaro
