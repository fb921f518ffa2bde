#pragma once
// The command line's translator: one line of English at a time, each line a
// job of its own (fresh token ids, texts and analysis), through the core's
// stages in order: refusals, tokens, lookup, parse, scores, tree, transfer,
// output and alignment.
#include <functional>
#include <string>
#include <vector>

#include "engine/ej/core/EffortBudget.h"
#include "engine/ej/core/TranslatorOptions.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/entry/SentenceCollection.h"
#include "engine/ej/entry/SentencePath.h"
#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro {

class EnglishTokenizerChain;
class SentenceAnalysis;

struct SentenceTranslation {
    enum class Outcome {
        Translated,
        Refused,  // not offered to the core (see refusal)
        GivenUp,  // the core found no translation
    };
    Outcome outcome = Outcome::GivenUp;
    Refusal refusal = Refusal::None;
    // The sentence's English as the tokenizer read it.
    std::u16string source;
    // The Japanese; the English when the sentence was not translated.
    std::u16string text;
    // Offsets in characters of text and source.
    std::vector<AlignmentRecord> alignment;
    // What the sentence's attempts spent, all of them from one budget.
    EffortBudget effort;
    unsigned attempts = 0;
    // Translated through the fallback (the grammar read no whole sentence).
    bool fallback = false;
};

class LineTranslator {
public:
    LineTranslator(const CoreData& data, const DefaultTranslation& defaults);

    // Every sentence the tokenizer finds in the line (normally one). Text
    // the engine cannot read (KeptRuns.h) comes back where it stood.
    std::vector<SentenceTranslation> TranslateLine(const std::u16string& line);

    TranslatorOptions& Options() { return options_; }
    // Each sentence's budget starts with these.
    void SetEffortLimits(const EffortBudget::Limits& limits) { effortLimits_ = limits; }

    // Called for every sentence once its parses are ranked and before its
    // tree is built: the alternative-translation service chooses there,
    // through the parse state, which parse is translated.
    using RankedHook = SentencePath::RankedHook;
    void SetRankedHook(RankedHook hook) { rankedHook_ = std::move(hook); }

private:
    SentenceTranslation TranslateCollected(EnglishTokenizerChain& chain,
                                           const CollectedSentence& sentence);
    bool TranslateSentence(EnglishTokenizerChain& chain, const CollectedSentence& sentence,
                           EffortBudget& budget, SentenceTranslation& result);

    const CoreData& data_;
    TranslatorOptions options_;
    SentenceFlags flags_;
    SentencePath path_;
    RankedHook rankedHook_;
    EffortBudget::Limits effortLimits_ = EffortBudget::kSentenceLimits;
};

}  // namespace pennaro
