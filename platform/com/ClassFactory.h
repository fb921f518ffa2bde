#pragma once
// Class objects that make instances of a class.
#include "platform/com/Unknown.h"

namespace pennaro {

struct IClassFactory : IUnknown {
    static constexpr IID kIid = MakeGuid("{00000001-0000-0000-C000-000000000046}");
    // `outer` non-null asks for an aggregated instance; then `iid` must be
    // IID_IUnknown. CLASS_E_NOAGGREGATION for classes that cannot be aggregated.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // Keeps the server loaded (running) while locked.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr const IID& IID_IClassFactory = IClassFactory::kIid;

}  // namespace pennaro
