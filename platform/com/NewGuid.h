#pragma once
// Fresh GUIDs for names that must not collide across processes.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace pennaro {

// A fresh random GUID (variant 1, version 4) in *guid; E_INVALIDARG for a
// null pointer, E_FAIL (and GUID_NULL) when the system gives no randomness.
HRESULT CoCreateGuid(GUID* guid);

}  // namespace pennaro
