#include "engine/ej/browse/ValidationErrorDetails.h"

namespace pennaro::browse {

namespace {

HRESULT CopyText(const std::u16string& text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

const InterfaceEntry* MySimpleUDValidationErrorDetails::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<MySimpleUDValidationErrorDetails, IUDValidationErrorDetails>(),
        InterfaceEntryOf<MySimpleUDValidationErrorDetails, IDispatch, IUDValidationErrorDetails>(),
        InterfaceMapEnd()};
    return map;
}

void MySimpleUDValidationErrorDetails::FinalRelease() {
    if (whichEntry_ != nullptr) whichEntry_->Release();
    whichEntry_ = nullptr;
}

HRESULT MySimpleUDValidationErrorDetails::get_FieldCode(LONG* value) {
    if (value == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *value = fieldCode_;
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::put_FieldCode(LONG value) {
    ObjectLock lock(this);
    fieldCode_ = value;
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::get_WhichInflection(BSTR* value) {
    if (value == nullptr) return E_POINTER;
    ObjectLock lock(this);
    return CopyText(whichInflection_, value);
}

HRESULT MySimpleUDValidationErrorDetails::put_WhichInflection(BSTR value) {
    try {
        std::u16string text(BstrView(value));
        ObjectLock lock(this);
        whichInflection_.swap(text);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT MySimpleUDValidationErrorDetails::get_MiscData(BSTR* value) {
    if (value == nullptr) return E_POINTER;
    ObjectLock lock(this);
    return CopyText(miscData_, value);
}

HRESULT MySimpleUDValidationErrorDetails::put_MiscData(BSTR value) {
    try {
        std::u16string text(BstrView(value));
        ObjectLock lock(this);
        miscData_.swap(text);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT MySimpleUDValidationErrorDetails::get_WhichEntry(IDispatch** value) {
    if (value == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *value = whichEntry_;
    if (whichEntry_ != nullptr) whichEntry_->AddRef();
    return S_OK;
}

HRESULT MySimpleUDValidationErrorDetails::put_WhichEntry(IDispatch* value) {
    if (value != nullptr) value->AddRef();
    IDispatch* old = nullptr;
    {
        ObjectLock lock(this);
        old = whichEntry_;
        whichEntry_ = value;
    }
    // The old entry goes outside the lock: its release may run its owner's code.
    if (old != nullptr) old->Release();
    return S_OK;
}

HRESULT CreateValidationErrorDetails(ComPtr<IUDValidationErrorDetails>& details) {
    details.Reset();
    CComObject<MySimpleUDValidationErrorDetails>* made = nullptr;
    const HRESULT hr = CComObject<MySimpleUDValidationErrorDetails>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    details = static_cast<IUDValidationErrorDetails*>(made);
    return S_OK;
}

}  // namespace pennaro::browse
