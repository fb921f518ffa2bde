#pragma once
// Where an English sentence ends. The finder keeps the sentence ender's
// window, user rules, given ends and end of text, and decides at each token
// by the rules of English: blank lines, headings, label lines and numbered
// lists in plain text; question and exclamation marks; closing quotes and
// brackets after a full stop; and the full stop, which must tell
// abbreviations ('Mr.', 'U.S.', 'p.m.', 'Corp.', 'No. 5') and list numbers
// from sentence ends. Every sentence it ends leaves with exactly one
// EndOfSentence token.
//
// The dictionaries' word lists and idioms come through SentenceEndWords,
// taken afresh every 100 sentences. Without them a list answers as if it
// did not hold the word, except the words that may use up a full stop, which
// then include every word.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/EnglishSentenceEnder.h"
#include "engine/common/SentenceEndWords.h"

namespace pennaro {

class EnglishSentenceEndFinder : public EnglishSentenceEnder {
public:
    static constexpr unsigned kSentencesPerRebuild = 100;

    // The words to ask (null: none); they are rebuilt at once.
    void SetDictionaries(SentenceEndWords* words) override;
    // Plain text: true (the default); markup text: false, so that line ends
    // end nothing.
    void SetNewlinesSignificant(bool significant) override { newlinesSignificant_ = significant; }
    bool NewlinesSignificant() const { return newlinesSignificant_; }

protected:
    void FillSentence() override;
    void EmitSentence(std::size_t end) override;
    bool IsSentenceEnd(std::size_t b, std::size_t& end) override;
    void AdjustSentenceEnd(std::size_t& end) override;

private:
    using Index = std::optional<std::size_t>;

    void RebuildInterfaces();

    // Token tests over the window.
    bool IsBlank(std::size_t i);
    bool IsWhite(std::size_t i);
    bool HasContentUpTo(std::size_t n);
    bool PrecededByNewline(std::size_t i);
    bool FollowedByNewline(std::size_t i);
    Index PrevContent(std::size_t i);
    Index NextText(std::size_t i);
    Index FirstContent();
    bool PrevContentIs(std::size_t i, unsigned type);
    bool NextTextIs(std::size_t i, unsigned type);
    bool ContinueSentenceFollows(std::size_t i);
    bool TwoSpacesAfter(std::size_t i);
    std::u16string SentenceText(std::size_t a, std::size_t b);
    std::u16string_view TextView(std::size_t i);
    bool HasText(std::size_t i);
    bool IsType(std::size_t i, unsigned type);

    bool StartsLower(std::size_t i);
    bool StartsUpper(std::size_t i);
    bool StartsDigit(std::size_t i);
    bool StartsUpperAscii(std::size_t i);
    bool IsPunctuationLike(std::size_t i);

    bool InList(SentenceEndWords::List list, std::u16string_view word);
    bool MayBeginSentence(std::size_t n);
    bool MayStartSentenceAfter(std::size_t i);
    bool InIdiom(std::size_t i);
    bool CanUseUpPeriod(std::size_t q);
    bool CannotEnd(std::size_t q);
    bool IsInitialismBefore(std::size_t p);
    bool IsCommonWordAfter(std::size_t n);
    bool IsSingleUpper(std::size_t n);
    bool IsAcronymLike(std::size_t n);
    bool IsDottedWord(std::size_t q);
    bool AtLineStart();
    bool IsShortLine(std::size_t b);
    bool IsLabelLine(std::size_t b);
    bool NumberedLineFollows(std::size_t i);
    bool AbbreviationInBrackets(std::size_t b);

    bool NewlineEndsSentence(std::size_t b, std::size_t& end);
    bool PeriodEndsSentence(std::size_t p);
    bool WordBeforePeriodDecides(std::size_t p, std::size_t w, Index x, Index y, bool& ends);

    SentenceEndWords* words_ = nullptr;
    bool newlinesSignificant_ = true;
    unsigned sentencesSinceRebuild_ = 0;
};

// Whether a finished sentence closes with sentence-final punctuation: going
// back over end marks and spaces, a line end, '.', '?' or '!', or a closing
// quote or bracket right after one of them.
bool EndsWithTerminalPunctuation(const std::vector<TokenId>& tokens);

}  // namespace pennaro
