#pragma once
#include "platform/com/ComPtr.h"

namespace pennaro::detail {

// The registered class object that serves `clsid` in `context`, if any
// (a single-use one is hidden from then on).
ComPtr<IUnknown> FindRegisteredClassObject(REFCLSID clsid, DWORD context);

}  // namespace pennaro::detail
