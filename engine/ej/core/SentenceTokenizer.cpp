/*
 * Turns the pipeline's token ids for one sentence into the analysis tokens that lookup and the
 * parser work on. BuildTokens makes the tokens with their byte offsets, and the later passes each
 * rewrite or mark that same list: they name punctuation, split and join texts, move marks out of
 * quotes and flag capitals, hyphen chains and colons. Several passes go back to ids_, because
 * blanks there often have no token of their own. The passes depend on their order, since later
 * ones read the texts, types and flags that earlier ones leave.
 */
#include "engine/ej/core/SentenceTokenizer.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTests.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

namespace {

// Offsets are stored in 16 bits, so a sentence may take up at most 65535 bytes.
constexpr std::uint32_t kMaxOffset = 0xFFFF;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool IsAsciiCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiSmall(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPseudoWord(std::string_view text) { return StartsWith(text, "zxj"); }

unsigned TypeOf(const AnalysisToken& token) { return TokenTypeOf(token.id); }

bool IsSentenceMark(unsigned type) {
    return type == TokenType::QuestionMark || type == TokenType::ExclamationMark ||
           type == TokenType::Period;
}

// The pseudo-word of the types the dictionaries list under one.
const char* PseudoWordOf(unsigned type) {
    switch (type) {
        case TokenType::Newline: return "zxjCR";
        case TokenType::Dash: return "zxjDASH";
        case TokenType::NonClosingHyphen: return "zxqHYPHEN";
        case TokenType::OpenQuote: return "zxjOPENQ";
        case TokenType::CloseQuote: return "zxjCLOSEQ";
        case TokenType::Bullet: return "zxjBULLET";
        case TokenType::Tab: return "zxjTAB";
        case TokenType::Minus: return "zxjMINUS";
        case TokenType::Plus: return "zxjPLUS";
        // Null sends NamePunctuation on to the single-character table.
        default: return nullptr;
    }
}

// The single character a punctuation token's longer text is replaced by.
char SingleCharacterOf(unsigned type) {
    switch (type) {
        case TokenType::Semicolon: return ';';
        case TokenType::QuestionMark: return '?';
        case TokenType::ExclamationMark: return '!';
        case TokenType::OpenParen: return '(';
        case TokenType::CloseParen: return ')';
        case TokenType::OpenBracket: return '[';
        case TokenType::CloseBracket: return ']';
        case TokenType::OpenBrace: return '{';
        case TokenType::CloseBrace: return '}';
        case TokenType::Period: return '.';
        case TokenType::Colon: return ':';
        default: return 0;
    }
}

// Token texts and offsets are in code page 932, where an ASCII character takes one byte and a
// kanji two, so offsets are byte counts and not character counts.
std::string ToCp932(std::u16string_view text) {
    return ConvertWideToNarrow(std::u16string(text), 932);
}

}  // namespace

// The replacements carry no final period. In "5p.m." with the last period as its own token,
// SplitTimeSuffixes yields "5" and "p.m", and JoinAbbreviationPeriods can then add the period to
// make "p.m.". Matching is case-sensitive, so "Am" has no row.
const std::vector<SentenceTokenizer::TimeSuffix>& SentenceTokenizer::TimeSuffixTable() {
    static const std::vector<TimeSuffix> table = {
        {"am", "a.m"}, {"AM", "a.m"}, {"a.m", "a.m"}, {"A.M", "a.m"},
        {"pm", "p.m"}, {"PM", "p.m"}, {"p.m", "p.m"}, {"P.M", "p.m"},
    };
    return table;
}

void SentenceTokenizer::SetWordLists(WordTest grammaticalForm, WordTest lowerCase) {
    grammaticalForm_ = std::move(grammaticalForm);
    lowerCase_ = std::move(lowerCase);
}

// With no test set, no word counts as being on the list; the same holds for IsLowerCaseWord.
bool SentenceTokenizer::IsGrammaticalFormWord(std::string_view text) const {
    return grammaticalForm_ && grammaticalForm_(text);
}

bool SentenceTokenizer::IsLowerCaseWord(std::string_view text) const {
    return lowerCase_ && lowerCase_(text);
}

// The found flag tells an id without text from one whose text is empty, as both give an empty
// view. The view points at the table's own characters and is not a copy.
std::u16string_view SentenceTokenizer::TextOf(TokenId id, bool* found) const {
    const char16_t* text = nullptr;
    const bool has = texts_ && texts_->Find(id, &text);
    if (found) *found = has;
    return has ? std::u16string_view(text) : std::u16string_view();
}

// An index past the end is simply not white, so callers may ask about k + 1 without a test of
// their own.
bool SentenceTokenizer::IsWhiteId(std::size_t index) const {
    return index < ids_.size() && texts_ && IsBlankToken(ids_[index], *texts_);
}

bool SentenceTokenizer::IsSeparate(TokenId id) const {
    return separate_ && separate_->count(TokenSerialOf(id)) != 0;
}

// The caller's vectors are touched only after the last check that can fail, so SentenceTooLong
// leaves them unchanged. On success tokens is replaced, while spans and settings are appended to.
TokenizeResult SentenceTokenizer::Tokenize(std::vector<AnalysisToken>& tokens,
                                           std::vector<TokenSpan>& spans,
                                           std::vector<TokenPosSetting>& settings,
                                           const std::vector<TokenId>& ids) {
    ids_ = ids;
    std::vector<AnalysisToken> made;
    if (!BuildTokens(made)) return TokenizeResult::SentenceTooLong;
    AddLineEnd(made);
    NamePunctuation(made);
    DropTrailingTabs(made);
    // Must run before JoinAbbreviationPeriods, so that a period after "5p.m" lands on the
    // split-off suffix and not on the number.
    SplitTimeSuffixes(made);
    // Spans and settings hold token indexes as signed 16-bit numbers. The count is tested here
    // because splitting time suffixes can add tokens.
    if (made.size() > 32767) return TokenizeResult::SentenceTooLong;
    JoinAbbreviationPeriods(made);
    MoveQuotedSentenceEnds(made);
    MarkCapitals(made);
    MarkAllCapitals(made);
    // Reads the mid-sentence flag that MarkCapitals sets. From here on no pass inserts or removes
    // a token, so the indexes put into spans and settings stay valid.
    FindCapitalSequences(made, spans);
    MarkHyphenChains(made);
    MarkColons(made, settings);
    tokens = std::move(made);
    return TokenizeResult::Done;
}

// The position moves over ids that make no token too, so that offsets refer to the text of the
// whole id list. Returns false as soon as an offset would no longer fit in 16 bits.
bool SentenceTokenizer::BuildTokens(std::vector<AnalysisToken>& tokens) {
    const std::size_t n = ids_.size();
    std::uint32_t position = 0;
    std::vector<std::uint32_t> lengths(n);
    for (std::size_t k = 0; k < n; ++k) {
        lengths[k] = static_cast<std::uint32_t>(ToCp932(TextOf(ids_[k], nullptr)).size());
    }
    // Moves the position over id k; false when it leaves 16-bit offsets.
    auto advance = [&](std::size_t k) {
        position += lengths[k];
        return position <= kMaxOffset;
    };
    // Finds the next text id that is not blank, or n when there is none. Because blanks are passed
    // over, ". . ." counts as one run just as "..." does.
    auto nextSignificant = [&](std::size_t k) {
        for (std::size_t j = k + 1; j < n; ++j) {
            if (IsTextTokenType(TokenTypeOf(ids_[j])) && !IsWhiteId(j)) return j;
        }
        return n;
    };

    for (std::size_t k = 0; k < n; ++k) {
        const TokenId id = ids_[k];
        const unsigned type = TokenTypeOf(id);

        if (type == TokenType::Period) {
            std::size_t next = nextSignificant(k);
            if (next < n && TokenTypeOf(ids_[next]) == TokenType::Period) {
                // A run of periods: one token over all but the last.
                std::vector<std::size_t> run = {k};
                while (next < n && TokenTypeOf(ids_[next]) == TokenType::Period) {
                    run.push_back(next);
                    next = nextSignificant(next);
                }
                AnalysisToken token;
                token.id = MakeTokenId(TokenSerialOf(id), TokenType::PeriodRun);
                token.text = "zxjDOTDOT";
                token.start = static_cast<std::uint16_t>(position);
                // For the ids ". . ." the run is at 0, 2 and 4, so the token covers ids 0 to 2,
                // bytes 0 to 3. The last period stays a token of its own, which can still end the
                // sentence or be joined to the run by JoinAbbreviationPeriods.
                const std::size_t secondToLast = run[run.size() - 2];
                for (std::size_t j = k; j <= secondToLast; ++j) {
                    if (!advance(j)) return false;
                }
                token.end = static_cast<std::uint16_t>(position);
                tokens.push_back(std::move(token));
                // The loop's increment resumes just after this id; the last period then finds no
                // further period and is handled as an ordinary one.
                k = secondToLast;
                continue;
            }
        }

        if (!IsTextTokenType(type) || type == TokenType::Newline || type == TokenType::Space ||
            type == TokenType::Tab) {
            if (type == TokenType::Tab && k > 0 && !tokens.empty() && k + 1 < n &&
                TokenTypeOf(ids_[k + 1]) != TokenType::Newline) {
                const TokenId previous = ids_[k - 1];
                const unsigned previousType = TokenTypeOf(previous);
                const bool afterBreak = previousType == TokenType::Newline ||
                                        previousType == TokenType::Period ||
                                        previousType == TokenType::Colon ||
                                        (previousType == TokenType::Word &&
                                         TextOf(previous, nullptr) == u",");
                // A tab is kept only between two pieces of a line: not first, not before a line
                // end, and not after a line end, period, colon or comma.
                if (!afterBreak) {
                    AnalysisToken token;
                    token.id = id;
                    token.text = "zxjTAB";
                    token.start = static_cast<std::uint16_t>(position);
                    // Only tests the limit; the advance shared by all ids in this branch does the
                    // moving.
                    if (position + lengths[k] > kMaxOffset) return false;
                    token.end = static_cast<std::uint16_t>(position + lengths[k]);
                    tokens.push_back(std::move(token));
                }
            } else if (type == TokenType::Newline && n >= 2 && k == n - 2 && !tokens.empty()) {
                // A line end gets a token only as the last id but one. After a quoted sentence
                // such as "Go." it gets none, so that the closing quote stays the last token, as
                // MoveQuotedSentenceEnds requires.
                const bool afterQuotedEnd = k >= 2 &&
                                            TokenTypeOf(ids_[k - 1]) == TokenType::CloseQuote &&
                                            IsSentenceMark(TokenTypeOf(ids_[k - 2]));
                if (!afterQuotedEnd) {
                    AnalysisToken token;
                    token.id = id;
                    token.text = "zxjCR";
                    token.start = token.end = static_cast<std::uint16_t>(position);
                    tokens.push_back(std::move(token));
                }
            }
            if (!advance(k)) return false;
            continue;
        }

        bool found = false;
        const std::u16string_view text = TextOf(id, &found);
        // An id without text was counted with length 0, so skipping it without an advance keeps
        // the offsets right.
        if (!found) continue;
        AnalysisToken token;
        token.id = id;
        token.text = ToCp932(text);
        token.start = static_cast<std::uint16_t>(position);
        if (!advance(k)) return false;
        token.end = static_cast<std::uint16_t>(position);
        // Blanks have no tokens, so the id after this one is the place where a following space can
        // be seen.
        token.spaceAfter = IsWhiteId(k + 1);
        tokens.push_back(std::move(token));
    }
    return true;
}

// Gives the sentence a closing "zxjCR" token unless its ids already end properly. An ending of
// period and closing quote needs none; period, quote and parenthesis gets one, because only a
// single closer is looked behind. The test reads ids_, so a line end that BuildTokens left without
// a token still counts.
void SentenceTokenizer::AddLineEnd(std::vector<AnalysisToken>& tokens) {
    if (tokens.empty()) return;
    // The sentence-end test: trailing end-of-input, sentence-end and skipped
    // markers aside, the ids end with a line end or a sentence mark, possibly
    // followed by one closing quote, parenthesis or bracket.
    std::size_t last = ids_.size();
    while (last > 0) {
        const unsigned type = TokenTypeOf(ids_[last - 1]);
        if (type != TokenType::Eof && type != TokenType::EndOfSentence &&
            type != TokenType::SkippedSent) {
            break;
        }
        --last;
    }
    bool proper = false;
    if (last > 0) {
        const unsigned type = TokenTypeOf(ids_[last - 1]);
        if (type == TokenType::Newline || IsSentenceMark(type)) {
            proper = true;
        } else if ((type == TokenType::CloseQuote || type == TokenType::CloseParen ||
                    type == TokenType::CloseBracket) &&
                   last >= 2) {
            proper = IsSentenceMark(TokenTypeOf(ids_[last - 2]));
        }
    }
    if (proper) return;
    AnalysisToken token;
    token.id = allocator_.NewToken(TokenType::Newline);
    token.text = "zxjCR";
    // The added line end covers no source text, so it is an empty span at the end of the last
    // token.
    token.start = token.end = tokens.back().end;
    tokens.push_back(std::move(token));
}

void SentenceTokenizer::NamePunctuation(std::vector<AnalysisToken>& tokens) const {
    for (auto& token : tokens) {
        const unsigned type = TypeOf(token);
        if (const char* pseudo = PseudoWordOf(type)) {
            token.text = pseudo;
            // A line end is kept as an empty span, whatever width its text had.
            if (type == TokenType::Newline) token.end = token.start;
        } else if (const char single = SingleCharacterOf(type); single && token.text.size() >= 2) {
            // Only the text is shortened; start and end still cover the whole source text of the
            // mark.
            token.text = std::string(1, single);
        }
    }
}

// Tabs directly before the final line end separate nothing: word, tab, tab, "zxjCR" becomes word,
// "zxjCR". Without a final "zxjCR" the list is left alone.
void SentenceTokenizer::DropTrailingTabs(std::vector<AnalysisToken>& tokens) const {
    if (tokens.empty() || tokens.back().text != "zxjCR") return;
    std::size_t i = tokens.size() - 1;
    while (i > 0 && tokens[i - 1].text == "zxjTAB") {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1));
        --i;
    }
}

// Splits a time written as one token: "10am" becomes "10", marked as a time and an hour, and
// "a.m". "30pm" is split as well, but 30 is above 24 and gets only the time mark.
void SentenceTokenizer::SplitTimeSuffixes(std::vector<AnalysisToken>& tokens) const {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        for (const auto& row : TimeSuffixTable()) {
            const std::string& text = tokens[i].text;
            // At least one byte must stand before the suffix, which also makes the look at
            // text[cut - 1] valid.
            if (text.size() <= row.suffix.size()) continue;
            const std::size_t cut = text.size() - row.suffix.size();
            if (text.compare(cut, std::string::npos, row.suffix) != 0) continue;
            if (!IsAsciiDigit(text[cut - 1])) continue;
            AnalysisToken& token = tokens[i];
            token.text.resize(cut);
            token.kind |= AnalysisToken::kTimeNumber;
            // The leading decimal digits read as a number.
            long value = 0;
            for (char c : token.text) {
                // Stopping once the value passes 100 keeps a long digit string from overflowing;
                // whatever comes after cannot bring it back to 24 or less.
                if (!IsAsciiDigit(c) || value > 100) break;
                value = value * 10 + (c - '0');
            }
            if (value <= 24) token.kind |= AnalysisToken::kHourNumber;
            AnalysisToken suffix;
            suffix.id = token.id;
            suffix.text = std::string(row.replacement);
            // The number keeps the whole source span and the suffix is an empty span at its end,
            // so offsets still ascend.
            suffix.start = suffix.end = token.end;
            suffix.spaceAfter = token.spaceAfter;
            token.spaceAfter = false;
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(suffix));
            // Steps over the new suffix. The row loop has to end here too, since the insertion may
            // have moved the tokens that text and token refer to.
            ++i;
            break;
        }
    }
}

// Treats a period with more text behind it as part of the word before: "Mr", ".", "Smith" becomes
// "Mr.", "Smith". A period followed only by line ends or blanks stays separate as the sentence's
// end.
void SentenceTokenizer::JoinAbbreviationPeriods(std::vector<AnalysisToken>& tokens) const {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        AnalysisToken& period = tokens[i];
        if (TypeOf(period) != TokenType::Period) continue;
        AnalysisToken& previous = tokens[i - 1];
        if (previous.spaceAfter || IsSeparate(period.id)) continue;
        // The next token that is not a line end or a blank must exist and
        // must not be a bracket or quote; a sentence end before it stops the join.
        const AnalysisToken* later = nullptr;
        for (std::size_t j = i + 1; j < tokens.size(); ++j) {
            const unsigned type = TypeOf(tokens[j]);
            if (type == TokenType::EndOfSentence) break;
            if (type == TokenType::Newline || type == TokenType::Space || type == TokenType::Tab) {
                continue;
            }
            later = &tokens[j];
            break;
        }
        if (!later) continue;
        const unsigned laterType = TypeOf(*later);
        // A period before a closing quote must stay separate, because MoveQuotedSentenceEnds looks
        // for it there. The range test depends on the quote and bracket types being numbered
        // consecutively.
        if (laterType >= TokenType::OpenQuote && laterType <= TokenType::CloseBracket) continue;
        // The two must touch in the source, except after a period run, whose last period may stand
        // apart as in ". . .".
        if (previous.end != period.start && TypeOf(previous) != TokenType::PeriodRun) continue;
        if (IsPseudoWord(previous.text) && previous.text != "zxjDOTDOT") continue;
        previous.text += '.';
        previous.end = period.end;
        previous.spaceAfter = period.spaceAfter;
        // Joined periods are only marked here and erased together after the loop, so indexes stay
        // steady while it runs.
        period.id = WithTokenType(period.id, TokenType::Bad);
    }
    std::erase_if(tokens, [](const AnalysisToken& token) { return TypeOf(token) == TokenType::Bad; });
}

// Puts sentence marks and commas behind a closing quote. For a sentence ending in "Go." the period
// inside becomes "zxjPRDor0" and a new "." follows the quote. This happens only when the quote is
// the last token, so a line-end token behind it prevents the move.
void SentenceTokenizer::MoveQuotedSentenceEnds(std::vector<AnalysisToken>& tokens) const {
    if (tokens.size() >= 2 && TypeOf(tokens.back()) == TokenType::CloseQuote) {
        AnalysisToken& mark = tokens[tokens.size() - 2];
        const char* markText = nullptr;
        const char* appended = nullptr;
        switch (TypeOf(mark)) {
            case TokenType::QuestionMark: markText = "zxjQMARKor0"; appended = "zxjQMARKorPRD"; break;
            case TokenType::ExclamationMark: markText = "zxjEXMRKor0"; appended = "zxjEXMRKorPRD"; break;
            case TokenType::Period: markText = "zxjPRDor0"; appended = "."; break;
            default: break;
        }
        if (markText) {
            mark.text = markText;
            mark.kind |= AnalysisToken::kMovedPunctuation;
            mark.spaceAfter = false;
            AnalysisToken token;
            // The added mark matches no id of the pipeline and covers no source bytes.
            token.id = kNoTokenId;
            token.text = appended;
            token.kind = AnalysisToken::kMovedPunctuation;
            token.start = token.end = tokens.back().end;
            tokens.push_back(std::move(token));
        }
    }
    // A comma before a closing quote goes after it.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        AnalysisToken& comma = tokens[i];
        AnalysisToken& quote = tokens[i + 1];
        if (TypeOf(comma) != TokenType::Word || comma.text != "," ||
            TypeOf(quote) != TokenType::CloseQuote) {
            continue;
        }
        // The contents change places but start, end and spaceAfter stay, so offsets still ascend
        // and the space is still recorded after the second of the two.
        std::swap(comma.id, quote.id);
        std::swap(comma.text, quote.text);
        std::swap(comma.flags, quote.flags);
        std::swap(comma.kind, quote.kind);
        std::swap(comma.hyphenChainStart, quote.hyphenChainStart);
        std::swap(comma.hyphenChainEnd, quote.hyphenChainEnd);
        // Skips the comma in its new place; otherwise a second closing quote right behind would
        // make it move again.
        ++i;
    }
}

// Flags a capital as telling only where the same bracket or quote depth also has a word in small
// letters. In "THE NEWS (see Page 2)", "see" marks depth 11, so "Page" is flagged, provided "see"
// is not on the grammatical-form list; depth 10 has no small word, so "NEWS" is not flagged.
void SentenceTokenizer::MarkCapitals(std::vector<AnalysisToken>& tokens) const {
    std::vector<int> levels(tokens.size());
    std::array<bool, 20> marked{};
    // Starting in the middle leaves room for closers without openers; the clamps to 0 and 19 keep
    // the level inside the array of 20.
    int level = 10;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const unsigned type = TypeOf(tokens[i]);
        if (type == TokenType::OpenParen || type == TokenType::OpenQuote) {
            levels[i] = level;
            level = std::min(level + 1, 19);
        } else if (type == TokenType::CloseParen || type == TokenType::CloseQuote) {
            levels[i] = level;
            level = std::max(level - 1, 0);
        } else {
            levels[i] = level;
        }
        const std::string& text = tokens[i].text;
        // Words on the grammatical-form list are no evidence, so a title whose only small words
        // are such words gets no flags.
        if (!text.empty() && IsAsciiSmall(text[0]) && !IsPseudoWord(text) &&
            !IsGrammaticalFormWord(text)) {
            marked[levels[i]] = true;
        }
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& text = tokens[i].text;
        if (text.empty() || !IsAsciiCapital(text[0]) || !marked[levels[i]]) continue;
        // The first token, and one right after an opener or colon, may be capitalised by position
        // alone and is not flagged.
        if (i == 0) continue;
        const unsigned before = TypeOf(tokens[i - 1]);
        if (before == TokenType::OpenParen || before == TokenType::OpenQuote ||
            before == TokenType::Colon) {
            continue;
        }
        tokens[i].flags |= AnalysisToken::kMidSentenceCapital;
    }
}

void SentenceTokenizer::MarkAllCapitals(std::vector<AnalysisToken>& tokens) const {
    for (auto& token : tokens) {
        // Two bytes at least, so that a lone "I" or "A" does not count as written in capitals.
        if (token.text.size() >= 2 && IsAllUpperAscii(token.text)) {
            token.flags |= AnalysisToken::kAllCapitals;
        }
    }
}

// Records runs of capitalised words, with single connectors between them, as spans. In "the Bank
// of England and", if "Bank" opens a run, "of" extends it, "England" closes on token 3 and "and"
// ends it, giving the span 1 to 3.
void SentenceTokenizer::FindCapitalSequences(const std::vector<AnalysisToken>& tokens,
                                             std::vector<TokenSpan>& spans) const {
    auto isConnector = [](const AnalysisToken& token) {
        if (TypeOf(token) == TokenType::NonClosingHyphen) return true;
        if (TypeOf(token) != TokenType::Word) return false;
        static constexpr std::string_view kWords[] = {"for", "of", "on", "the", "to", "-"};
        return std::find(std::begin(kWords), std::end(kWords), token.text) != std::end(kWords);
    };
    bool open = false;
    std::size_t first = 0;
    std::size_t last = 0;  // last token of the run so far
    auto endRun = [&]() {
        if (!open) return;
        open = false;
        // Connectors at the end are given back: "Bank of" shrinks to one token, and a run of one
        // token makes no span.
        std::size_t end = last;
        while (end > first && isConnector(tokens[end])) --end;
        if (end > first) {
            spans.push_back({TokenSpan::kCapitalSequence, std::string(),
                             static_cast<std::int16_t>(first), static_cast<std::int16_t>(end)});
        }
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const AnalysisToken& token = tokens[i];
        if (!token.text.empty() && IsAsciiCapital(token.text[0])) {
            // Day and month names break a run wherever they stand. A capital without the
            // mid-sentence flag breaks it only if the word is on the lower-case list, as its
            // capital may then come from its position.
            if (IsDayOrMonthName(token.text) ||
                (!token.Has(AnalysisToken::kMidSentenceCapital) && IsLowerCaseWord(token.text))) {
                endRun();
                continue;
            }
            if (!open) {
                open = true;
                first = i;
            }
            last = i;
            continue;
        }
        if (!open) continue;
        if (isConnector(token)) {
            // Two connectors in a row end the run, so "Lord of the Rings" gives no span: "Lord" is
            // left alone, and "Rings" starts afresh.
            if (isConnector(tokens[last])) {
                endRun();
            } else {
                last = i;
            }
        } else if (TypeOf(token) == TokenType::Word && token.text == "&") {
            last = i;
        } else if (TypeOf(token) == TokenType::Period && last == i - 1 &&
                   tokens[last].text.size() == 1 && IsAsciiCapital(tokens[last].text[0])) {
            // Keeps the run going over an initial such as "J." when its period is still a token of
            // its own.
            last = i;
        } else {
            endRun();
        }
    }
    // A run that reaches the last token has nothing behind it to end it.
    endRun();
}

// Marks the first and last token of words joined by hyphens: in "up-to-date", "up" gets the start
// mark and "date" the end mark. A chain opens only at a "-" of type Word, but once open it also
// goes on over a NonClosingHyphen.
void SentenceTokenizer::MarkHyphenChains(std::vector<AnalysisToken>& tokens) const {
    auto isHyphenWord = [](const AnalysisToken& token) {
        return TypeOf(token) == TokenType::Word && token.text == "-";
    };
    auto isHyphen = [&](const AnalysisToken& token) {
        return TypeOf(token) == TokenType::NonClosingHyphen || isHyphenWord(token);
    };
    auto isWordOrNumber = [](const AnalysisToken& token) {
        return TypeOf(token) == TokenType::Word || TypeOf(token) == TokenType::Number;
    };
    auto indexOfId = [&](TokenId id) {
        auto found = std::find(ids_.begin(), ids_.end(), id);
        return static_cast<std::size_t>(found - ids_.begin());
    };
    bool chain = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        AnalysisToken& token = tokens[i];
        if (!chain) {
            if (!isWordOrNumber(token) || i + 1 >= tokens.size() || !isHyphenWord(tokens[i + 1])) {
                continue;
            }
            const TokenId hyphen = tokens[i + 1].id;
            if (IsSeparate(hyphen)) continue;
            // The hyphen is looked up in ids_ because blanks around it do not show in the token
            // list.
            const std::size_t at = indexOfId(hyphen);
            if (at >= ids_.size()) continue;
            if (at > 0 && IsWhiteId(at - 1)) continue;
            // A hyphen with a blank on either side is no joiner, but a line end right after it is
            // allowed, as where a compound breaks across lines.
            if (at + 1 < ids_.size() && IsWhiteId(at + 1) &&
                TokenTypeOf(ids_[at + 1]) != TokenType::Newline) {
                continue;
            }
            if (i + 2 < tokens.size() && isWordOrNumber(tokens[i + 2])) {
                ++token.hyphenChainStart;
                chain = true;
            }
            continue;
        }
        if (isHyphen(token) || TypeOf(token) == TokenType::Newline) continue;
        // The second test reaches one token further, past a line end between hyphen and word.
        // Going on needs a Word there: a number may follow the first hyphen, but "x-y-3" ends its
        // chain at "y".
        const bool goesOn = i + 1 < tokens.size() && isHyphen(tokens[i + 1]) &&
                            ((i + 2 < tokens.size() && TypeOf(tokens[i + 2]) == TokenType::Word) ||
                             (i + 3 < tokens.size() && TypeOf(tokens[i + 3]) == TokenType::Word));
        if (goesOn) continue;
        ++token.hyphenChainEnd;
        chain = false;
    }
}

// Gives a colon with no space on either side, as between the parts of "a:b", a setting over its
// own index alone. The scan starts at 1 because the token before is needed.
void SentenceTokenizer::MarkColons(const std::vector<AnalysisToken>& tokens,
                                   std::vector<TokenPosSetting>& settings) const {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].text == ":" && !tokens[i].spaceAfter && !tokens[i - 1].spaceAfter) {
            const auto index = static_cast<std::int16_t>(i);
            settings.push_back({"zxjCOLON_NOSPACE", index, index});
        }
    }
}

}  // namespace pennaro
