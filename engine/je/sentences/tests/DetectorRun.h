#pragma once
// Runs text through a sentence-end detector as Word tokens of given sizes
// (and control tokens where the text holds U+0001), and writes what came
// out: each sentence's texts run together, "|" for an EndOfSentence, "^"
// for a control token, "$" for the EOF.
#include <memory>
#include <string>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/je/sentences/EOSDetectorBase.h"

namespace pennaro::je::testing {

class WordsProducer : public Producer {
  public:
    WordsProducer(std::vector<TokenId> tokens, TokenIdAllocator* ids) : tokens_(std::move(tokens)), ids_(ids) {}
    TokenId& Produce(TokenId& out) override {
        if (next_ < tokens_.size()) return out = tokens_[next_++];
        return out = ids_->NewToken(TokenType::Eof);
    }

  private:
    std::vector<TokenId> tokens_;
    TokenIdAllocator* ids_;
    std::size_t next_ = 0;
};

struct DetectorRun {
    TokenIdAllocator ids;
    TokenTextTable texts;

    // The text cut into Word tokens of `piece` characters (0: one token).
    std::vector<TokenId> Tokens(const std::u16string& text, std::size_t piece = 0) {
        std::vector<TokenId> tokens;
        std::u16string word;
        const auto flush = [&] {
            if (word.empty()) return;
            const TokenId id = ids.NewToken(TokenType::Word);
            texts.Put(id, word);
            tokens.push_back(id);
            word.clear();
        };
        for (char16_t c : text) {
            if (c == u'\x01') {
                flush();
                tokens.push_back(ids.NewToken(TokenType::TokenBreak));
                continue;
            }
            word.push_back(c);
            if (piece != 0 && word.size() >= piece) flush();
        }
        flush();
        return tokens;
    }

    template <typename Detector>
    std::u16string Run(const std::u16string& text, std::size_t piece = 0, int sentences = 1000) {
        WordsProducer upstream(Tokens(text, piece), &ids);
        Detector detector(&upstream, &ids, &texts);
        std::u16string out;
        for (int i = 0; i < sentences; ++i) {
            const std::vector<TokenId> sentence = detector.NextSentence();
            for (TokenId token : sentence) out += Show(token);
            if (TokenTypeOf(sentence.back()) == TokenType::Eof) break;
        }
        return out;
    }

    std::u16string Show(TokenId token) const {
        switch (TokenTypeOf(token)) {
            case TokenType::EndOfSentence: return u"|";
            case TokenType::Eof: return u"$";
            case TokenType::Word: return std::u16string(texts.TextOf(token));
            default: return u"^";
        }
    }
};

}  // namespace pennaro::je::testing
