#pragma once
// How much of a sentence's source characters a word text of the library
// covers. The walk goes through the source one character at a time: a
// character equal to the word's current one (or "─" where the word has "－")
// matches it; a TAB, "゛" or "゜" of the source stands for the word's
// current character whatever it is; any other character is skipped. It stops
// when either text is used up. Both texts are wide, the source in the
// full-width form the library compares in.
#include <cstddef>
#include <string_view>

namespace pennaro::je {

struct SourceCovering {
    std::size_t count = 0;          // source characters walked
    std::size_t wordConsumed = 0;   // word characters matched
    std::size_t skipped = 0;        // source characters passed over unmatched
};

SourceCovering CoverSource(std::u16string_view source, std::u16string_view word);

// The covering count: CoverSource(...).count.
std::size_t CoveringCount(std::u16string_view source, std::u16string_view word);

}  // namespace pennaro::je
