#pragma once
// The library's sentences and the normalised text it aligns words against.
//
// The source is code page 932. A sentence starts after the blanks in front
// of it (TAB, CR, LF, space and U+3000), since the engine skips the input's
// leading blanks before it counts characters. Its normalised text is code
// page 932 too: the full-width form of the source (FullWidthFormCp932: space
// as U+3000, half-width kana with their voiced marks as two characters), "─"
// as "－", each TAB kept as one character, CR and LF dropped. The pre-edit
// markers 0x81B2/0x81B3 stay as they are, and the span from one to the next
// is a unit no sentence end or cut falls inside.
//
// A sentence ends after "。", "！", "？" or "．" (the full-width forms of the
// ASCII marks included; "．" between digits is a decimal point), together
// with the run of end marks and closing "」", "』", "）" right after; before
// a blank line; or at the end of the text. A sentence that reaches
// kMaxSentenceChars characters of normalised text without an end is cut
// after its last comma ("、", "，") or blank within the limit, else at the
// limit.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro::je {

inline constexpr std::size_t kMaxSentenceChars = 1000;

struct SourceSentence {
    std::string normalised;  // empty: no further sentence
    std::size_t begin = 0;   // source bytes [begin, end) the sentence covers
    std::size_t end = 0;
};

// The sentence starting at `from` (after the blanks there).
SourceSentence NextSentence(std::string_view source, std::size_t from);

// The normalised form of a text as a whole (no sentence ends, no cuts).
std::string NormalisedText(std::string_view source);

}  // namespace pennaro::je
