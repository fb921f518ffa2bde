/*
 * Gathers tokens from a quote closer into pending_ until a sentence end is found, then moves that
 * sentence to output_, from which Produce hands out one token at a time. For each index
 * FillSentence asks IsSentenceEnd, then ApplyUserRules, and when both agree calls
 * AdjustSentenceEnd and EmitSentence. Tokens read ahead stay in pending_ and open the next
 * sentence. textCache_ runs parallel to pending_, so whatever inserts or removes tokens there must
 * keep the two in step. The allocator and text table must be set before the first Produce.
 */
#include "engine/common/EnglishSentenceEnder.h"

#include <algorithm>

#include "engine/common/EnglishSentenceEndTables.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTests.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

constexpr std::size_t kInitialCache = 120;

bool IsLineBlankType(unsigned type) {
    return type == TokenType::Newline || type == TokenType::Space || type == TokenType::Tab;
}

}  // namespace

// A Word made up of white space counts as blank, and a Word without text as content. The types not
// named here, EndOfSentence and Eof among them, are content.
int EnglishSentenceEnder::NewlineLikeTokenDetector::ClassifyToken(TokenId token,
                                                                  const TokenTextTable& texts) const {
    switch (TokenTypeOf(token)) {
        case TokenType::Newline:
            return kNewlineLike;
        case TokenType::Space:
        case TokenType::Tab:
            return kBlank;
        case TokenType::Word: {
            const char16_t* text = nullptr;
            return texts.Find(token, &text) && IsWhiteText(text) ? kBlank : kContent;
        }
        default:
            return kContent;
    }
}

EnglishSentenceEnder::EnglishSentenceEnder() : textCache_(kInitialCache) {
    SetQuoteCloser(&embeddedCloser_);
    newlineDetector_->SetMarkupTags(nullptr);
}

EnglishSentenceEnder::~EnglishSentenceEnder() = default;

// ReadToken pulls from the quote closer, not from this stage's own producer, so a source set on
// the base alone would not be read here.
void EnglishSentenceEnder::SetProducer(Producer* producer) {
    Filter::SetProducer(producer);
    quoteCloser_->SetProducer(producer);
}

void EnglishSentenceEnder::SetTokenIdAllocator(TokenIdAllocator* allocator) {
    Filter::SetTokenIdAllocator(allocator);
    quoteCloser_->SetTokenIdAllocator(allocator);
}

void EnglishSentenceEnder::SetTokenTextTable(TokenTextTable* textTable) {
    Filter::SetTokenTextTable(textTable);
    quoteCloser_->SetTokenTextTable(textTable);
}

// The closer is not owned: the destructor deletes nothing, so a closer handed in must outlive its
// use here. It gets the current settings at once, so it may be put in before or after the other
// setters are called.
void EnglishSentenceEnder::SetQuoteCloser(EnglishQuoteCloser* closer) {
    quoteCloser_ = closer ? closer : &embeddedCloser_;
    quoteCloser_->SetProducer(GetProducer());
    quoteCloser_->SetTokenIdAllocator(Allocator());
    quoteCloser_->SetTokenTextTable(TextTable());
    quoteCloser_->SetMarkupTags(markupTags_);
}

void EnglishSentenceEnder::SetMarkupTags(const MarkupTags* tags) {
    markupTags_ = tags;
    quoteCloser_->SetMarkupTags(tags);
    newlineDetector_->SetMarkupTags(tags);
}

bool EnglishSentenceEnder::SetUserSentenceEndFile(const std::string& path) {
    // Dropping the old rules first means that a failed load leaves no rules at all, not those of
    // the previous file.
    userRules_.reset();
    if (path.empty()) return true;
    if (loader_) userRules_ = loader_(path);
    return userRules_ != nullptr;
}

TokenId& EnglishSentenceEnder::Produce(TokenId& out) {
    // FillSentence must leave at least one token in output_, since front() of an empty deque is
    // undefined. EmitSentence sees to that by copying the indexes 0 to end inclusive.
    if (output_.empty()) FillSentence();
    out = output_.front();
    output_.pop_front();
    return out;
}

void EnglishSentenceEnder::FillSentence() {
    std::size_t end = 0;
    for (std::size_t i = 0; i < kWindowLimit; ++i) {
        if (IsSentenceEnd(i, end) && ApplyUserRules(i, end)) {
            AdjustSentenceEnd(end);
            EmitSentence(end);
            return;
        }
    }
    // No end within the window: cut at its last index, so the next sentence
    // starts afresh instead of rescanning what was scanned already, and end
    // the piece like any other sentence.
    end = std::min(kWindowLimit, pending_.size()) - 1;
    AdjustSentenceEnd(end);
    EmitSentence(end);
    if (output_.empty() || TokenTypeOf(output_.back()) != TokenType::EndOfSentence) {
        AppendEndOfSentence();
    }
}

void EnglishSentenceEnder::ReadToken() {
    TokenId token = kNoTokenId;
    quoteCloser_->Produce(token);
    pending_.push_back(token);
    // Inside PRE, SCRIPT and STYLE every line is a line of its own.
    // Asked through the syntax alone, which this library needs no code of.
    const MarkupSyntax* syntax = markupTags_;
    if (syntax != nullptr && TextTable() != nullptr && syntax->IsMarkupToken(token)) {
        const unsigned type = TokenTypeOf(token);
        if (type != MarkupTokenType::SGMLStartTag && type != MarkupTokenType::SGMLEndTag) return;
        const std::u16string_view text = TextTable()->TextOf(token);
        if (syntax->IsTagNamed(text, u"PRE") || syntax->IsTagNamed(text, u"SCRIPT") ||
            syntax->IsTagNamed(text, u"STYLE")) {
            if (type == MarkupTokenType::SGMLStartTag) {
                // SetNewlinesSignificant does nothing in this class; a derived stage has to
                // override it for the switch to have an effect.
                SetNewlinesSignificant(true);
                lineStart_ = true;
            } else {
                SetNewlinesSignificant(false);
            }
        }
    }
}

bool EnglishSentenceEnder::EnsureToken(std::size_t i) {
    while (pending_.size() <= i) {
        // Nothing is read past an Eof while it waits in pending_, so looking ahead stops at the
        // end of the text.
        if (!pending_.empty() && TokenTypeOf(pending_.back()) == TokenType::Eof) return false;
        ReadToken();
    }
    if (textCache_.size() < pending_.size()) textCache_.resize(pending_.size());
    return true;
}

void EnglishSentenceEnder::SetTypeAt(std::size_t i, unsigned type) {
    pending_[i] = WithTokenType(pending_[i], static_cast<std::uint8_t>(type));
}

void EnglishSentenceEnder::InsertToken(std::size_t i, TokenId token) {
    pending_.insert(pending_.begin() + static_cast<std::ptrdiff_t>(i), token);
    // The cache is brought to full length before the insert, so that position i exists in it. The
    // new entry then shifts the later texts along with their tokens.
    if (textCache_.size() < pending_.size()) textCache_.resize(pending_.size());
    textCache_.insert(textCache_.begin() + static_cast<std::ptrdiff_t>(i), CachedText{});
}

const char16_t* EnglishSentenceEnder::Text(std::size_t i) {
    if (!EnsureToken(i)) return nullptr;
    CachedText& entry = textCache_[i];
    if (!entry.looked) {
        // Set before the lookup, so a token without text is remembered as null and not searched
        // for again.
        entry.looked = true;
        entry.text = nullptr;
        TextTable()->Find(pending_[i], &entry.text);
    }
    return entry.text;
}

bool EnglishSentenceEnder::IsLineBlank(std::size_t i) const {
    return IsLineBlankType(TokenTypeOf(pending_[i]));
}

// end is written only when the answer is true, and it can differ from b: with a Word at 0 and Eof
// at 1, an empty Newline goes in at 1 and end becomes 2.
bool EnglishSentenceEnder::IsSentenceEnd(std::size_t b, std::size_t& end) {
    if (!EnsureToken(b)) return false;
    switch (TypeAt(b)) {
        case TokenType::Period:
            NotePeriod(b);
            return false;
        case TokenType::Eof: {
            // An Eof alone in the window gets no line end, so an empty text yields just the Eof.
            if (b > 0) {
                std::size_t i = b;
                bool newline = false;
                while (i > 0 && IsLineBlank(i - 1)) {
                    if (TypeAt(--i) == TokenType::Newline) newline = true;
                }
                // The last line of a text ends as if it had a line end; the
                // inserted one stands for no character of the text.
                if (!newline) {
                    const TokenId lineEnd = Allocator()->NewToken(TokenType::Newline);
                    TextTable()->Put(lineEnd, u"");
                    InsertToken(b, lineEnd);
                    ++b;
                }
            }
            end = b;
            return true;
        }
        case TokenType::EndOfSentence: {
            std::size_t i = b;
            while (i > 0 && IsLineBlank(i - 1)) --i;
            // With only blanks before it, or with a ContinueSentence there, this mark ends
            // nothing. It is retyped and kept, and the tokens before it run on into the same
            // sentence.
            if (i == 0 || TypeAt(i - 1) == TokenType::ContinueSentence) {
                SetTypeAt(b, TokenType::IgnoredEndOfSentence);
                return false;
            }
            end = b;
            return true;
        }
        case TokenType::SkippedSent:
            end = b;
            return true;
        default:
            return false;
    }
}

// Looks back from the full stop over at most three non-blank tokens, q1 being the nearest. The
// pattern must begin at f, the first text token of the window, so 'Chapter 3.' counts and 'see
// Chapter 3.' does not.
bool EnglishSentenceEnder::NotePeriod(std::size_t p) {
    // The first text token of the window, past the blank ones.
    std::size_t f = 0;
    for (;; ++f) {
        if (!EnsureToken(f)) return false;
        const unsigned type = TypeAt(f);
        if (IsTextTokenType(type) && !IsLineBlankType(type)) break;
    }
    const TokenTextTable& texts = *TextTable();
    auto before = [&](std::size_t i) -> std::ptrdiff_t {
        while (i > 0) {
            --i;
            if (!IsBlankToken(pending_[i], texts)) return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    };
    const std::ptrdiff_t q1 = before(p);
    if (q1 < 0) return false;
    // A number whose full stop is followed by nothing but blanks up to a Newline heads no item on
    // that line, so it is not recorded.
    for (std::size_t i = p + 1; EnsureToken(i) && IsLineBlank(i); ++i) {
        if (TypeAt(i) == TokenType::Newline) return false;
    }
    const std::ptrdiff_t q2 = before(static_cast<std::size_t>(q1));
    const std::ptrdiff_t q3 = q2 < 0 ? -1 : before(static_cast<std::size_t>(q2));
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(f);

    auto type = [&](std::ptrdiff_t i) { return i < 0 ? 0u : TypeAt(static_cast<std::size_t>(i)); };
    auto text = [&](std::ptrdiff_t i) -> std::u16string_view {
        if (i < 0) return {};
        const char16_t* t = Text(static_cast<std::size_t>(i));
        return t ? std::u16string_view(t) : std::u16string_view();
    };
    auto hasDigit = [&](std::ptrdiff_t i) {
        const auto t = text(i);
        return std::any_of(t.begin(), t.end(), [](char16_t c) { return IsWideDigit(c); });
    };
    auto chapterWord = [&](std::ptrdiff_t i) {
        return type(i) == TokenType::Word && IsChapterWord(text(i));
    };
    // The index test matters: text(-1) is empty and would otherwise pass as shorter than three
    // characters.
    auto shortItem = [&](std::ptrdiff_t i) { return i >= 0 && (text(i).size() < 3 || hasDigit(i)); };

    std::ptrdiff_t hyphen = -1;
    bool listNumber = false;
    if ((type(q1) == TokenType::Number || hasDigit(q1)) && first == q1) {
        listNumber = true;  // '1.', '2a.'
    } else if (type(q1) == TokenType::Number && chapterWord(q2) && first == q2) {
        listNumber = true;  // 'Chapter 3.'
    } else if (chapterWord(q1) && first == q1) {
        listNumber = true;  // 'Sec.'
    } else if (type(q1) == TokenType::Number && type(q2) == TokenType::Period && chapterWord(q3) &&
               first == q3) {
        listNumber = true;  // 'Vol. 2.'
    } else if (shortItem(q1) &&
               (type(q2) == TokenType::Word || type(q2) == TokenType::NonClosingHyphen) &&
               text(q2) == u"-" && shortItem(q3) && first == q3) {
        listNumber = true;  // '3-1.'
        hyphen = q2;
    }
    if (!listNumber) return false;
    if (listNumberPeriods_) {
        listNumberPeriods_->insert(TokenSerialOf(pending_[p]));
        if (hyphen >= 0) {
            listNumberPeriods_->insert(TokenSerialOf(pending_[static_cast<std::size_t>(hyphen)]));
        }
    }
    return true;
}

// True ends the sentence at end, false lets the scan go on. With Eof at index 9 and breaks at 0
// and 4, the 0 is dropped, an EndOfSentence goes in at 4 and end becomes 4; the old token 4 moves
// to 5 and opens the next sentence.
bool EnglishSentenceEnder::ApplyUserRules(std::size_t /*b*/, std::size_t& end) {
    if (!userRules_ || userRules_->RuleCount() == 0) return true;
    const unsigned endType = TypeAt(end);
    const bool isEof = endType == TokenType::Eof;
    const bool isEos = endType == TokenType::EndOfSentence;
    const std::vector<TokenId> tokens(pending_.begin(),
                                      pending_.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    std::vector<std::size_t> breaks;
    bool noBreak = false;
    userRules_->FindUserEnds(tokens, *TextTable(), breaks, noBreak);
    // A break before the first token would make an empty sentence, and one
    // past the end is not in this sentence: neither counts.
    const auto first = std::find_if(breaks.begin(), breaks.end(),
                                    [&](std::size_t k) { return k > 0 && k <= end; });
    if (first != breaks.end() && !isEos && *first != end) {
        InsertToken(*first, NewEndOfSentenceToken());
        end = *first;
        return true;
    }
    if (noBreak) {
        // A refused end mark must be retyped, or it would still go out as a sentence end. At Eof
        // the veto has no effect, as no text is left to run on into.
        if (isEos) SetTypeAt(end, TokenType::IgnoredEndOfSentence);
        return isEof;
    }
    return true;
}

void EnglishSentenceEnder::AdjustSentenceEnd(std::size_t& end) {
    quoteCloser_->SettleQuotes(pending_, end);
}

TokenId EnglishSentenceEnder::NewEndOfSentenceToken() {
    return Allocator()->NewToken(TokenType::EndOfSentence);
}

std::size_t EnglishSentenceEnder::AppendEndOfSentence() {
    output_.push_back(NewEndOfSentenceToken());
    return output_.size();
}

void EnglishSentenceEnder::EmitSentence(std::size_t end) {
    const TokenTextTable& texts = *TextTable();
    bool newlineLast = false;
    bool content = false;
    for (std::size_t i = 0; i <= end; ++i) {
        const TokenId token = pending_[i];
        switch (newlineDetector_->ClassifyToken(token, texts)) {
            case NewlineLikeTokenDetector::kNewlineLike:
                newlineLast = true;
                break;
            case NewlineLikeTokenDetector::kContent:
                newlineLast = false;
                break;
            default:
                break;
        }
        // The mark goes in front of Eof, and only when something besides line blanks came before
        // it. Word, Newline, Eof thus leaves as Word, Newline, EndOfSentence, Eof, while a lone
        // Eof gets no mark.
        if (TokenTypeOf(token) == TokenType::Eof && content) AppendEndOfSentence();
        if (!IsLineBlankType(TokenTypeOf(token))) content = true;
        output_.push_back(token);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    // The remaining tokens have moved to lower indexes, so the cached texts no longer belong to
    // their positions.
    std::fill(textCache_.begin(), textCache_.end(), CachedText{});
    lineStart_ = newlineLast;
    // Called after the erase, so the closer is given just the tokens that carry over.
    quoteCloser_->Resync(pending_);
}

}  // namespace pennaro
