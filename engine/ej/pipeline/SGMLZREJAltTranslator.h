#pragma once
// The markup chain for alternate translations of one sentence of a page:
// the markup chain with the alternate translator in the translator's place
// and the alternate annotator in the annotator's, so that every alternate
// starts inside the markup open at the start of the sentence. The
// selection is read as by the plain alternate chain (ZREJAltTranslationChain.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/markup/HTMLAltTransAnnotator.h"
#include "engine/ej/pipeline/EtoJAltTranslator.h"
#include "engine/ej/pipeline/SGMLZREJBTranslator.h"
#include "engine/ej/pipeline/ZREJAltTranslationChain.h"

namespace pennaro {

class SGMLZREJAltTranslator : public SGMLZREJBTranslator {
public:
    SGMLZREJAltTranslator(const LocalPreferences& preferences, IDispatch* preferencesObject,
                          const std::vector<std::u16string>& contextStrings, IUnknown* source, IUnknown* sink,
                          IUnknown* progress, const DecorePrefs& prefs, const CoreTables& tables,
                          IDispatch* errorInterface, std::uint32_t selectionStart, std::uint32_t selectionEnd,
                          RuleFileWarning ruleFileWarning = {});

    EtoJAltTranslator& AltTranslator() { return altTranslator_; }

protected:
    HTMLAnnotator* Annotator() override { return &altAnnotator_; }

private:
    EtoJAltTranslator altTranslator_;
    HTMLAltTransAnnotator altAnnotator_;
};

}  // namespace pennaro
