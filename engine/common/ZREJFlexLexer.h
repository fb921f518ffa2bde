#pragma once
// The word scanner: cuts English (and any other) text into words, numbers,
// punctuation, blanks, line ends and a few special forms (ordinals, phone
// numbers, number sequences, e-mail addresses, URLs and paths). Among the
// rules that match at a position the longest match wins, then the earliest
// rule; the rules for number sequences and phone numbers written at the very
// end of the input apply only there.
#include <cstdint>
#include <optional>

#include "engine/common/FlexLexer.h"

namespace pennaro {

class ZREJFlexLexer : public FlexLexer {
public:
    struct Match {
        std::uint8_t type;
        int rule;
    };

protected:
    // The next match (its text is YYText/YYLeng), or nothing at the end of
    // the input.
    std::optional<Match> Scan();

private:
    struct Candidate {
        int rule;
        std::size_t length;  // with any trailing context
        std::size_t kept;    // the characters that make the token
        std::uint8_t type;
        bool endOnly;        // applies only at the very end of the input
    };
    class Candidates;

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

    // Length of a digit run starting at offset.
    std::size_t DigitRun(std::size_t offset);
    // Digits with comma groups of three ("1,000,000") from offset; 0 when none.
    std::size_t GroupedDigits(std::size_t offset);
    std::size_t RunOf(std::size_t offset, bool (*test)(int));
    bool AtEnd(std::size_t offset) { return CharAt(offset) < 0; }
};

}  // namespace pennaro
