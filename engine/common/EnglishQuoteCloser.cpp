#include "engine/common/EnglishQuoteCloser.h"

#include <algorithm>
#include <list>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTests.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsContractionEnding(std::u16string_view text) {
    static constexpr std::u16string_view kEndings[] = {u"d", u"ll", u"m", u"re", u"s", u"t", u"ve"};
    for (auto ending : kEndings) {
        if (ending.size() == text.size() &&
            std::equal(text.begin(), text.end(), ending.begin(),
                       [](char16_t a, char16_t b) { return ToWideLower(a) == b; })) {
            return true;
        }
    }
    return false;
}

unsigned TypeOf(TokenId id) { return TokenTypeOf(id); }

bool IsSentenceMark(unsigned type) {
    return type == TokenType::Period || type == TokenType::ExclamationMark ||
           type == TokenType::QuestionMark;
}

}  // namespace

EnglishQuoteCloser::EnglishQuoteCloser(TokenTextTable* texts, TokenIdAllocator* allocator,
                                       Producer* source) {
    SetTokenTextTable(texts);
    SetTokenIdAllocator(allocator);
    SetProducer(source);
}

std::u16string_view EnglishQuoteCloser::TextOf(TokenId token, bool* found) const {
    const char16_t* text = nullptr;
    const bool has = TextTable()->Find(token, &text);
    if (found) *found = has;
    return has ? std::u16string_view(text) : std::u16string_view();
}

bool EnglishQuoteCloser::IsWhite(TokenId token) const { return IsBlankToken(token, *TextTable()); }

bool EnglishQuoteCloser::IsDoubleKind(TokenId token) const {
    const auto text = TextOf(token);
    if (text.empty()) return false;
    if (text[0] == u'"' || text[0] == 0x201C || text[0] == 0x201D) return true;
    auto isTick = [](char16_t c) { return c == u'\'' || c == u'`'; };
    return text.size() >= 2 && isTick(text[0]) && isTick(text[1]);
}

// The held token ends something, so a quote after it closes.
bool EnglishQuoteCloser::IsCloser(const TokenId* held) const {
    if (!held) return false;
    const unsigned type = TypeOf(*held);
    return IsSentenceMark(type) || type == TokenType::CloseQuote ||
           (type == TokenType::Word && TextOf(*held) == u",");
}

bool EnglishQuoteCloser::IsMarkup(TokenId token) const {
    // Asked through the syntax alone, which this library needs no code of.
    const MarkupSyntax* syntax = markupTags_;
    return syntax != nullptr && syntax->IsMarkupToken(token);
}

TokenId EnglishQuoteCloser::Peek() {
    if (lookahead_.empty()) lookahead_.push_back(Pull());
    return lookahead_.front();
}

TokenId EnglishQuoteCloser::Take() {
    const TokenId token = Peek();
    lookahead_.pop_front();
    if (TypeOf(token) == TokenType::Eof) {
        prevWhite_ = true;
        prevPeriod_ = doubleOpen_ = singleOpen_ = false;
    }
    return token;
}

void EnglishQuoteCloser::Push(TokenId token, bool white, bool period) {
    output_.insert(output_.end(), held_.begin() + (heldReleased_ ? 1 : 0), held_.end());
    held_.assign(1, token);
    heldReleased_ = false;
    prevWhite_ = white;
    prevPeriod_ = period;
    // A sentence end placed upstream (the end of a chunk that ends its
    // sentence) goes on at once: the sentence must not wait for text that
    // may not have been written yet. It stays the held token for the
    // decisions on the next one.
    if (TypeOf(token) == TokenType::EndOfSentence) {
        output_.push_back(token);
        heldReleased_ = true;
    }
}

TokenId& EnglishQuoteCloser::Produce(TokenId& out) {
    while (output_.empty()) {
        const TokenId token = Take();
        switch (TypeOf(token)) {
            case TokenType::Dash: HandleDash(token); break;
            case TokenType::OpenQuote:
            case TokenType::CloseQuote: HandleDoubleQuote(token); break;
            case TokenType::Period: HandlePeriod(token); break;
            case TokenType::Bullet: HandleBullet(token); break;
            case TokenType::SingleOpenQuote:
            case TokenType::SingleCloseQuote: HandleSingleQuote(token); break;
            case TokenType::Plus: HandlePlus(token); break;
            default:
                if (IsMarkup(token)) {
                    // Markup keeps its place among the held tokens and
                    // changes no decision.
                    if (held_.empty()) {
                        output_.push_back(token);
                    } else {
                        held_.push_back(token);
                    }
                } else {
                    Push(token, IsWhite(token), false);
                }
                break;
        }
    }
    out = output_.front();
    output_.pop_front();
    return out;
}

void EnglishQuoteCloser::HandleDoubleQuote(TokenId token) {
    bool close = false;
    if (prevWhite_) {
        close = IsWhite(Peek()) && doubleOpen_;
    } else if (IsCloser(HeldToken())) {
        close = true;
    } else {
        bool found = false;
        const auto next = TextOf(Peek(), &found);
        close = !found || next.empty() || !IsAsciiAlnum(next[0]) || doubleOpen_;
    }
    doubleOpen_ = !close;
    Push(WithTokenType(token, close ? TokenType::CloseQuote : TokenType::OpenQuote), false, false);
}

void EnglishQuoteCloser::HandleSingleQuote(TokenId token) {
    const TokenId* held = HeldToken();
    if (!held) {
        Push(WithTokenType(token, TokenType::OpenQuote), false, false);
        return;
    }
    auto decide = [&](bool close) {
        singleOpen_ = !close;
        Push(WithTokenType(token, close ? TokenType::CloseQuote : TokenType::OpenQuote), false,
             false);
    };
    const unsigned heldType = TypeOf(*held);
    const bool heldIsPunctuation =
        (heldType >= TokenType::Semicolon && heldType <= TokenType::Period) ||
        heldType == TokenType::Bullet || heldType == TokenType::SingleOpenQuote ||
        heldType == TokenType::SingleCloseQuote || heldType == TokenType::Colon ||
        (heldType == TokenType::Word && TextOf(*held) == u",");
    const TokenId next = Peek();
    bool found = false;
    const auto nextText = TextOf(next, &found);

    if (IsTextTokenType(heldType) && heldType != TokenType::Newline &&
        heldType != TokenType::Space && heldType != TokenType::Tab && !heldIsPunctuation) {
        // After a word: an apostrophe when letters (or a short number) follow.
        if (!found) return decide(true);
        const bool letter = !nextText.empty() && IsWideAlpha(nextText[0]);
        const bool shortNumber = TypeOf(next) == TokenType::Number && nextText.size() <= 2;
        if (!letter && !shortNumber) return decide(true);
        const auto quote = TextOf(token);
        if ((!quote.empty() && quote.front() == 0x2018) || (!quote.empty() && quote.back() == 0x2019)) {
            Push(MakeApostropheWord(token, nullptr), false, false);
        } else {
            const TokenId taken = Take();
            Push(MakeApostropheWord(token, &taken), false, false);
        }
        return;
    }
    if (found && !nextText.empty() && IsAsciiAlnum(nextText[0])) {
        if (IsSentenceMark(heldType) && IsContractionEnding(nextText)) {
            const TokenId taken = Take();
            Push(MakeApostropheWord(token, &taken), false, false);
            return;
        }
        return decide(IsCloser(held));
    }
    decide(singleOpen_ || IsCloser(held));
}

TokenId EnglishQuoteCloser::MakeApostropheWord(TokenId, const TokenId* next) {
    std::u16string text = u"'";
    if (next && !IsWhite(*next)) text += TextOf(*next);
    const TokenId word = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(word, text);
    return word;
}

void EnglishQuoteCloser::HandleDash(TokenId token) {
    if (TextOf(token) != u"-") {
        Push(token, false, false);
        return;
    }
    const TokenId next = Peek();
    const unsigned nextType = TypeOf(next);
    unsigned type = TokenType::Word;
    if (HeldToken() && !prevWhite_) {
        if (nextType == TokenType::Word && !IsWhite(next)) {
            type = TokenType::Word;  // a hyphen inside a compound
        } else if (nextType == TokenType::Space || nextType == TokenType::Tab ||
                   (nextType == TokenType::Word && IsWhite(next))) {
            type = TokenType::NonClosingHyphen;
        }
    } else if (IsWhite(next)) {
        type = TokenType::Dash;
    } else if (nextType == TokenType::Number || nextType == TokenType::Period) {
        type = TokenType::Minus;
    }
    Push(WithTokenType(token, static_cast<std::uint8_t>(type)), false, false);
}

void EnglishQuoteCloser::HandlePlus(TokenId token) {
    unsigned type = TokenType::Word;
    if (!(HeldToken() && !prevWhite_)) {
        const unsigned nextType = TypeOf(Peek());
        if (nextType == TokenType::Number || nextType == TokenType::Period) type = TokenType::Plus;
    }
    Push(WithTokenType(token, static_cast<std::uint8_t>(type)), false, false);
}

void EnglishQuoteCloser::HandleBullet(TokenId token) {
    const bool glued = HeldToken() && !prevWhite_;
    Push(glued ? WithTokenType(token, TokenType::Word) : token, false, false);
}

void EnglishQuoteCloser::HandlePeriod(TokenId token) {
    const TokenId next = Peek();
    const auto nextText = TextOf(next);
    if (TypeOf(next) == TokenType::Word && !prevPeriod_ && !nextText.empty() &&
        IsAsciiAlnum(nextText[0])) {
        Take();
        std::u16string joined(TextOf(token));
        joined += nextText;
        TextTable()->Put(token, joined);
        Push(WithTokenType(token, TokenType::Word), false, true);
        return;
    }
    Push(token, false, true);
}

void EnglishQuoteCloser::Resync(const std::vector<TokenId>& window) {
    doubleOpen_ = singleOpen_ = false;
    for (TokenId token : window) {
        const unsigned type = TypeOf(token);
        const bool straight = TextOf(token) == u"\"";
        if (type == TokenType::OpenQuote) {
            (straight ? doubleOpen_ : singleOpen_) = true;
        } else if (type == TokenType::CloseQuote) {
            (straight ? doubleOpen_ : singleOpen_) = false;
        }
    }
    if (!window.empty()) {
        prevWhite_ = IsWhite(window.back());
        prevPeriod_ = TypeOf(window.back()) == TokenType::Period;
    }
}

void EnglishQuoteCloser::SettleQuotes(std::vector<TokenId>& window, std::size_t end) {
    std::list<std::size_t> quotes;
    for (std::size_t i = 0; i <= end && i < window.size(); ++i) {
        const unsigned type = TypeOf(window[i]);
        if (type == TokenType::OpenQuote || type == TokenType::CloseQuote) quotes.push_back(i);
    }
    auto kindOf = [&](std::size_t i) { return IsDoubleKind(window[i]) ? 1 : 0; };
    auto setType = [&](std::size_t i, unsigned type) {
        window[i] = WithTokenType(window[i], static_cast<std::uint8_t>(type));
    };

    // 1. Quotes already paired as opening and closing of one kind.
    for (bool again = true; again;) {
        again = false;
        std::list<std::size_t>::iterator open[2] = {quotes.end(), quotes.end()};
        for (auto it = quotes.begin(); it != quotes.end(); ++it) {
            const int kind = kindOf(*it);
            if (TypeOf(window[*it]) == TokenType::OpenQuote) {
                open[kind] = it;
            } else if (open[kind] != quotes.end()) {
                quotes.erase(open[kind]);
                quotes.erase(it);
                again = true;
                break;
            }
        }
    }
    // 2. Two quotes of one kind make a pair, whatever they were taken for.
    for (bool again = true; again;) {
        again = false;
        std::list<std::size_t>::iterator first[2] = {quotes.end(), quotes.end()};
        for (auto it = quotes.begin(); it != quotes.end(); ++it) {
            const int kind = kindOf(*it);
            if (first[kind] == quotes.end()) {
                first[kind] = it;
                continue;
            }
            setType(*first[kind], TokenType::OpenQuote);
            setType(*it, TokenType::CloseQuote);
            quotes.erase(first[kind]);
            quotes.erase(it);
            again = true;
            break;
        }
    }
    // 3. Lone quotes read from their neighbours: inch marks, years, possessives.
    for (auto it = quotes.begin(); it != quotes.end();) {
        const std::size_t i = *it;
        const TokenId* before = i > 0 ? &window[i - 1] : nullptr;
        const bool numberBefore = before && TypeOf(*before) == TokenType::Number;
        bool settled = false;
        if (kindOf(i) == 1) {
            settled = numberBefore;
        } else if (i + 1 < window.size() && TypeOf(window[i + 1]) == TokenType::Number &&
                   TextOf(window[i + 1]).size() == 2) {
            settled = true;
        } else if (numberBefore) {
            setType(i, TokenType::Word);
            settled = true;
        } else if (before) {
            const auto text = TextOf(*before);
            auto alnum = [](char16_t c) { return IsWideAlpha(c) || IsWideDigit(c); };
            const bool shortWord = (text.size() == 1 || text.size() == 2) &&
                                   std::all_of(text.begin(), text.end(), alnum);
            const bool sibilant = !text.empty() &&
                                  std::u16string_view(u"SXZsxz").find(text.back()) !=
                                      std::u16string_view::npos;
            if (shortWord || sibilant) {
                const TokenId apostrophe = Allocator()->NewToken(TokenType::Word);
                TextTable()->Put(apostrophe, u"'");
                window[i] = apostrophe;
                settled = true;
            }
        }
        it = settled ? quotes.erase(it) : std::next(it);
    }
    // 4. An opening and a closing quote of different kinds.
    for (bool again = true; again;) {
        again = false;
        auto open = quotes.end();
        for (auto it = quotes.begin(); it != quotes.end(); ++it) {
            if (TypeOf(window[*it]) == TokenType::OpenQuote) {
                open = it;
            } else if (open != quotes.end()) {
                quotes.erase(open);
                quotes.erase(it);
                again = true;
                break;
            }
        }
    }
    // 5. Whatever is left pairs up in order.
    while (quotes.size() >= 2) {
        setType(quotes.front(), TokenType::OpenQuote);
        quotes.pop_front();
        setType(quotes.front(), TokenType::CloseQuote);
        quotes.pop_front();
    }
}

}  // namespace pennaro
