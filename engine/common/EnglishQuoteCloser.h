#pragma once
// Decides the quotes, apostrophes, hyphens and glued full stops of English
// text as the word tokenizer delivers it: straight quotes become opening or
// closing quotes, apostrophes inside words become words (joined with the
// letters of a contraction), a hyphen is told from a hanging hyphen and a
// minus sign, and a full stop is joined with a word glued to it. At each
// sentence end the sentence ender settles the sentence's quotes into pairs
// and resynchronises the closer, so a quote left open does not carry on.
#include <deque>
#include <string_view>
#include <vector>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class MarkupTags;

class EnglishQuoteCloser : public Filter {
public:
    EnglishQuoteCloser() = default;
    EnglishQuoteCloser(TokenTextTable* texts, TokenIdAllocator* allocator, Producer* source);

    TokenId& Produce(TokenId& out) override;

    // Forgets the quotations of the sentence just ended; the window holds the
    // tokens the ender has read but not yet handed on.
    virtual void Resync(const std::vector<TokenId>& window);
    // Pairs the quotes of window[0..end] and settles lone ones by context.
    void SettleQuotes(std::vector<TokenId>& window, std::size_t end);

    bool DoubleOpen() const { return doubleOpen_; }
    bool SingleOpen() const { return singleOpen_; }

    // The chain's markup tags (null for plain text), given by the sentence
    // ender that reads through this closer.
    void SetMarkupTags(const MarkupTags* tags) { markupTags_ = tags; }
    const MarkupTags* GetMarkupTags() const { return markupTags_; }

protected:
    // A Word token "'" followed by the text of next (when it has one).
    virtual TokenId MakeApostropheWord(TokenId quote, const TokenId* next);

private:
    TokenId Peek();
    TokenId Take();
    void Push(TokenId token, bool white, bool period);
    bool IsMarkup(TokenId token) const;
    const TokenId* HeldToken() const { return held_.empty() ? nullptr : &held_.front(); }

    void HandleDoubleQuote(TokenId token);
    void HandleSingleQuote(TokenId token);
    void HandleDash(TokenId token);
    void HandlePlus(TokenId token);
    void HandleBullet(TokenId token);
    void HandlePeriod(TokenId token);

    bool IsWhite(TokenId token) const;
    bool IsDoubleKind(TokenId token) const;
    std::u16string_view TextOf(TokenId token, bool* found = nullptr) const;
    bool IsCloser(const TokenId* held) const;

    bool prevWhite_ = true;
    bool prevPeriod_ = false;
    bool doubleOpen_ = false;
    bool singleOpen_ = false;
    const MarkupTags* markupTags_ = nullptr;
    std::deque<TokenId> output_;
    std::vector<TokenId> held_;
    // held_'s first token has gone on already (a sentence end).
    bool heldReleased_ = false;
    std::deque<TokenId> lookahead_;
};

}  // namespace pennaro
