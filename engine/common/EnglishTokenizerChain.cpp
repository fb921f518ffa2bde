/*
 * Turns a text into sentences of token ids, one line to a sentence. The constructor links the
 * stages so that each pulls from the one before it, and NextSentence drives them all by pulling
 * from the retriever at the end. The stages share one id allocator and one text table. The
 * sentence ender also calls the quote closer directly, although that closer lies ahead of it in
 * the chain.
 */
#include "engine/common/EnglishTokenizerChain.h"

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

TokenId& LineTextProducer::Produce(TokenId& out) {
    if (next_ >= text_.size()) {
        out = Allocator()->NewToken(TokenType::Eof);
        return out;
    }
    std::size_t end = text_.find_first_of(u"\r\n", next_);
    if (end == std::u16string::npos) {
        end = text_.size();
    } else {
        // A carriage return and line feed together count as one line end. For a, CR, LF, b the
        // search stops at 1 and the pair adds 2, so the next line starts at 3.
        end += (text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n') ? 2 : 1;
    }
    out = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(out, std::u16string_view(text_).substr(next_, end - next_));
    next_ = end;
    return out;
}

TokenId& LineSentenceEnder::Produce(TokenId& out) {
    if (queue_.empty()) {
        std::vector<TokenId> line;
        TokenId last = 0;
        for (;;) {
            last = Pull();
            const unsigned type = TokenTypeOf(last);
            if (type == TokenType::Eof) break;
            line.push_back(last);
            if (type == TokenType::Newline || type == TokenType::EndOfSentence) break;
        }
        if (!line.empty()) {
            // The last line of a text ends as if it had a line end.
            if (TokenTypeOf(last) == TokenType::Eof && TokenTypeOf(line.back()) != TokenType::Newline &&
                TokenTypeOf(line.back()) != TokenType::EndOfSentence) {
                const TokenId lineEnd = Allocator()->NewToken(TokenType::Newline);
                TextTable()->Put(lineEnd, u"");
                line.push_back(lineEnd);
            }
            closer_.SettleQuotes(line, line.size() - 1);
            // A line that closed with its own EndOfSentence token gets no second one.
            if (TokenTypeOf(line.back()) != TokenType::EndOfSentence) {
                line.push_back(Allocator()->NewToken(TokenType::EndOfSentence));
            }
            closer_.Resync({});
        }
        queue_.assign(line.begin(), line.end());
        // Eof is held back from line so that it follows the end mark. It also keeps queue_ from
        // being empty when no other token was left, so front() is valid.
        if (TokenTypeOf(last) == TokenType::Eof) queue_.push_back(last);
    }
    out = queue_.front();
    queue_.pop_front();
    return out;
}

EnglishTokenizerChain::EnglishTokenizerChain(std::u16string text)
    : source_(std::move(text)), ender_(closer_) {
    source_.SetTokenIdAllocator(&allocator_);
    source_.SetTokenTextTable(&texts_);
    Producer* previous = &source_;
    for (Filter* stage : std::initializer_list<Filter*>{&tokenizer_, &splitter_, &closer_,
                                                        &ender_, &retriever_}) {
        stage->SetProducer(previous);
        stage->SetTokenIdAllocator(&allocator_);
        stage->SetTokenTextTable(&texts_);
        previous = stage;
    }
    retriever_.SetSentenceTokens(&sentenceTokens_);
}

bool EnglishTokenizerChain::NextSentence(std::vector<TokenId>& ids) {
    ids.clear();
    for (;;) {
        TokenId id = 0;
        retriever_.Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) return false;
        ids.push_back(id);
        if (TokenTypeOf(id) == TokenType::EndOfSentence) return true;
    }
}

}  // namespace pennaro
