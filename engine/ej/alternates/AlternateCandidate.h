#pragma once
// The translations collected for the word a client clicked, and the particle
// groups that say which phrasal readings fit the sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/alternates/SourcePOSDescriptor.h"
#include "engine/ej/alternates/TranslationChoice.h"

namespace pennaro {

// One collected translation. An empty target text marks a candidate folded
// into another one or dropped; such a candidate is never offered.
struct AlternateCandidate {
    int sourcePOS = 0;                 // category code of the fine POS
    std::string targetText;            // listed text, in kana, after the width mode
    std::string sourceText;            // headword and particles, empty without particles
    std::uint16_t particleOffset = 0;  // where the particles begin, 0 without
    int targetPOSNumber = 0;
    SourcePOSDescriptor descriptor;
    TranslationChoice choice;
    int posClass = 0;
    int enabled = 1;
    std::vector<TranslationChoice> mergedChoices;

    // Read from the dictionaries when the candidate is collected, so that
    // folding and ordering need no dictionary access.
    const void* dictionaryBody = nullptr;  // identity of the choice's dictionary
    std::int16_t dictionaryId = 0;
    std::string headword;
    bool marked = false;  // paraphrase mark or the fine POS's mark B0
    std::int16_t finePOSWeight = 0;
    std::int16_t paraphraseWeight = 0;
};

// A candidate whose particles the sentence's reading used, with the words of
// its text from the particle offset on.
struct ParticleGroup {
    std::size_t candidate = 0;
    std::vector<std::string> words;
};

}  // namespace pennaro
