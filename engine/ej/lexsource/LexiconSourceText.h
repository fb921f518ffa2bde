#pragma once
// Reading and writing the text lexicon.
#include <string>
#include <string_view>

#include "engine/ej/lexsource/LexiconEncoding.h"
#include "engine/ej/lexsource/LexiconSource.h"

namespace pennaro {

// Parses a lexicon text (one item a line, in the encoding given; the parsed
// texts are code page 932). Throws LexiconSourceError naming the line of the
// first fault: a line in the wrong encoding or with a bad escape, an unknown
// keyword, a field outside its record, a malformed number or name, a label
// used twice, a leader that is missing or is itself a member, a member with
// paraphrases or domain counts of its own.
LexiconSource ParseLexiconSource(std::string_view text,
                                 LexiconEncoding encoding = LexiconEncoding::kUtf8);

// Writes the text back; parsing it gives the same lexicon (lines aside).
std::string PrintLexiconSource(const LexiconSource& source,
                               LexiconEncoding encoding = LexiconEncoding::kUtf8);

}  // namespace pennaro
