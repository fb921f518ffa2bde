#pragma once
// The word scanner: cuts English (and any other) text into words, numbers,
// punctuation, blanks, line ends and a few special forms (ordinals, phone
// numbers, number sequences, e-mail addresses, URLs and paths). Among the
// rules that match at a position the longest match wins, then the earliest
// rule; the rules for number sequences and phone numbers written at the very
// end of the input apply only there (and before a break).
//
// The same rules serve the string scanner (SentenceEndFromStringFlexLexer),
// which puts the Japanese sentence ends ahead of them and changes a few:
// see RuleList::StringSentenceEnds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/common/FlexLexer.h"

namespace pennaro {

class ZREJFlexLexer : public FlexLexer {
public:
    struct Match {
        std::uint8_t type;
        int rule;
    };

protected:
    enum class RuleList {
        Words,
        // Ahead of the word rules, the Japanese sentence ends (an ending mark
        // with a closer and a blank, a closer with a blank or a line end and
        // a blank, a geometric shape) as EndOfSentence; and in the word
        // rules: every East Asian or other-script character and every
        // full-width form a Word of its own, an asterisk always a Bullet, no
        // dollar or "<A #2>" forms, and any character but control, blank,
        // quote and Latin-1 upper half allowed in the name of an e-mail
        // address and before the colon of a scheme.
        StringSentenceEnds,
    };
    explicit ZREJFlexLexer(RuleList rules = RuleList::Words) : rules_(rules) {}

    // The next match (its text is YYText/YYLeng), or nothing at the end of
    // the input.
    std::optional<Match> Scan();

    // A break: where a sentence end or a token break stands upstream.
    static constexpr int kBreak = 0x0001;
    // The character at offset as FlexLexer::CharAt reads it, except that
    // nothing past a break is read: every offset past one answers the break.
    // No match reaches across a break, and what follows a sentence end may
    // not have been written yet (a text typed line by line).
    int CharAt(std::size_t offset);

private:
    struct Candidate {
        int rule;
        std::size_t length;  // with any trailing context
        std::size_t kept;    // the characters that make the token
        std::uint8_t type;
        bool endOnly;        // applies only at the very end of the input
    };
    class Candidates;

    void AddJapaneseSentenceEnds(Candidates& out, int c);
    void AddScriptRuns(Candidates& out, int c);
    void AddPunctuation(Candidates& out, int c);
    void AddRuleLine(Candidates& out, int c);
    void AddNumbers(Candidates& out, int c);
    void AddLatinWord(Candidates& out, int c);
    void AddBlanksAndSingles(Candidates& out, int c);
    void AddDollarForms(Candidates& out, int c);
    void AddNumberSequences(Candidates& out, int c);
    void AddPhoneNumbers(Candidates& out, int c);
    void AddInternetNames(Candidates& out, int c);
    void AddWideInternetNames(Candidates& out, int c);
    bool StringRules() const { return rules_ == RuleList::StringSentenceEnds; }

    // Length of a digit run starting at offset.
    std::size_t DigitRun(std::size_t offset);
    // Digits with comma groups of three ("1,000,000") from offset; 0 when none.
    std::size_t GroupedDigits(std::size_t offset);
    std::size_t RunOf(std::size_t offset, bool (*test)(int));
    // The end of the dotted host name from offset; labels counts its names.
    std::size_t HostEnd(std::size_t offset, std::size_t& labels);
    // The end of the rest of a URL from offset: URL characters, not ending
    // in sentence punctuation.
    std::size_t UrlRest(std::size_t offset);
    // The end of the input, or past a break: a sentence ends there, so the
    // rules for the end of the input apply before a break as at the end (a
    // line of its own reads alike whether other lines follow it or not).
    bool AtEnd(std::size_t offset) { return CharAt(offset) < 0 || offset > breakOffset_; }

    // The first break read since the current match started.
    static constexpr std::size_t kNoBreak = static_cast<std::size_t>(-1);
    std::size_t breakOffset_ = kNoBreak;

    RuleList rules_;
    // Characters taken by the matches so far.
    std::size_t consumed_ = 0;
    // The wide names of the string rules: for the run of name characters
    // last measured (from `wideRunStart_` to `wideRunEnd_`, in characters
    // taken), each '@' or "://" in it with the end of the name it ends in,
    // and from each entry on the furthest of those ends. Every position of
    // the run reuses them, so a long run is measured once, not once per
    // character.
    std::size_t wideRunStart_ = 0;
    std::size_t wideRunEnd_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> wideEnds_;
};

}  // namespace pennaro
