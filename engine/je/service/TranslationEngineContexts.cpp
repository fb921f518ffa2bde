// The engine's translation contexts (ITranslationContextProducer): the open
// markup at the end of a piece of an HTML or SGML page, for the next piece
// to start from, in the TranslationContext object both engines share.
#include <exception>

#include "engine/common/CharacterStreamSources.h"
#include "engine/common/ContextStrings.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/TranslationContext.h"
#include "engine/je/markup/MarkupSentenceChains.h"
#include "engine/je/service/DivedezChainHelpers.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/EngineErrorReport.h"

namespace pennaro::je {
namespace {

bool MarkupIsOn(IDispatch* preferences) {
    const PreferencesAccessor switches(preferences);
    return switches.GetBoolPreference("HTML") || switches.GetBoolPreference("SGML");
}

}  // namespace

HRESULT TranslationEngine::HasContext(LONG* result) {
    if (result == nullptr) return E_POINTER;
    try {
        *result = MarkupIsOn(EnsurePreferences().Get()) ? 1 : 0;
        return S_OK;
    } catch (...) {
        return HandleEngineFailure(held_.ErrorInterface().Get(), std::current_exception(), EngineMethod::General);
    }
}

HRESULT TranslationEngine::BuildContext(IDispatch* initialContext, IDispatch* translationSource,
                                        IDispatch** resultContext) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (resultContext == nullptr) return E_POINTER;
    *resultContext = nullptr;
    const ComPtr<IDispatch> errorInterface = held_.ErrorInterface();
    try {
        const ComPtr<IDispatch> preferences = EnsurePreferences();
        if (!MarkupIsOn(preferences.Get())) return S_OK;
        MyStreamSrcWithNativeToNL stream(translationSource);
        const std::vector<std::u16string> start = ReadContextStrings(initialContext);
        std::vector<std::u16string> end =
            ComputeMarkupState(stream, MarkupSchemeNameOf(preferences.Get()), errorInterface.Get(), start);
        *resultContext = TranslationContext::Make(std::move(end)).Detach();
        return S_OK;
    } catch (...) {
        HandleEngineFailure(errorInterface.Get(), std::current_exception(), EngineMethod::General);
        return E_FAIL;
    }
}

}  // namespace pennaro::je
