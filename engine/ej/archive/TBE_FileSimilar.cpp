// The similar-sentence search of an archive: a bounded walk in key order
// around the record the exact lookup reaches.
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/archive/SimilarSentence.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {
namespace {

// Rounds of the walk on each side: the first tests the record reached and
// nine neighbours each way; the second ten each way around the one found.
constexpr int kSearchRounds = 10;

bool Contains(const MemoryMatchArray& matches, uint32_t forwardNode) {
    for (const TBEMatch& match : matches)
        if (match.ForwardNode() == forwardNode) return true;
    return false;
}

}  // namespace

bool TBE_File::TestSimilar(const std::string& sentence, const TBEMatch& candidate, IntArray& tried,
                           uint32_t threshold, MemoryLookupContext& context) {
    const auto node = static_cast<int32_t>(candidate.ForwardNode());
    if (tried.IndexOf(node) >= 0) return false;
    tried.Add(node);
    std::string source = candidate.SourceText();
    NormalizeMemoryKeyText(source, true);
    return IsSimilar(sentence, source, threshold, context);
}

void TBE_File::AddSimilar(MemoryMatchArray& matches, const TBEMatch& match, const MemoryLookupContext& context) {
    if (Contains(matches, match.ForwardNode())) return;
    if (context.AddMatchesAtFront())
        matches.InsertAt(0, match);
    else
        matches.Add(match);
}

// The neighbours are walked from the record just found, not from whatever
// ends the list: with matches put at the front, or the record already in the
// list, the last entry may belong to another archive.
void TBE_File::CollectNeighbours(const std::string& sentence, const TBEMatch& found, MemoryMatchArray& matches,
                                 IntArray& tried, uint32_t threshold, MemoryLookupContext& context) {
    TBEMatch before = found;
    TBEMatch after = found;
    for (int round = 0; round < kSearchRounds; ++round) {
        PreviousInOrder(before);
        NextInOrder(after);
        for (const TBEMatch* cursor : {&before, &after})
            if (TestSimilar(sentence, *cursor, tried, threshold, context)) AddSimilar(matches, *cursor, context);
    }
}

bool TBE_File::FindSimilar(std::string& sentence, MemoryMatchArray& matches, IntArray& tried, uint32_t threshold,
                           bool forward, MemoryLookupContext& context) {
    NormalizeMemoryKeyText(sentence, true);
    if (sentence.empty()) return false;
    SharedUse use(*this);
    TBEMatch candidate;
    std::string key = sentence;
    FindExact(key, candidate, forward);
    if (candidate.ForwardNode() == 0) return false;  // an empty trie

    const TBEMatch* found = nullptr;
    TBEMatch before = candidate;
    TBEMatch after = candidate;
    if (TestSimilar(sentence, candidate, tried, threshold, context)) found = &candidate;
    for (int round = 0; found == nullptr && round < kSearchRounds; ++round) {
        for (const TBEMatch* cursor : {&before, &after}) {
            if (TestSimilar(sentence, *cursor, tried, threshold, context)) {
                found = cursor;
                break;
            }
        }
        if (found != nullptr) break;
        PreviousInOrder(before);
        NextInOrder(after);
    }
    if (found == nullptr) return false;
    const TBEMatch record = *found;
    AddSimilar(matches, record, context);
    CollectNeighbours(sentence, record, matches, tried, threshold, context);
    return true;
}

}  // namespace pennaro
