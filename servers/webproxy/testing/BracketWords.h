#pragma once
// The fake engine's "translation": every word (a run of ASCII letters and
// digits, or of characters from U+0080 on) is put in brackets; in HTML the
// tags, references, comments and SCRIPT and STYLE elements stay as they
// are. The scan stops where the text may go on in the next piece, so a text
// translated piece by piece gives what the whole text gives.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro::testing {

struct BracketedPrefix {
    std::u16string text;   // the translation of text[0, consumed)
    std::size_t consumed = 0;
};

// final: nothing follows, so an open construct ends the text as it stands.
BracketedPrefix BracketWords(std::u16string_view text, bool html, bool final);

inline std::u16string BracketAllWords(std::u16string_view text, bool html) {
    return BracketWords(text, html, true).text;
}

}  // namespace pennaro::testing
