#pragma once
// The IDispatch half of a dual or dispatch-only interface, from its generated
// description: GetIDsOfNames, Invoke, and type information. Calls through
// IDispatch need the interface's type library to be registered (they fail
// with the loading error otherwise); once loaded it is kept.
//
//   class Engine : public CComObjectRootEx<CComMultiThreadModel>,
//                  public IDispatchImpl<Engine, ITranslationEngine3>, ...
//
// For a dispatch-only interface I the class implements I's methods (from
// InterfaceTraits<I>::Methods) and answers I and IDispatch with this object.
#include "platform/com/DispatchInvoke.h"
#include "platform/com/TypeLibrary.h"

namespace pennaro {

namespace detail {
template <typename I>
struct NoExtraMethods {};
template <typename I>
using DispatchMethodsBase =
    std::conditional_t<InterfaceTraits<I>::kDispatchOnly, typename InterfaceTraits<I>::Methods,
                       NoExtraMethods<I>>;
}  // namespace detail

template <typename T, typename I>
class IDispatchImpl : public I, public detail::DispatchMethodsBase<I> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        const HRESULT hr = EnsureTypeLibraryLoaded(Description().library);
        if (FAILED(hr)) return hr;
        return TypeInfoOf(Description(), info);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        const HRESULT hr = EnsureTypeLibraryLoaded(Description().library);
        if (FAILED(hr)) return hr;
        return DescriptionGetIDsOfNames(Description(), names, count, ids);
    }
    HRESULT Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        const HRESULT hr = EnsureTypeLibraryLoaded(Description().library);
        if (FAILED(hr)) return hr;
        using Methods = typename InterfaceTraits<I>::Methods;
        Methods* target = static_cast<Methods*>(static_cast<T*>(this));
        return DescriptionInvoke(Description(), target, member, flags, params, result, exception,
                                 argError);
    }

protected:
    static const InterfaceDescription& Description() { return InterfaceTraits<I>::Description(); }
};

}  // namespace pennaro
