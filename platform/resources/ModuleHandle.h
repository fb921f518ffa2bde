#pragma once
// Module handles: a program or an in-process server library, named by the
// address at which it is loaded. Resources are looked up per module.
#include "platform/sync/Handle.h"

namespace pennaro {

using HINSTANCE = OpaqueHandle<struct InstanceTag>;
using HMODULE = HINSTANCE;

// The module that holds `address` (code or data), or null when no loaded
// binary holds it.
HMODULE ModuleHandleOfAddress(const void* address);

// With null: the running program (the binary the platform layer is linked
// into). Other names are not looked up (null, ERROR_MOD_NOT_FOUND).
HMODULE GetModuleHandle(const char16_t* name);

}  // namespace pennaro
