#include "engine/common/TranslationEngineSpecification.h"

#include <new>

#include "locator/TranslationEngineSpecification.h"

namespace pennaro {

HRESULT CreateEngineSpecification(const EngineSpecificationTexts& texts, IDispatch* engine,
                                  IDispatch** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    try {
        ComPtr<locator::TranslationEngineSpecification> made;
        const HRESULT hr = locator::CreateEngineSpecification(texts.entry, made);
        if (FAILED(hr)) return hr;
        made->SetOwnEngine(engine, texts.detailedVersion);
        *result = static_cast<ITranslationEngineSpecification*>(made.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace pennaro
