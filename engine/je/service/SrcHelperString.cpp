#include "engine/je/service/SrcHelperString.h"

#include <algorithm>

#include "platform/com/Bstr.h"

namespace pennaro::je {

const InterfaceEntry* SrcHelper_String::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {InterfaceEntryOf<SrcHelper_String, ITranslationSource>(),
                                             InterfaceEntryOf<SrcHelper_String, IDispatch, ITranslationSource>(),
                                             InterfaceMapEnd()};
    return map;
}

void SrcHelper_String::SetText(std::u16string text) {
    std::lock_guard hold(lock_);
    text_ = std::move(text);
    handedOut_ = 0;
}

HRESULT SrcHelper_String::ReadCharacters(BSTR* data) {
    if (data == nullptr) return STG_E_INVALIDPOINTER;
    try {
        std::lock_guard hold(lock_);
        const std::size_t count = std::min(kSrcHelperChunk, text_.size() - handedOut_);
        *data = SysAllocStringLen(text_.data() + handedOut_, static_cast<UINT>(count));
        if (*data == nullptr) return E_OUTOFMEMORY;
        handedOut_ += count;
        return S_OK;
    } catch (...) {
        return STG_E_READFAULT;
    }
}

ComPtr<ITranslationSource> MakeStringSource(std::u16string text) {
    CComObjectNoLock<SrcHelper_String>* made = nullptr;
    const HRESULT hr = CComObjectNoLock<SrcHelper_String>::CreateInstance(&made);
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<CComObjectNoLock<SrcHelper_String>> held(made);
    held->SetText(std::move(text));
    return ComPtr<ITranslationSource>(static_cast<ITranslationSource*>(held.Get()));
}

}  // namespace pennaro::je
