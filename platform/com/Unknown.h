#pragma once
// The base of every object interface: reference counting and the question
// for other interfaces. Each interface type names its identifier as the
// static member kIid, which IidOf<T>() answers.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

struct IUnknown {
    static constexpr IID kIid = MakeGuid("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

using LPUNKNOWN = IUnknown*;

inline constexpr const IID& IID_IUnknown = IUnknown::kIid;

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
