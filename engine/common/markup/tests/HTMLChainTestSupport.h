#pragma once
// What the HTML state and annotator tests share: a page cut into tokens (a
// small cutter, not the SGML tokenizer, so each test states its tokens
// plainly: tags, references, words, blanks, and an EndOfSentence after every
// full stop), the texts of tokens, and a translator double that puts the
// words of each sentence in the order a test asks and keeps word records.
#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTokenTypes.h"
#include "engine/common/markup/WordAlignmentStore.h"

namespace pennaro::markup_test {

inline std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::string U8(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct Chain {
    TokenIdAllocator allocator;
    TokenTextTable texts;

    TokenId Make(unsigned type, std::u16string_view text) {
        const TokenId id = allocator.NewToken(type);
        texts.Put(id, text);
        return id;
    }

    // The tokens of a page.
    std::vector<TokenId> Cut(const std::string& page) {
        std::vector<TokenId> ids;
        std::size_t i = 0;
        while (i < page.size()) {
            const char c = page[i];
            std::size_t j = i + 1;
            if (c == '<') {
                j = page.find('>', i);
                j = j == std::string::npos ? page.size() : j + 1;
                const bool end = i + 1 < page.size() && page[i + 1] == '/';
                ids.push_back(Make(end ? MarkupTokenType::SGMLEndTag : MarkupTokenType::SGMLStartTag,
                                   U16(page.substr(i, j - i))));
            } else if (c == '&') {
                j = page.find(';', i);
                j = j == std::string::npos ? page.size() : j + 1;
                ids.push_back(Make(MarkupTokenType::SGMLReference, U16(page.substr(i, j - i))));
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                while (j < page.size() && std::isalnum(static_cast<unsigned char>(page[j]))) ++j;
                ids.push_back(Make(TokenType::Word, U16(page.substr(i, j - i))));
            } else if (c == ' ') {
                ids.push_back(Make(TokenType::Space, u" "));
            } else if (c == '\n') {
                ids.push_back(Make(TokenType::Newline, u"\n"));
            } else {
                ids.push_back(Make(TokenType::Word, U16(page.substr(i, 1))));
                if (c == '.') ids.push_back(Make(TokenType::EndOfSentence, u""));
            }
            i = j;
        }
        return ids;
    }

    // A token as the tests write it: tags and words by their text, other
    // tokens by name.
    std::string Name(TokenId id) const {
        switch (TokenTypeOf(id)) {
            case TokenType::Eof: return "EOF";
            case TokenType::EndOfSentence: return "EOS";
            case TokenType::UserCancel: return "CANCEL";
            case TokenType::SkippedSent: return "SKIPPED";
            case TokenType::NoTranslate: return "NOTRANSLATE";
            default: return U8(texts.TextOf(id));
        }
    }
    std::vector<std::string> Names(const std::vector<TokenId>& ids) const {
        std::vector<std::string> names;
        for (TokenId id : ids) names.push_back(Name(id));
        return names;
    }
};

// Pulls until EOF (bounded: a stage that never ends its text fails the test).
inline std::vector<TokenId> Drain(Producer& stage, std::size_t limit = 100000) {
    std::vector<TokenId> out;
    for (std::size_t n = 0; n < limit; ++n) {
        TokenId id = kNoTokenId;
        stage.Produce(id);
        out.push_back(id);
        if (TokenTypeOf(id) == TokenType::Eof) return out;
    }
    out.push_back(kNoTokenId);
    return out;
}

class AlignmentMap : public WordAlignmentStore {
public:
    const std::vector<WordAlignment>* RecordsOf(std::uint32_t endSerial) const override {
        const auto found = records.find(endSerial);
        return found == records.end() ? nullptr : &found->second;
    }
    std::map<std::uint32_t, std::vector<WordAlignment>> records;
};

// Translates a sentence at a time: each word becomes a new word of the same
// text in the order `order` gives (by source text; by default the words in
// reverse, a full stop kept last). Markup stays at its place among the word
// slots, blanks are dropped. Untranslated sentences pass unchanged with an
// empty record list; sentences without records get no entry.
class TranslatorDouble : public Filter {
public:
    enum class Mode { Translate, Untranslated, NoRecords };

    TranslatorDouble(Producer* source, Chain* chain, AlignmentMap* store)
        : chain_(chain), store_(store) {
        SetProducer(source);
    }

    Mode mode = Mode::Translate;
    std::vector<std::string> order;  // source word texts in translated order
    std::vector<TokenId> extraMarkup;  // put first in every translated sentence

    TokenId& Produce(TokenId& out) override {
        while (queue_.empty()) Sentence();
        out = queue_.front();
        queue_.pop_front();
        return out;
    }

private:
    static bool Ends(TokenId id) {
        const unsigned t = TokenTypeOf(id);
        return t == TokenType::Eof || t == TokenType::EndOfSentence || t == TokenType::UserCancel ||
               t == TokenType::SkippedSent;
    }
    bool IsWord(TokenId id) const {
        return TokenTypeOf(id) == TokenType::Word && chain_->texts.TextOf(id) != u" ";
    }

    void Sentence() {
        std::vector<TokenId> tokens;
        TokenId end = kNoTokenId;
        do {
            end = Pull();
            tokens.push_back(end);
        } while (!Ends(end));
        if (mode == Mode::Untranslated || TokenTypeOf(end) == TokenType::Eof) {
            if (mode != Mode::NoRecords && TokenTypeOf(end) != TokenType::Eof) {
                store_->records[TokenSerialOf(end)];
            }
            queue_.insert(queue_.end(), tokens.begin(), tokens.end());
            return;
        }
        std::vector<TokenId> words;
        for (TokenId id : tokens) {
            if (IsWord(id)) words.push_back(id);
        }
        std::vector<TokenId> ordered = words;
        if (!order.empty()) {
            std::stable_sort(ordered.begin(), ordered.end(), [&](TokenId a, TokenId b) {
                return Rank(a) < Rank(b);
            });
        } else {
            auto stop = ordered.end();
            if (!ordered.empty() && chain_->texts.TextOf(ordered.back()) == u".") --stop;
            std::reverse(ordered.begin(), stop);
        }
        std::vector<WordAlignment> records;
        std::size_t next = 0;
        queue_.insert(queue_.end(), extraMarkup.begin(), extraMarkup.end());
        for (TokenId id : tokens) {
            if (IsWord(id)) {
                const TokenId source = ordered[next++];
                const TokenId made = chain_->Make(TokenType::Word, chain_->texts.TextOf(source));
                records.push_back({{source}, {made}});
                queue_.push_back(made);
            } else if (TokenTypeOf(id) != TokenType::Space && TokenTypeOf(id) != TokenType::Newline) {
                queue_.push_back(id);
            }
        }
        if (mode == Mode::Translate) store_->records[TokenSerialOf(end)] = std::move(records);
    }
    std::size_t Rank(TokenId id) const {
        const std::string text = U8(chain_->texts.TextOf(id));
        const auto found = std::find(order.begin(), order.end(), text);
        return static_cast<std::size_t>(found - order.begin());
    }

    Chain* chain_;
    AlignmentMap* store_;
    std::deque<TokenId> queue_;
};

}  // namespace pennaro::markup_test
