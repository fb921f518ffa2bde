#include "engine/common/POSRetriever.h"

#include <algorithm>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/StandardTokenTypes.h"

namespace pennaro {
namespace {

bool SameSerials(const std::vector<TokenId>& a, const std::vector<TokenId>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](TokenId x, TokenId y) {
        return TokenSerialOf(x) == TokenSerialOf(y);
    });
}

}  // namespace

TokenId& POSRetriever::Produce(TokenId& out) {
    out = Pull();
    if (TokenTypeOf(out) == TokenType::EndOfSentence) Collect(out);
    return out;
}

void POSRetriever::Collect(TokenId end) {
    std::vector<TokenId> components;
    if (!sentenceTokens_ || !settings_ || !sentenceTokens_->GetComponents(end, components)) return;
    std::vector<POSSettingRecord> records;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const unsigned type = TokenTypeOf(components[i]);
        if (IsPOSMarkerStart(type)) {
            open.push_back(i);
            continue;
        }
        if (!IsPOSMarkerEnd(type) || open.empty()) continue;
        const std::size_t begin = open.back();
        open.pop_back();
        POSSettingRecord record;
        record.code = UserPOSCodeOfMarker(TokenTypeOf(components[begin]));
        for (std::size_t k = begin + 1; k < i; ++k) {
            if (!IsPOSMarker(TokenTypeOf(components[k]))) record.tokens.push_back(components[k]);
        }
        // An untranslated stretch that is also given a part of speech is one
        // record with both codes.
        if (!records.empty() && SameSerials(records.back().tokens, record.tokens) &&
            (records.back().code == 0x8000 || record.code == 0x8000)) {
            records.back().code |= record.code;
        } else {
            records.push_back(std::move(record));
        }
    }
    if (!records.empty()) (*settings_)[TokenSerialOf(end)] = std::move(records);
}

}  // namespace pennaro
