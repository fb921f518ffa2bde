// The engine object's side services: each method hands the call to the
// service's own file with the engine's preferences.
#include "engine/common/markup/SGMLFileAnalyzer.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/server/POSSettingRegistry.h"
#include "engine/ej/server/TokenInfo.h"
#include "engine/ej/server/TranslationContexts.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/UndefinedWordScan.h"

namespace pennaro {

HRESULT TranslationEngine::GetNextUndefinedWord(IUnknown* translationSrc, UINT* wordOffset,
                                                UINT* wordLen, IUnknown* errorInterface) {
    return GetNextUndefinedWordIn([this] { return EnsurePreferences(); }, translationSrc,
                                  wordOffset, wordLen, errorInterface);
}

HRESULT TranslationEngine::GuessPossibleMisspellings(BSTR /*srcWord*/, VARIANT* suggestions) {
    return GuessMisspellings([this] { return EnsurePreferences(); }, suggestions);
}

HRESULT TranslationEngine::GetSettablePOSNames(VARIANT* posNames) {
    return SettablePOSNames(posNames);
}

HRESULT TranslationEngine::AdjustPOSes(BSTR sentenceText, VARIANT* starts, VARIANT* lengths,
                                       VARIANT* names) {
    return AdjustPOSSettings([this] { return EnsurePreferences(); }, sentenceText, starts,
                             lengths, names);
}

HRESULT TranslationEngine::GetHighLevelPOSName(UINT fineSrcPosID, BSTR* name) {
    return HighLevelPOSName(fineSrcPosID, name);
}

HRESULT TranslationEngine::GetEngineTokens(IDispatch* preferences, BSTR text, VARIANT* tokenIds,
                                           VARIANT* tokenTexts) {
    return EngineTokens(preferences, text, tokenIds, tokenTexts);
}

HRESULT TranslationEngine::GetSimpleTokens(BSTR text, VARIANT* tokenIds, VARIANT* tokenTexts) {
    return SimpleTokens(text, tokenIds, tokenTexts);
}

HRESULT TranslationEngine::GetDictionaryBrowsingInterface(IDispatch* preferences, IDispatch** result) {
    if (preferences == nullptr || result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    try {
        const HRESULT hr = browse::DictionaryBrowsingManager::Create(preferences, result);
        return hr == ToHResult(0x80040265) ? E_FAIL : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TranslationEngine::FeatureSupported(BSTR featureName, LONG* supported) {
    return FeatureIsSupported(featureName, supported);
}

HRESULT TranslationEngine::HasContext(LONG* result) {
    return PreferencesHaveContext([this] { return EnsurePreferences(); }, result);
}

HRESULT TranslationEngine::BuildContext(IDispatch* initialContext, IDispatch* translationSource,
                                        IDispatch** resultContext) {
    return BuildTranslationContext([this] { return EnsurePreferences(); },
                                   HeldErrorInterface().Get(), initialContext, translationSource,
                                   resultContext);
}

HRESULT TranslationEngine::AnalyzeFile(BSTR fileName, IDispatch* translationSrc,
                                       IDispatch** docTypeObject) {
    return AnalyzeFileName(fileName, translationSrc, docTypeObject);
}

}  // namespace pennaro
