#pragma once
// How the text lexicon writes codes: by their names in the engine's lists
// (categories, Japanese parts of speech, semantic atoms), or as "#" and a
// number for a code whose name is missing or not the first of its spelling.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// A category code from a name or "#N"; none for an unknown name or a bad
// number.
std::optional<std::int64_t> CategoryFromText(std::string_view text);
std::string CategoryText(std::int64_t code);

// A position of the Japanese part-of-speech list, the same way.
std::optional<std::int64_t> JapanesePOSFromText(std::string_view text);
std::string JapanesePOSText(std::int64_t index);

// A semantic atom code; "-" in front stands for an excluded (negative) atom.
std::optional<std::int64_t> AtomFromText(std::string_view text);
std::string AtomText(std::int64_t code);

// A whole decimal number (an optional "-" in front), or none.
std::optional<std::int64_t> ParseLexiconNumber(std::string_view text);

}  // namespace pennaro
