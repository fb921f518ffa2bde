#pragma once
#include <string>

#include "platform/com/Unknown.h"

namespace pennaro::detail {

// Loads (once) the in-process server library at `path` and asks its
// DllGetClassObject. CO_E_DLLNOTFOUND when it cannot be loaded,
// CO_E_ERRORINDLL when it lacks the entry point.
// Loads (once, kept for the life of the process) the server library or
// module at `path` (UTF-16, '\\' taken as '/') and finds `entry` in it:
// CO_E_DLLNOTFOUND when it cannot be loaded, CO_E_ERRORINDLL when it lacks
// the entry.
HRESULT FindLibraryEntry(const std::u16string& path, const char* entry, void** address);

HRESULT GetClassObjectFromLibrary(const std::u16string& path, REFCLSID clsid, REFIID iid,
                                  void** object);

}  // namespace pennaro::detail
