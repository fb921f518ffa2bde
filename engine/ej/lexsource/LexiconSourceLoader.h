#pragma once
// Loads a text lexicon into a new in-memory dictionary. The in-memory
// dictionary lists fine parts of speech, paraphrases and group members
// newest first, so they are added in reverse: walked, the dictionary gives
// them in the order the text writes them (members of a group in the order of
// SourceGroups). Keys besides the headword, grammatical-form words and
// idioms have no place in an in-memory dictionary and are not loaded.
#include <string_view>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexsource/LexiconEncoding.h"
#include "engine/ej/lexsource/LexiconSource.h"

namespace pennaro {

Dictionary_EX LoadLexiconSource(const LexiconSource& source);

// Parses and loads a lexicon text; LexiconSourceError on a fault.
Dictionary_EX LoadLexiconText(std::string_view text, LexiconEncoding encoding = LexiconEncoding::kUtf8);

}  // namespace pennaro
