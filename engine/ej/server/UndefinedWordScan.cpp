#include "engine/ej/server/UndefinedWordScan.h"

#include <exception>

#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/common/CharacterStreamSources.h"
#include "engine/ej/pipeline/UndefinedWordDetector.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

DecorePrefs DecodedPreferences(const EnginePreferences& preferences, IDispatch* errorInterface) {
    const ComPtr<IDispatch> held = preferences();
    if (!held) throw HRESULT{E_FAIL};
    return LocalPreferences(held.Get(), errorInterface, false).GetDecorePrefs();
}

}  // namespace

HRESULT GetNextUndefinedWordIn(const EnginePreferences& preferences, IUnknown* translationSrc,
                               UINT* wordOffset, UINT* wordLen, IUnknown* errorInterface,
                               const CoreTablesLoader& tables) {
    if (translationSrc == nullptr) return E_INVALIDARG;
    if (wordOffset == nullptr || wordLen == nullptr) return E_POINTER;
    try {
        ComPtr<IDispatch> errors;
        if (errorInterface) errorInterface->QueryInterface(IID_IDispatch, errors.AsOutVoid());
        const DecorePrefs prefs = DecodedPreferences(preferences, errors.Get());
        MyStreamSrc stream(translationSrc);
        std::uint32_t offset = 0, length = 0;
        {
            LinguisticCoreLock::Hold hold;
            const std::shared_ptr<const CoreTables> core = tables();
            FindFirstUndefinedWord(stream, prefs, *core, offset, length);
        }
        *wordOffset = offset;
        *wordLen = length;
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT GuessMisspellings(const EnginePreferences& preferences, VARIANT* suggestions) {
    if (suggestions == nullptr) return E_POINTER;
    try {
        DecodedPreferences(preferences, nullptr);
        SAFEARRAY* none = SafeArrayCreateVector(VT_BSTR, 0, 0);
        if (none == nullptr) return E_OUTOFMEMORY;
        suggestions->vt = VT_ARRAY | VT_BSTR;
        suggestions->parray = none;
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
