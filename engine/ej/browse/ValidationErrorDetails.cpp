#include "engine/ej/browse/ValidationErrorDetails.h"

namespace pennaro::browse {

const InterfaceEntry* MySimpleUDValidationErrorDetails::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<MySimpleUDValidationErrorDetails, IUDValidationErrorDetails>(),
        InterfaceEntryOf<MySimpleUDValidationErrorDetails, IDispatch, IUDValidationErrorDetails>(),
        InterfaceMapEnd()};
    return map;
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
