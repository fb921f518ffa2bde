#pragma once
// The engine's basic chain over texts for the benchmarks: each text handed
// over as one chunk ended by a sentence end (the command line's line mode),
// every token pulled through, with the core's options, effort limits and
// ranked-parse hook given here.
#include <string>

#include "engine/common/PipelineStages.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro::bench {

// Hands on a text as one Word token, then (line mode) an end of sentence,
// then the end.
class TextHead : public Producer {
public:
    TextHead(std::u16string text, bool endsSentence) : text_(std::move(text)), endsSentence_(endsSentence) {}
    TokenId& Produce(TokenId& out) override {
        const int step = next_++;
        if (step == 0 && !text_.empty()) {
            out = Allocator()->NewToken(TokenType::Word);
            TextTable()->Put(out, text_);
        } else if (step <= 1 && endsSentence_) {
            next_ = 2;
            out = Allocator()->NewToken(TokenType::EndOfSentence);
        } else {
            out = Allocator()->NewToken(TokenType::Eof);
        }
        return out;
    }

private:
    std::u16string text_;
    bool endsSentence_;
    int next_ = 0;
};

// Pulls every token through the chain.
class DrainingEnd : public TerminalConsumer {
public:
    bool Consume() override { return TokenTypeOf(Pull()) != TokenType::Eof; }
};

// The basic chain over one text with the default preferences of the data.
class ChainOverText : public BasicTranslator {
public:
    ChainOverText(const CoreData& data, std::u16string text, bool lineMode = true)
        : ChainOverText(data, DefaultDecorePrefs(data.dictionaries), std::move(text), lineMode) {}
    ChainOverText(const CoreData& data, const DecorePrefs& prefs, std::u16string text, bool lineMode)
        : BasicTranslator(&head_, &end_, prefs, {data.morphology, data.grammar, data.rules}),
          options_(TranslationOptionsFrom(prefs).options),
          head_(std::move(text), lineMode) {}

    // The core's options, the preferences' to begin with.
    TranslatorOptions& CoreOptions() { return options_; }
    void SetRankedHook(SentencePath::RankedHook hook) { hook_ = std::move(hook); }

protected:
    Producer* BuildChain() override {
        Producer* last = BasicTranslator::BuildChain();
        Translator()->SetLinguisticOptions(options_);
        Translator()->SetRankedHook(hook_);
        return last;
    }

private:
    TranslatorOptions options_;
    SentencePath::RankedHook hook_;
    TextHead head_;
    DrainingEnd end_;
};

}  // namespace pennaro::bench
