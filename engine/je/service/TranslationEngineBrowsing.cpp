// The engine's dictionary browsing finder: one new manager per call.
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/service/TranslationEngine.h"

namespace pennaro::je {

HRESULT TranslationEngine::GetDictionaryBrowsingInterface(IDispatch* translationPreferneces, IDispatch** result) {
    if (result != nullptr) *result = nullptr;
    if (translationPreferneces == nullptr || result == nullptr) return E_INVALIDARG;
    return browse::DictionaryBrowsingManager::Create(translationPreferneces, result);
}

}  // namespace pennaro::je
