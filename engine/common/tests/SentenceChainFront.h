#pragma once
// The front of the engine's chains over a text, for tests: the text handed
// on as the caller's source hands it in line mode (each chunk one Word token
// and then an EndOfSentence, since a chunk's end ends a sentence), then the
// word tokenizer, the measure-unit splitter, the sentence-end stage (reading
// through its quote closer) and the sentence retriever, linked in the
// chains' order. The sentence-end stage is the English sentence-end finder,
// or, as for a source that splits its own sentences, the plain ender, which
// ends sentences only where the text has ends already.
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/MeasureUnitSplitter.h"
#include "engine/common/SentenceRetriever.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro::testing {

class SentenceChainFront {
public:
    enum class SentenceEnd { kFinder, kSourceSplits };

    // Each chunk as one read of the caller's source (empty ones are skipped).
    explicit SentenceChainFront(const std::vector<std::u16string>& chunks,
                                SentenceEnd end = SentenceEnd::kFinder)
        : source_(Ids(chunks)) {
        Link(source_, end);
    }
    // Behind the caller's head, which is given this chain's allocator and texts.
    explicit SentenceChainFront(Producer& head, SentenceEnd end = SentenceEnd::kFinder) : source_({}) {
        Link(head, end);
    }
    explicit SentenceChainFront(const std::u16string& text, SentenceEnd end = SentenceEnd::kFinder)
        : SentenceChainFront(std::vector{text}, end) {}
    SentenceChainFront(const SentenceChainFront&) = delete;
    SentenceChainFront& operator=(const SentenceChainFront&) = delete;

    // The token ids of the next sentence, its EndOfSentence last; false at
    // the end of the text.
    bool NextSentence(std::vector<TokenId>& ids) {
        ids.clear();
        for (;;) {
            TokenId id = 0;
            retriever_.Produce(id);
            if (TokenTypeOf(id) == TokenType::Eof) return false;
            ids.push_back(id);
            if (TokenTypeOf(id) == TokenType::EndOfSentence) return true;
        }
    }

    TokenIdAllocator& Allocator() { return allocator_; }
    TokenTextTable& Texts() { return texts_; }
    SentenceTokensDatabase& SentenceTokens() { return sentenceTokens_; }

private:
    void Link(Producer& head, SentenceEnd end) {
        head.SetTokenIdAllocator(&allocator_);
        head.SetTokenTextTable(&texts_);
        Producer* previous = &head;
        EnglishSentenceEnder* ender = end == SentenceEnd::kFinder ? &finder_ : &plain_;
        for (Filter* stage : std::initializer_list<Filter*>{&tokenizer_, &splitter_, ender, &retriever_}) {
            stage->SetProducer(previous);
            stage->SetTokenIdAllocator(&allocator_);
            stage->SetTokenTextTable(&texts_);
            previous = stage;
        }
        retriever_.SetSentenceTokens(&sentenceTokens_);
    }

    std::vector<TokenId> Ids(const std::vector<std::u16string>& chunks) {
        TokenListBuilder builder(allocator_, texts_);
        for (const std::u16string& chunk : chunks) {
            if (chunk.empty()) continue;
            builder.Word(chunk).EndOfSentence();
        }
        return builder.Ids();
    }

    TokenIdAllocator allocator_;
    TokenTextTable texts_;
    SentenceTokensDatabase sentenceTokens_;
    TokenListProducer source_;
    LexTokenizer tokenizer_;
    MeasureUnitSplitter splitter_;
    EnglishSentenceEndFinder finder_;
    EnglishSentenceEnder plain_;
    SentenceRetriever retriever_;
};

}  // namespace pennaro::testing
