#pragma once
// Which translation choices of a word the analysis graph takes.
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// The paraphrases of the fine part of speech, in their order, that are not
// domain-restricted, suppressed or of a disallowed style; when none is left,
// every one that is neither domain-restricted nor of a disallowed style.
// After the fallback took over, the first paraphrase, untested.
std::vector<Paraphrase_EX> ChooseTranslations(const SentenceAnalysis& sentence,
                                              const FinePOS_EX& finePOS);

}  // namespace pennaro
