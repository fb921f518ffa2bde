#include "client/framework/engines/DispatchCalls.h"

#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/DispatchInvoke.h"

namespace pennaro::engines {

DISPID MemberId(const InterfaceDescription& description, const char16_t* name) {
    std::u16string copy(name);
    LPOLESTR names[] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(DescriptionGetIDsOfNames(description, names, 1, &id)))
        throw static_cast<long>(DISP_E_UNKNOWNNAME);
    return id;
}

Variant InvokeMember(IDispatch* object, DISPID id, WORD flags,
                     std::initializer_list<const VARIANT*> arguments) {
    if (object == nullptr) throw static_cast<long>(E_NOINTERFACE);
    // DISPPARAMS holds the arguments last first.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    for (auto it = arguments.end(); it != arguments.begin();) reversed.push_back(**--it);
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    Variant result;
    const HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, &result, nullptr, nullptr);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return result;
}

std::u16string GetTextProperty(IDispatch* object, DISPID id) {
    const Variant result = InvokeMember(object, id, DISPATCH_PROPERTYGET);
    if (result.vt == VT_BSTR) return std::u16string(BstrView(result.bstrVal));
    if (result.vt == VT_EMPTY || result.vt == VT_NULL) return {};
    throw static_cast<long>(DISP_E_TYPEMISMATCH);
}

ComPtr<IDispatch> TakeDispatchResult(Variant& result) {
    ComPtr<IDispatch> object;
    if (result.vt == VT_EMPTY || result.vt == VT_NULL) return object;
    if (result.vt == VT_DISPATCH) {
        object = result.pdispVal;
        return object;
    }
    if (result.vt == VT_UNKNOWN) {
        if (result.punkVal &&
            FAILED(result.punkVal->QueryInterface(IID_IDispatch, object.AsOutVoid())))
            throw static_cast<long>(E_NOINTERFACE);
        return object;
    }
    throw static_cast<long>(DISP_E_TYPEMISMATCH);
}

}  // namespace pennaro::engines
