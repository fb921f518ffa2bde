#pragma once
// The plain-text chain for alternate translations of one sentence: the
// plain chain with the alternate translator in the translator's place. The
// caller's selection (start, end: offsets into its text) becomes the
// producer's one selection region, so the translator varies the phrase
// there; a bound of -1 means no selection (the whole sentence is varied),
// and a start after its end is read as a selection made backwards.
#include <cstdint>
#include <vector>

#include "engine/ej/pipeline/EtoJAltTranslator.h"
#include "engine/ej/pipeline/ZREJBTranslator.h"

namespace pennaro {

// The selection bound that selects nothing.
inline constexpr std::uint32_t kNoSelectionBound = 0xFFFFFFFF;

// The producer's regions for a caller's selection: none when either bound is
// kNoSelectionBound, else the one pair in order.
std::vector<EJProducerFromITranslationSource::Region> SelectionRegionsOf(std::uint32_t start,
                                                                         std::uint32_t end);

class ZREJAltTranslationChain : public ZREJBTranslator {
public:
    ZREJAltTranslationChain(const LocalPreferences& preferences, IUnknown* source, IUnknown* sink,
                            IUnknown* progress, const DecorePrefs& prefs, const CoreTables& tables,
                            std::uint32_t selectionStart, std::uint32_t selectionEnd,
                            RuleFileWarning ruleFileWarning = {});

    EtoJAltTranslator& AltTranslator() { return altTranslator_; }

private:
    EtoJAltTranslator altTranslator_;
};

}  // namespace pennaro
