#include "engine/common/TranslationContext.h"

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"

namespace pennaro {

const InterfaceEntry* TranslationContext::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationContext, ITranslationContext>(),
        InterfaceEntryOf<TranslationContext, IDispatch, ITranslationContext>(),
        InterfaceEntryOf<TranslationContext, IStringArrayTranslationContext>(), InterfaceMapEnd()};
    return map;
}

ComPtr<IDispatch> TranslationContext::Make(std::vector<std::u16string> strings) {
    CComObject<TranslationContext>* made = nullptr;
    const HRESULT hr = CComObject<TranslationContext>::CreateInstance(&made);
    if (FAILED(hr)) throw hr;
    made->strings_ = std::move(strings);
    return ComPtr<IDispatch>(static_cast<ITranslationContext*>(made));
}

HRESULT TranslationContext::GetStringCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<UINT>(strings_.size());
    return S_OK;
}

HRESULT TranslationContext::GetString(UINT idx, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    if (idx >= strings_.size()) return E_INVALIDARG;
    const std::u16string& text = strings_[idx];
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
}

}  // namespace pennaro
