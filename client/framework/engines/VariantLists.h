#pragma once
// The list results of the locator: a VARIANT holding a one-dimensional
// array. Failures are thrown as a `long` holding the HRESULT: E_INVALIDARG
// for a VARIANT that holds no array or an array of another dimension,
// DISP_E_BADVARTYPE for elements of a type the list cannot hold, and the
// code of a failing array call.
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"

namespace pennaro::engines {

// Elements of type VT_BSTR, or VT_VARIANT whose string field is taken as
// the locator's callers always took it (a VARIANT of another type reads as
// empty here rather than as whatever its bytes are). Null strings read as
// empty; array order is kept.
std::vector<std::u16string> ReadStringList(const VARIANT& list);

// Elements of type VT_DISPATCH or VT_UNKNOWN (asked for IDispatch), or
// VT_VARIANT holding either; each object gains a reference. A null element
// stays a null entry.
std::vector<ComPtr<IDispatch>> ReadObjectList(const VARIANT& list);

}  // namespace pennaro::engines
