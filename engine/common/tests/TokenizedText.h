#pragma once
// A text run through the word tokenizer, ready to feed a stage behind it:
// the head of a small chain for tests of the sentence-end stages.
#include <string>
#include <vector>

#include "engine/common/LexTokenizer.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

class TokenizedText {
public:
    explicit TokenizedText(const std::u16string& text) : source_(Ids(text)) {
        source_.SetTokenIdAllocator(&allocator_);
        tokenizer_.SetProducer(&source_);
        tokenizer_.SetTokenIdAllocator(&allocator_);
        tokenizer_.SetTokenTextTable(&texts_);
    }
    TokenizedText(const TokenizedText&) = delete;
    TokenizedText& operator=(const TokenizedText&) = delete;

    // Links stage behind the tokenizer, with this chain's allocator and texts.
    void Feed(Filter& stage) {
        stage.SetProducer(&tokenizer_);
        stage.SetTokenIdAllocator(&allocator_);
        stage.SetTokenTextTable(&texts_);
    }
    TokenTextTable& Texts() { return texts_; }

private:
    std::vector<TokenId> Ids(const std::u16string& text) {
        TokenListBuilder builder(allocator_, texts_);
        if (!text.empty()) builder.Word(text);
        return builder.Ids();
    }

    TokenIdAllocator allocator_;
    TokenTextTable texts_;
    TokenListProducer source_;
    LexTokenizer tokenizer_;
};

}  // namespace pennaro
