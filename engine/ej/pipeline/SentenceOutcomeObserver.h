#pragma once
// What became of each sentence a translator filter handled, told to the
// chain's host as it happens (a command line that reports untranslated
// lines, a job that counts them).
#include <cstddef>
#include <cstdint>

#include "engine/ej/core/EffortBudget.h"
#include "engine/ej/entry/SentenceCollection.h"

namespace pennaro {

struct SentenceOutcome {
    enum class Kind {
        Translated,
        Fallback,      // translated, but the grammar read no whole sentence
        Refused,       // not offered to the core; see refusal
        Untranslated,  // the core found no translation
        EffortBudget,  // the core gave up when the sentence's effort budget ran out
    };
    Kind kind = Kind::Untranslated;
    Refusal refusal = Refusal::None;
    // The serial number of the sentence's end token.
    std::uint32_t endSerial = 0;
    // Where the sentence starts in the chain's text, in UTF-16 units.
    std::size_t sourceOffset = 0;
    // What the core's attempts at the sentence spent, all from one budget,
    // and how many there were (none for a refused sentence or a memory match).
    EffortBudget effort;
    unsigned attempts = 0;
};

class SentenceOutcomeObserver {
public:
    virtual ~SentenceOutcomeObserver() = default;
    virtual void SentenceDone(const SentenceOutcome& outcome) = 0;
};

}  // namespace pennaro
