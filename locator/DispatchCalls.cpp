#include "locator/DispatchCalls.h"

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace pennaro::locator {

HRESULT GetTextProperty(IDispatch* object, DISPID id, Bstr& value) {
    value.Reset();
    if (object == nullptr) return E_POINTER;
    DISPPARAMS none;
    Variant result;
    const HRESULT hr =
        object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    if (result.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    value.Attach(result.bstrVal);
    result.vt = VT_EMPTY;
    return S_OK;
}

}  // namespace pennaro::locator
