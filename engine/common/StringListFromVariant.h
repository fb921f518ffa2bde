#pragma once
// The strings of a VARIANT list as clients pass them: a one-dimensional
// array of BSTR, or of VARIANTs that each hold a BSTR (a null BSTR reads as
// an empty string). Failures are thrown as a `long` HRESULT: E_INVALIDARG for
// anything but one dimension of array held by value, DISP_E_BADVARTYPE for
// elements of another type, and the failure of an array call as it stands.
#include <string>
#include <vector>

#include "platform/com/Variant.h"

namespace pennaro {

std::vector<std::u16string> StringListFromVariant(const VARIANT& list);

}  // namespace pennaro
