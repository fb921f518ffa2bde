#pragma once
// The scan behind both engines' FindNextEndsTimed (ISentenceEndFinder3): the
// ends of the sentences of a caller's text from a start on, as many as a time
// budget on the tick clock allows, each engine finding one sentence with its
// own detector.
//
// Positions count UTF-16 units of the caller's text with every line break
// counted as the two units of CR LF, whatever line ends the source delivers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace pennaro {

// How a finding function counts the characters it skips to its start, how
// far the skip went and how the text found ended.
struct FindDetails {
    // What one line feed counts: 1, or 2 for the CR LF the engine's clients
    // count whatever line ends their text has.
    unsigned lineFeedUnits = 1;
    // Out: the units skipped (past the start when it falls inside a token or
    // a line break: a sentence never starts there) and the characters read.
    std::uint64_t unitsSkipped = 0;
    std::uint64_t charactersSkipped = 0;
    // Out: the text found is a sentence. A text the stream's end ended
    // without one (the blanks after a plain text's last sentence) is not.
    bool sentenceEnded = false;
};

// What one line feed counts in the caller's positions.
inline constexpr unsigned kCallerLineFeedUnits = 2;

// The units of `text` in the caller's positions: each line feed two.
std::uint64_t CallerUnits(std::u16string_view text);

// One sentence `start` units into the stream, read from where the stream
// stands (the engine's detector; tests give their own).
using OneSentenceFinder =
    std::function<std::u16string(Producer& stream, std::uint32_t start, FindDetails& details)>;

// The end of the sentence startFrom units into the caller's source (both
// engines' FindNextEnd), read over a MyStreamSrcWithNativeToNL: past what
// the finder skipped to reach its start, and startFrom itself where no
// sentence with text is left. Failures are thrown.
UINT FindSentenceEndFrom(IUnknown* translationSource, UINT startFrom, const OneSentenceFinder& find);

// The ends from startFrom on, over a ResettableStreamSrcWithNativeToNL on
// the caller's source. Each pass finds one sentence from the end of the one
// before (what the finder read beyond it is read again); only the first
// skips to startFrom. A found text that is no sentence ends the scan; a
// sentence without text where text is left counts as its next character, so
// the scan always moves on. After each end the scan goes on while the time
// since it began, now - start in unsigned 32-bit arithmetic, is at most
// `millisec`: at least one end when any sentence is left, and right across
// the wrap of the tick count. Failures are thrown.
std::vector<UINT> FindSentenceEndsWithin(IUnknown* translationSource, UINT startFrom, UINT millisec,
                                         const OneSentenceFinder& find);

// The ends as a VARIANT of type VT_ARRAY | VT_UI4 (one dimension, lower
// bound 0; empty for none) in `out`, which the caller has cleared. A failed
// allocation is thrown.
void PutSentenceEnds(const std::vector<UINT>& ends, VARIANT* out);

}  // namespace pennaro
