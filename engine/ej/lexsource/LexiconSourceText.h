#pragma once
// Reading and writing the text lexicon.
#include <string>
#include <string_view>

#include "engine/ej/lexsource/LexiconSource.h"

namespace pennaro {

// Parses a lexicon text (code page 932 bytes, one item a line). Throws
// LexiconSourceError naming the line of the first fault: an unknown
// keyword, a field outside its record, a malformed number or name, a label
// used twice, a leader that is missing or is itself a member, a member with
// paraphrases or domain counts of its own.
LexiconSource ParseLexiconSource(std::string_view text);

// Writes the text back; parsing it gives the same lexicon (lines aside).
std::string PrintLexiconSource(const LexiconSource& source);

}  // namespace pennaro
