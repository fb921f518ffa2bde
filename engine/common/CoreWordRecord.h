#pragma once
// One word of a translated sentence as the translator filter keeps it for the
// chain's sink: where the word came from in the core's dictionaries, its
// parts of speech, and which tokens of the sentence (source) and of the
// translation (target) it covers. Ids are the chain's own.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/common/TokenId.h"

namespace pennaro {

struct CoreWordRecord {
    std::int16_t dictionaryId = 0;
    std::uint16_t targetPOS = 0;
    // Only the low 16 bits are used.
    std::uint32_t dictionaryWordLength = 0;
    // The source part of speech; for a translation-memory match, its score.
    std::uint32_t sourcePOS = 0;
    std::uint32_t reserved = 0;
    std::vector<TokenId> sourceTokens;
    std::vector<TokenId> targetTokens;

    friend bool operator==(const CoreWordRecord&, const CoreWordRecord&) = default;
};

// The word records of each translated sentence, by the serial number of its
// end token; a sentence that was not translated has an empty list. Storing a
// sentence's list replaces any earlier one.
using AlignmentStore = std::map<std::uint32_t, std::vector<CoreWordRecord>>;

// The kind of translation-memory match used for a sentence, by the serial
// number of its end token.
using MemoryMatchKinds = std::map<std::uint32_t, std::uint32_t>;

}  // namespace pennaro
