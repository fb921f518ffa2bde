// Any texts as a sentence, a stored source and its translation (separated by
// line feeds) through token matching and rewriting: no crash, every pair
// form within its field, and an output no longer than the largest growth the
// pairs allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/MemoryRewriting.h"

namespace {

std::string_view NextPart(std::string_view& rest) {
    const size_t end = rest.find('\n');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string sentence(NextPart(rest));
    std::string candidate(NextPart(rest));
    const std::string translation(rest.empty() ? candidate : std::string(rest));
    pennaro::NormalizeMemoryKeyText(sentence, true);
    pennaro::NormalizeMemoryKeyText(candidate, true);

    pennaro::MemoryLookupContext context;
    pennaro::ReplacementPairs pairs;
    pennaro::MatchTokens(sentence, candidate, pairs, context);
    for (const auto& pair : pairs)
        if (pair.from.size() > pennaro::kMaxPairFormBytes || pair.to.size() > pennaro::kMaxPairFormBytes ||
            pair.from.empty())
            std::abort();

    for (int slot : {21, 22, 23}) {
        pennaro::TBEMatch match;
        match.SetSourceText(candidate);
        match.SetTranslation(1, translation);
        match.SetTranslation(2, translation);
        match.SetTranslation(3, translation);
        pennaro::RewriteTranslation(match, pairs, slot);
        // Each replaced stretch is at least one byte and becomes at most
        // kMaxPairFormBytes.
        if (match.Translation(24 - slot).size() > translation.size() * pennaro::kMaxPairFormBytes) std::abort();
        if (match.ForwardNode() != 0 || match.BackwardNode() != 0) std::abort();
    }
    return 0;
}
