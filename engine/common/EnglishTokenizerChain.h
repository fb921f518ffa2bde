#pragma once
// The tokenizer for plain English text used by the command-line translator:
// the text a line at a time, the word tokenizer, the measure-unit splitter,
// the quote closer, a sentence end at every line end and the sentence
// retriever. Each line is one sentence, ended by an EndOfSentence token;
// at each line end the quotes of the line are settled and the closer forgets
// quotations left open.
#include <deque>
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/EnglishQuoteCloser.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/MeasureUnitSplitter.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceRetriever.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

// Hands a text on as one text token per line (the line end included).
class LineTextProducer : public Producer {
public:
    explicit LineTextProducer(std::u16string text) : text_(std::move(text)) {}
    TokenId& Produce(TokenId& out) override;

private:
    std::u16string text_;
    std::size_t next_ = 0;
};

// Ends a sentence after every line end, making the quote closer's
// sentence-end calls. A last line without a line end gets an empty one, so
// that every sentence ends alike.
class LineSentenceEnder : public Filter {
public:
    explicit LineSentenceEnder(EnglishQuoteCloser& closer) : closer_(closer) {}
    TokenId& Produce(TokenId& out) override;

private:
    EnglishQuoteCloser& closer_;
    std::deque<TokenId> queue_;
};

class EnglishTokenizerChain {
public:
    explicit EnglishTokenizerChain(std::u16string text);
    EnglishTokenizerChain(const EnglishTokenizerChain&) = delete;
    EnglishTokenizerChain& operator=(const EnglishTokenizerChain&) = delete;

    // The token ids of the next sentence, its EndOfSentence last; false at
    // the end of the text.
    bool NextSentence(std::vector<TokenId>& ids);

    TokenIdAllocator& Allocator() { return allocator_; }
    TokenTextTable& Texts() { return texts_; }
    SentenceTokensDatabase& SentenceTokens() { return sentenceTokens_; }

private:
    TokenIdAllocator allocator_;
    TokenTextTable texts_;
    SentenceTokensDatabase sentenceTokens_;
    LineTextProducer source_;
    LexTokenizer tokenizer_;
    MeasureUnitSplitter splitter_;
    EnglishQuoteCloser closer_;
    LineSentenceEnder ender_;
    SentenceRetriever retriever_;
};

}  // namespace pennaro
