#pragma once
#include <string>

#include "platform/com/Unknown.h"

namespace pennaro::detail {

// Loads (once) the in-process server library at `path` and asks its
// DllGetClassObject. CO_E_DLLNOTFOUND when it cannot be loaded,
// CO_E_ERRORINDLL when it lacks the entry point.
HRESULT GetClassObjectFromLibrary(const std::u16string& path, REFCLSID clsid, REFIID iid,
                                  void** object);

}  // namespace pennaro::detail
