#include "engine/ej/pipeline/ZREJAltTranslationChain.h"

#include <utility>

namespace pennaro {

std::vector<EJProducerFromITranslationSource::Region> SelectionRegionsOf(std::uint32_t start,
                                                                         std::uint32_t end) {
    if (start == kNoSelectionBound || end == kNoSelectionBound) return {};
    if (start > end) std::swap(start, end);
    return {{start, end}};
}

ZREJAltTranslationChain::ZREJAltTranslationChain(const LocalPreferences& preferences, IUnknown* source,
                                                 IUnknown* sink, IUnknown* progress, const DecorePrefs& prefs,
                                                 const CoreTables& tables, std::uint32_t selectionStart,
                                                 std::uint32_t selectionEnd, RuleFileWarning ruleFileWarning)
    : ZREJBTranslator(preferences, source, sink, progress, prefs, tables, std::move(ruleFileWarning)),
      altTranslator_(tables) {
    SetTranslator(&altTranslator_);
    ReaderStage().SetSelectionRegions(SelectionRegionsOf(selectionStart, selectionEnd));
}

}  // namespace pennaro
