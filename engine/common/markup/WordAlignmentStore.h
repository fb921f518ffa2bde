#pragma once
// What the markup annotator needs of a translator's word records: for the
// end token of a sentence, which source tokens each translated token stands
// for. The translator's own record type is adapted to this, so the markup
// library does not depend on it.
#include <cstdint>
#include <vector>

#include "engine/common/TokenId.h"

namespace pennaro {

struct WordAlignment {
    std::vector<TokenId> sourceTokens;      // the source tokens the record covers, in order
    std::vector<TokenId> translatedTokens;  // the tokens made for them
};

class WordAlignmentStore {
public:
    virtual ~WordAlignmentStore() = default;
    // The records of the sentence ended by the token of this serial number;
    // null when the store holds no entry for it (an empty list is an entry).
    // The answer stays valid until the next call.
    virtual const std::vector<WordAlignment>* RecordsOf(std::uint32_t endSerial) const = 0;
};

}  // namespace pennaro
