#pragma once
// The object interfaces of the core (IUnknown, IDispatch, IClassFactory,
// the error-info and stream interfaces, type information), generated from
// Core.idl, and helpers over them. Each interface type names its identifier
// as the static member kIid, which IidOf<T>() answers.
#include "platform/com/Core.h"

namespace pennaro {

using LPUNKNOWN = IUnknown*;

template <typename T>
constexpr const IID& IidOf() {
    return T::kIid;
}

// QueryInterface typed by the interface asked for.
template <typename T>
HRESULT QueryInterfaceOf(IUnknown* object, T** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (object == nullptr) return E_POINTER;
    return object->QueryInterface(IidOf<T>(), reinterpret_cast<void**>(result));
}

}  // namespace pennaro
