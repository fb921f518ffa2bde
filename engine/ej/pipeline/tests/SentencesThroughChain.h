#pragma once
// Each sentence of a text as the engine's basic chain translates it, for
// tests: the text is one chunk of a caller's source read in line mode (its
// end ends a sentence; a NUL in it reads as a blank), and for every sentence
// the translator filter reports come its outcome (with what the core spent
// on it), the English it was read from, what came out in its place and the
// English and Japanese of each of its word records.
#include <string>
#include <utility>
#include <vector>

#include "ChainOverText.h"
#include "FakeTranslationSources.h"
#include "RecordingStages.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/ej/service/DecorePrefs.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro::testing {

using AlignedWords = std::vector<std::pair<std::u16string, std::u16string>>;

struct ChainSentence {
    SentenceOutcome outcome;
    std::u16string source;
    std::u16string text;
    AlignedWords aligned;
};

class SentencesThroughChain {
public:
    // The engine's default preferences over the data's dictionaries.
    explicit SentencesThroughChain(const CoreData& data)
        : tables_{data.morphology, data.grammar, data.rules},
          prefs_(DefaultDecorePrefs(data.dictionaries)),
          options_(TranslationOptionsFrom(prefs_).options) {}

    // The core's options, the preferences' to begin with.
    TranslatorOptions& Options() { return options_; }
    void SetEffortLimits(const EffortBudget::Limits& limits) { limits_ = limits; }
    void SetRankedHook(SentencePath::RankedHook hook) { hook_ = std::move(hook); }

    std::vector<ChainSentence> Translate(const std::u16string& text) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks = {text};
        RecordingObserver observer;
        Chain chain(source.Get(), prefs_, tables_, *this);
        chain.SetOutcomeObserver(&observer);
        chain.RunWithOptions();

        // What came out, cut after each sentence's end.
        std::vector<std::pair<TokenId, std::u16string>> outputs;
        std::u16string pending;
        for (const CollectedToken& token : chain.end.tokens) {
            pending += token.text;
            if (TokenTypeOf(token.id) != TokenType::EndOfSentence) continue;
            outputs.emplace_back(token.id, std::move(pending));
            pending.clear();
        }
        const TokenTextTable& texts = chain.TextTable();
        auto joined = [&](const std::vector<TokenId>& ids) {
            std::u16string all;
            for (TokenId id : ids) all += texts.TextOf(id);
            return all;
        };
        std::vector<ChainSentence> sentences;
        for (const SentenceOutcome& outcome : observer.outcomes) {
            ChainSentence sentence;
            sentence.outcome = outcome;
            for (const auto& [end, output] : outputs) {
                if (TokenSerialOf(end) != outcome.endSerial) continue;
                sentence.text = output;
                std::vector<TokenId> components;
                if (chain.SentenceTokens().GetComponents(end, components)) sentence.source = joined(components);
            }
            const auto records = chain.Alignments().find(outcome.endSerial);
            if (records != chain.Alignments().end()) {
                for (const CoreWordRecord& record : records->second)
                    sentence.aligned.emplace_back(joined(record.sourceTokens), joined(record.targetTokens));
            }
            sentences.push_back(std::move(sentence));
        }
        return sentences;
    }

private:
    // The basic chain behind a caller's source in line mode; its translator
    // takes this object's options, limits and hook.
    class Chain : public BasicTranslator {
    public:
        Chain(IUnknown* source, const DecorePrefs& prefs, const CoreTables& tables,
              const SentencesThroughChain& settings)
            : BasicTranslator(&reader_, &end, prefs, tables), reader_(source, &Allocator(), true),
              settings_(settings) {
            end.SetTokenTextTable(&TextTable());
        }

        CollectingEnd end;

    protected:
        Producer* BuildChain() override {
            Producer* last = BasicTranslator::BuildChain();
            Translator()->SetLinguisticOptions(settings_.options_);
            Translator()->SetEffortLimits(settings_.limits_);
            Translator()->SetRankedHook(settings_.hook_);
            return last;
        }

    private:
        ProducerFromITranslationSource reader_;
        const SentencesThroughChain& settings_;
    };

    CoreTables tables_;
    DecorePrefs prefs_;
    TranslatorOptions options_;
    EffortBudget::Limits limits_ = EffortBudget::kSentenceLimits;
    SentencePath::RankedHook hook_;
};

}  // namespace pennaro::testing
