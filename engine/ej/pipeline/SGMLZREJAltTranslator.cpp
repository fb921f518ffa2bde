#include "engine/ej/pipeline/SGMLZREJAltTranslator.h"

#include <utility>

namespace pennaro {

SGMLZREJAltTranslator::SGMLZREJAltTranslator(const LocalPreferences& preferences, IDispatch* preferencesObject,
                                             const std::vector<std::u16string>& contextStrings, IUnknown* source,
                                             IUnknown* sink, IUnknown* progress, const DecorePrefs& prefs,
                                             const CoreTables& tables, IDispatch* errorInterface,
                                             std::uint32_t selectionStart, std::uint32_t selectionEnd,
                                             RuleFileWarning ruleFileWarning)
    : SGMLZREJBTranslator(preferences, preferencesObject, contextStrings, source, sink, progress, prefs, tables,
                          errorInterface, std::move(ruleFileWarning)),
      altTranslator_(tables),
      altAnnotator_(nullptr, &Tags(), &Allocator(), &TextTable(), &WordAlignments(), &MarkupState()) {
    SetTranslator(&altTranslator_);
    ReaderStage().SetSelectionRegions(SelectionRegionsOf(selectionStart, selectionEnd));
}

}  // namespace pennaro
