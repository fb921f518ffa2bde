#pragma once
// Whether a dictionary sense fits a part of speech the user fixed for a
// stretch of the sentence (by a chosen word or a setting entry).
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// The setting's category, reduced to a high-level part of speech, must be
// the candidate's kind of category; prepositions must also agree in their
// preposition class.
bool MatchesPOSSetting(const FinePOS_EX& setting, const FinePOS_EX& candidate);

}  // namespace pennaro
