#pragma once
// The word-length limit of the translation library's dictionary entries: no
// space-separated word of an entry text may take more than 39 bytes in code
// page 932.
#include <string_view>

namespace pennaro::je {

inline constexpr std::size_t kMaxEntryWordBytes = 39;

// True when some word of `text` is longer than the limit. Words are split at
// single spaces (two spaces make an empty word); a text without a space is
// one word. An empty text has none.
bool HasOverlongWord(std::u16string_view text);

}  // namespace pennaro::je
