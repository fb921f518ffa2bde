#pragma once
// The core's work on one collected sentence, for the translator filter of
// the engine's chains: the sentence
// tokenizer, the analysis record, lexical lookup and the parse (Analyse);
// then the ranked parses, the tree, transfer, Japanese output and alignment
// (Finish). Callers make the analysis record from their options and give it
// their flags, budget and unknown-word callback before Analyse.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/common/TokenId.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro {

class SentenceAnalysis;
class TokenIdAllocator;
class TokenTextTable;

// A sentence's ids as CollectSentence keeps them, its end last, with the
// chain's tables.
struct SentenceSource {
    const std::vector<TokenId>& ids;
    TokenIdAllocator& allocator;
    const TokenTextTable& texts;
    bool isLong = false;
    // Serial numbers the sentence tokenizer must not join to their
    // neighbours (list-number full stops); none when null.
    const std::set<std::uint32_t>* separateTokens = nullptr;
};

struct AnalysedSentence {
    enum class Result {
        Parsed,
        Cancelled,  // the parse reported the user's cancel
        Failed,
    };
    Result result = Result::Failed;
    // Parsed through the fallback (the grammar read no whole sentence).
    bool fallback = false;

    bool Parsed() const { return result == Result::Parsed; }
};

struct SentenceOutput {
    std::u16string text;
    // Offsets in UTF-16 units of text and of the joined source texts.
    std::vector<AlignmentRecord> alignment;
};

// The texts of the ids that have text, joined.
std::u16string JoinedSourceText(const std::vector<TokenId>& ids, const TokenTextTable& texts);

class SentencePath {
public:
    explicit SentencePath(const CoreData& data);

    const CoreData& Data() const { return data_; }
    // A fresh stack over the data's dictionaries; each sentence takes its own
    // so that its scratch areas go with it.
    Dictionary_EX BuildDictionarySet() const;

    // `loaded` runs once the analysis holds the sentence's tokens, before
    // lookup (the user's part-of-speech spans go in there). Unknown words are
    // reported to the analysis's unknownWordCallback. Analysis limits throw
    // HitLimitException.
    AnalysedSentence Analyse(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                             const SentenceSource& sentence,
                             const std::function<void(SentenceAnalysis&)>& loaded = nullptr) const;

    // Called once the parses are ranked and before the tree is built.
    using RankedHook = std::function<void(SentenceAnalysis&)>;
    // Rank, the hook, then Generate. False when no translation came out (no
    // tree, an output too long for its offsets, or nothing at all).
    bool Finish(SentenceAnalysis& analysis, const SentenceSource& sentence, SentenceOutput& output,
                const RankedHook& ranked = nullptr) const;
    // Builds the k-best store of the parsed sentence (nothing in single-best
    // mode).
    void Rank(SentenceAnalysis& analysis) const;
    // The tree of the analysis's current alternative, its transfer, its
    // Japanese and alignment; a phrase selected and not yet found in a tree
    // is looked up in this one. False as for Finish.
    bool Generate(SentenceAnalysis& analysis, const SentenceSource& sentence, SentenceOutput& output) const;

private:
    const CoreData& data_;
    LookupServices services_;
};

}  // namespace pennaro
